// The test-support library itself: the scratch directory, and reading a screen the same way from
// a snapshot and from the live text screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display/headless.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "support/ui_fixture.h"

namespace orb::testing {
namespace {

// Both ScratchDir objects live in the inner block, so the checks after it see the state once their
// destructors have run.
TEST(ScratchDir, IsTheWorkingDirectoryForItsLifeAndIsRemovedAfter) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::path inside;
  {
    ScratchDir dir("support");
    inside = dir.Path();
    EXPECT_EQ(std::filesystem::current_path(), inside);
    dir.WriteFile("A.TXT", "abc");
    EXPECT_EQ(ReadFile("A.TXT"), "abc");
    WriteBytes("B.DAT", {1, 2, 3});
    EXPECT_EQ(ReadBytes(inside / "B.DAT"), (ByteString{1, 2, 3}));
    EXPECT_EQ(DirectoryNames(inside), (std::vector<std::string>{"A.TXT", "B.DAT"}));
    // Made while the first of the same name still exists. Being declared later it is destroyed
    // first, so the working directory has to unwind through two levels to get back to before.
    ScratchDir second("support");
    EXPECT_NE(second.Path(), inside) << "two directories of one name stay apart";
  }
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_FALSE(std::filesystem::exists(inside));
}

// Writes "Hi" in the title colours at column 3 of row 2 and a box corner at column 80 of row 25.
void Paint(UiHarness& h) {
  // Start comes first so that its set-up of windows and globals cannot undo the cells put below.
  h.Start();
  h.platform.screen.PutCell(3, 2, 'H', h.ui.colors.Title());
  h.platform.screen.PutCell(4, 2, 'i', h.ui.colors.Title());
  // The last cell of the screen, where a column or row that is off by one would miss it. 0xD9 lies
  // outside ASCII, so it also tests the conversion to UTF-8 and back.
  h.platform.screen.PutCell(80, 25, 0xD9, h.ui.colors.Error());
}

TEST(Screen, LiveScreenAndSnapshotReadAlike) {
  ScratchDir dir("support_screen");
  UiHarness h("", dir.Path());
  Paint(h);
  // Fatal on failure, since the loop and SnapLines below read these files back.
  ASSERT_TRUE(platform::WriteScreenSnapshot(h.platform.screen, dir.Path().string(), "s"));
  for (const Screen& s : {h.Live(), ReadScreen(dir.Path(), "s")}) {
    EXPECT_EQ(s.Cells(3, 2, 2), "Hi");
    EXPECT_TRUE(s.ShowsAt("Hi", 3, 2));
    EXPECT_FALSE(s.ShowsAt("Hi", 2, 2));
    EXPECT_TRUE(s.Shows("Hi"));
    EXPECT_EQ(s.RowOf("Hi"), 2);
    EXPECT_EQ(s.RowOf("nowhere"), 0);
    EXPECT_EQ(s.CharAt(80, 25), 0xD9);
    // U+2518 takes three bytes in UTF-8, so the last three bytes of the row are the single
    // character in column 80.
    EXPECT_EQ(s.Utf8Row(25).substr(s.Utf8Row(25).size() - 3), "\u2518");
    EXPECT_EQ(s.AttrAt(3, 2), h.ui.colors.Title());
    EXPECT_EQ(s.AttrRow(2, 3, 2), AttrHex(h.ui.colors.Title()) + AttrHex(h.ui.colors.Title()));
    EXPECT_EQ(CategoryAt(h.ui.colors, s, 3, 2), "title");
    EXPECT_EQ(CategoryAt(h.ui.colors, s, 80, 25), "error");
    // 80 one-byte characters and a line feed in each of 25 rows: 2025 bytes.
    EXPECT_EQ(s.Text().size(), 25u * 81u);
  }
  EXPECT_EQ(h.Cells(3, 2, 2), "Hi");
  EXPECT_TRUE(h.Shows("Hi"));
  EXPECT_EQ(h.AttrAt(3, 2), h.ui.colors.Title());
  EXPECT_EQ(h.CategoryAt(4, 2), "title");
  // The UTF-8 lines of the file, by character columns.
  const auto lines = SnapLines(dir.Path(), "s");
  ASSERT_EQ(lines.size(), 25u);
  // The vector counts from 0 and columns from 1, so row 2 is lines[1].
  EXPECT_EQ(Cells(lines[1], 3, 2), "Hi");
  EXPECT_EQ(Cells(lines[24], 80, 1), "\u2518");
}

TEST(Screen, OutsideTheScreenReadsAsNothing) {
  UiHarness h;
  const Screen s = h.Live();
  EXPECT_EQ(s.AttrAt(0, 1), 0);
  EXPECT_EQ(s.AttrAt(81, 1), 0);
  EXPECT_EQ(s.CharAt(1, 26), 0);
  // Columns 79 to 83 are asked for and only 79 and 80 exist, so the result is cut to two
  // characters rather than padded.
  EXPECT_EQ(s.Cells(79, 1, 5).size(), 2u);
  EXPECT_EQ(s.Cells(81, 1, 1), "");
}

TEST(ColorCategory, NamesEachCategoryAndHexOtherwise) {
  // These expectations also need the default colours to differ between categories, because
  // ColorCategory returns the first match.
  const ui::ColorSet c;
  EXPECT_EQ(ColorCategory(c, c.Normal()), "normal");
  EXPECT_EQ(ColorCategory(c, c.Highlight()), "highlight");
  EXPECT_EQ(ColorCategory(c, c.DataEntry()), "data");
  EXPECT_EQ(ColorCategory(c, c.Title()), "title");
  EXPECT_EQ(ColorCategory(c, c.Error()), "error");
  EXPECT_EQ(ColorCategory(c, c.Shadow()), "shadow");
  EXPECT_EQ(ColorCategory(c, c.NormalOnScreen()), "screen");
  EXPECT_EQ(ColorCategory(c, 0x3A), "3A");
}

TEST(EndsProgram, TellsTheExitCode) {
  EXPECT_TRUE(EndsProgram([] { throw platform::ProgramExit{3}; }, 3));
  EXPECT_FALSE(EndsProgram([] { throw platform::ProgramExit{2}; }, 3));
  // Returning normally is not the same as ending with code 0: without a ProgramExit the answer is
  // false.
  EXPECT_FALSE(EndsProgram([] {}, 0));
}

}  // namespace
}  // namespace orb::testing
