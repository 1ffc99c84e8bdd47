/*
 * Runs core::LoadData on a scratch directory and a UI harness and checks which parts each selector
 * loads. Two later loaders are swapped for probes that push screen row 23 into a shared vector at
 * the moment they are called, so its length tells which of them ran and its text tells what the
 * progress window showed then. Once LoadData returns, the tests compare window state, screen rows
 * and in-memory data. The reload tests first load with kNew, because the windows and the opening
 * screen have to exist before another selector can work over them.
 */
#include <gtest/gtest.h>

#include <utility>

#include "core/core.h"
#include "core/startup.h"
#include "support/records.h"
#include "support/scratch_dir.h"
#include "support/ui_fixture.h"
#include "ui/text_utils.h"
#include "ui/windows.h"

namespace orb {
namespace {

// Start-up loading with the later loaders replaced by probes that look at the screen.
class LoadDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Start();
    // Columns 8 to 64 make 57 cells, the width the expected texts are centred to, so the whole
    // slice can be compared for equality.
    core.services.LoadHelpFile = [this] { seen.push_back(h.Row(23, 8, 64)); };
    core.services.LoadViewParameters = [this] { seen.push_back(h.Row(23, 8, 64)); };
  }
  testing::ScratchDir dir{"load_data"};
  // Must stay declared before core, which is built from h.ui.
  testing::UiHarness h;
  core::Core core{h.ui};
  std::vector<std::string> seen;
};

TEST_F(LoadDataTest, NewDefinesTheWindowsAndShowsEachStep) {
  core::LoadData(core, core::LoadSelector::kNew);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], ui::CentreText("READING HELP FILE", 57));
  EXPECT_EQ(seen[1], ui::CentreText("READING MAP AND GLOBE DATA", 57));
  EXPECT_EQ(h.ui.windows.defined_count, 1 + 9 * 2);
  EXPECT_EQ(ui::CurrentWindow(h.ui), 0);
  EXPECT_EQ(h.ui.windows.open_count, 1) << "the progress window is closed again";
  EXPECT_NE(h.Row(22).find("PRESS F1"), std::string::npos) << "the opening screen is back";
}

TEST_F(LoadDataTest, MapsOnlyRereadsTheMapsOverTheCurrentScreen) {
  core::LoadData(core, core::LoadSelector::kNew);
  // The kNew load above has already pushed two entries; without clearing, the count below would be
  // 3.
  seen.clear();
  ui::OpenWindowPair(h.ui, 4);
  h.platform.screen.Write("KEEP");
  const std::string row7 = h.Row(7);
  const int defined = h.ui.windows.defined_count;
  core::LoadData(core, core::LoadSelector::kMaps);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], ui::CentreText("READING MAP AND GLOBE DATA", 57));
  EXPECT_EQ(h.ui.windows.defined_count, defined) << "no window is defined again";
  EXPECT_EQ(ui::CurrentWindow(h.ui), 4);
  EXPECT_EQ(h.Row(7), row7) << "the screen is as it was";
  EXPECT_NE(h.Row(23).find("FOR HELP ON ANY SUBJECT"), std::string::npos);
}

TEST_F(LoadDataTest, DataAndAllRereadTheCataloguesOnly) {
  core::LoadData(core, core::LoadSelector::kNew);
  const std::pair<core::LoadSelector, const char*> selectors[] = {
      {core::LoadSelector::kData, "data"}, {core::LoadSelector::kAll, "all"}};
  for (const auto& [selector, name] : selectors) {
    SCOPED_TRACE(name);
    seen.clear();
    // The names change with the selector, so the kAll pass cannot succeed on the records that the
    // kData pass left in memory.
    testing::WriteCatalogues({testing::Satellite(std::string("SAT ") + name, 1)},
                             {testing::Observer(std::string("SITE ") + name, 2)});
    // Settings and colours changed in memory show whether the files are read again.
    h.ui.colors.screen = 2;
    core.defaults.map_path = "KEPT\\";
    core::LoadData(core, selector);
    ASSERT_EQ(core.objects.size(), 1u);
    EXPECT_EQ(core.objects[0].name, std::string("SAT ") + name);
    ASSERT_EQ(core.observers.size(), 1u);
    EXPECT_EQ(core.observers[0].description, std::string("SITE ") + name);
    EXPECT_TRUE(seen.empty()) << "neither the help file nor the maps are read";
    EXPECT_EQ(h.ui.colors.screen, 2) << "the colours are not read";
    EXPECT_EQ(core.defaults.map_path, "KEPT\\") << "the settings are not read";
  }
}

TEST_F(LoadDataTest, LoadingWindowShowsItsTitle) {
  testing::Screen during;
  // The screen is copied inside the callback because the progress window is closed again by the
  // time LoadData returns.
  core.services.LoadHelpFile = [&] { during = h.Live(); };
  core::LoadData(core, core::LoadSelector::kNew);
  const int row = during.RowOf("Loading ORBITEER Data");
  ASSERT_EQ(row, 22) << during.Text();
  // find counts from 0 and screen columns from 1, so a title at index 28 is in column 29.
  const int column = static_cast<int>(during.Row(row).find("Loading ORBITEER Data")) + 1;
  EXPECT_EQ(testing::CategoryAt(h.ui.colors, during, column, row), "title");
  EXPECT_TRUE(during.ShowsAt(ui::CentreText("READING HELP FILE", 57), 8, 23));
  EXPECT_EQ(testing::CategoryAt(h.ui.colors, during, 8, 23), "normal");
}

}  // namespace
}  // namespace orb
