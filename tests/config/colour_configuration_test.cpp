// The display colour screen inside the whole program, driven by headless key scripts: CONFIGURE
// (c), then DISPLAY (d).
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "platform/dos/dos_file.h"
#include "support/program_run.h"
#include "support/ui_fixture.h"
#include "ui/colors.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using platform::FileStep;
using testing::ByteString;
using testing::ReadBytes;
using testing::ReadScreen;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Screen;

const std::string kOpen = "\"c\" \"d\" ";

// The colours a start in an empty directory brings (the colour adapter's), as COLORS.DEF holds
// them: SC SH, the five text colours N H D T E, the five backgrounds.
const ByteString kDefaultBytes = {4, 0, 15, 1, 4, 15, 4, 7, 7, 7, 1, 6};

// The screen sits at columns 40-75: a column inside it is this much further right on screen.
constexpr int kLeft = 39;
// Screen column of grid column c (1..5), screen row of grid row r (1..7).
int CellX(int c) {
  return kLeft + 4 * (c - 1) + 10;
}
int CellY(int r) {
  return r + 5;
}

// Three cells of one attribute, as Screen::AttrRow gives them.
std::string Attrs3(std::uint8_t attr) {
  const std::string hex = testing::AttrHex(attr);
  return hex + hex + hex;
}

// The temporary files a save leaves when it goes wrong (their names start with a dot).
std::vector<std::string> TemporaryFiles(const fs::path& dir) {
  std::vector<std::string> found;
  for (const std::string& name : testing::DirectoryNames(dir)) {
    if (name.front() == '.') found.push_back(name);
  }
  return found;
}

ByteString Encoded(const ui::ColorSet& colors) {
  ByteString bytes(12);
  core::EncodeColorSet(colors, bytes.data());
  return bytes;
}

// The grid column and row the markers stand on (0 when a marker is missing).
struct Markers {
  int column = 0, row = 0;
};
Markers MarkersOf(const Screen& s) {
  Markers m;
  for (int c = 1; c <= 5; ++c) {
    if (s.CharAt(kLeft + 4 * (c - 1) + 11, 4) == 0x19) m.column = c;
  }
  for (int r = 1; r <= 7; ++r) {
    if (s.CharAt(kLeft + 6, CellY(r)) == 0x1A) m.row = r;
  }
  return m;
}

TEST(ColourConfiguration, ScreenShowsTheGridInTheColoursInUse) {
  ScratchDir dir("colours_screen");
  ASSERT_EQ(RunHeadless(kOpen + "snap=s"), 3);
  const Screen s = ReadScreen(dir.Path(), "s");
  const ui::ColorSet colors;  // the start-up colours
  EXPECT_EQ(s.Cells(40, 1, 36), "       DISPLAY CONFIGURATION        ");
  EXPECT_EQ(s.Cells(40, 2, 36), std::string(36, '_'));
  EXPECT_EQ(s.AttrAt(40, 1), colors.Title());
  EXPECT_EQ(s.Cells(40, 3, 36), "                TEXT                ");
  EXPECT_EQ(s.Cells(50, 5, 17), "N   H   D   T   E");
  const char* labels[] = {"B     N", "A     H",  "C     D", "K     T",
                          "G     E", "N     SC", "D     SH"};
  // The labels, but for column 6 where the row marker stands.
  for (int r = 1; r <= 7; ++r) {
    const std::string label = labels[r - 1];
    EXPECT_EQ(s.Cells(41, CellY(r), 4), label.substr(0, 4)) << r;
    EXPECT_EQ(s.Cells(46, CellY(r), static_cast<int>(label.size()) - 5), label.substr(5)) << r;
  }
  EXPECT_EQ(s.Cells(41, 15, 20), "           CATEGORY ");
  EXPECT_EQ(s.Cells(44, 16, 28), "N  = NORMAL       T  = TITLE");
  EXPECT_EQ(s.Cells(44, 17, 28), "H  = HIGHLIGHTED  E  = ERROR");
  EXPECT_EQ(s.Cells(44, 18, 29), "D  = DATA ENTRY   SC = SCREEN");
  EXPECT_EQ(s.Cells(44, 19, 11), "SH = SHADOW");
  EXPECT_EQ(s.Cells(41, 21, 29), "   ARROW KEYS SELECT CATEGORY");
  EXPECT_EQ(s.Cells(41, 22, 35), "F5 = TEXT COLOR  F6 = BACKGND COLOR");

  // The used pair of each row, in its text and background colours; SH shows two blanks (three
  // cells in all) in the shadow colour; every other cell is blank in N.
  const std::array<int, 7> used_column = {1, 2, 3, 4, 5, 1, 1};
  const std::array<std::uint8_t, 7> used_attr = {
      colors.Normal(),
      colors.Highlight(),
      colors.DataEntry(),
      colors.Title(),
      colors.Error(),
      ui::MakeAttribute(colors.normal_fg, colors.screen),
      ui::MakeAttribute(colors.normal_fg, colors.shadow)};
  for (int r = 1; r <= 7; ++r) {
    for (int c = 1; c <= 5; ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + " column " + std::to_string(c));
      const bool used = used_column[r - 1] == c;
      const std::string text = s.Cells(CellX(c), CellY(r), 3);
      EXPECT_EQ(text, used && r < 7 ? "[X]" : "   ");
      const std::uint8_t attr = used ? used_attr[r - 1] : colors.Normal();
      EXPECT_EQ(s.AttrRow(CellY(r), CellX(c), 3), Attrs3(attr));
    }
  }
  EXPECT_EQ(testing::AttrHex(used_attr[6]), "0F") << "N text on the black shadow";
  const Markers m = MarkersOf(s);
  EXPECT_EQ(m.column, 1);
  EXPECT_EQ(m.row, 1);
  EXPECT_EQ(s.AttrAt(kLeft + 11, 4), colors.Normal());
  // The menus' shadows and the screen behind are left as they were.
  EXPECT_EQ(testing::CategoryAt(colors, s, 38, 2), "shadow");
}

TEST(ColourConfiguration, ArrowsMoveTheMarkersAndWrapAround) {
  struct Case {
    std::string keys;
    int column, row;
  } cases[] = {
      {"", 1, 1},
      {"Up", 1, 7},
      {"Left", 5, 1},
      {"Down Down Right", 2, 3},
      {"Down Down Down Down Down Down Down", 1, 1},
      {"Right Right Right Right Right", 1, 1},
      {"Left Left Up Up", 4, 6},
      {"Enter PgDn Home F2 \"x\"", 1, 1},  // other keys only redraw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("colours_markers");
    ASSERT_EQ(RunHeadless(kOpen + c.keys + " snap=s"), 3);
    const Screen s = ReadScreen(dir.Path(), "s");
    const Markers m = MarkersOf(s);
    EXPECT_EQ(m.column, c.column);
    EXPECT_EQ(m.row, c.row);
    // Exactly one marker of each kind.
    int arrows = 0;
    for (int x = 40; x <= 75; ++x) arrows += s.CharAt(x, 4) == 0x19;
    for (int y = 6; y <= 12; ++y) arrows += s.CharAt(kLeft + 6, y) == 0x1A;
    EXPECT_EQ(arrows, 2);
  }
}

// F5 steps the text colour of the current column's category, F6 the background of the current
// row's; 15 steps to 0. The colours are saved on leaving.
TEST(ColourConfiguration, F5AndF6StepTheColoursAndEscSavesThem) {
  struct Case {
    std::string what;
    std::string keys;
    std::size_t byte;  // of COLORS.DEF that changes
    std::uint8_t value;
  } cases[] = {
      {"N text 15 wraps to 0", "F5", 2, 0},
      {"H text", "Right F5", 3, 2},
      {"E text, twice", "Left F5 F5", 6, 6},
      {"on the SC row: the column's text, not SC", "Up Up Right Right F5", 4, 5},
      {"on the SH row: the column's text, not SH", "Up Right F5", 3, 2},
      {"N background", "F6", 7, 8},
      {"T background", "Down Down Down F6", 10, 2},
      {"SC background", "Up Up F6", 0, 5},
      {"SH colour", "Up F6", 1, 1},
      {"H background 7 through 15 to 0", "Down F6 F6 F6 F6 F6 F6 F6 F6 F6", 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("colours_step");
    app::Program program;
    ASSERT_EQ(RunHeadless(program, kOpen + c.keys + " Esc"), 3);
    ByteString expected = kDefaultBytes;
    expected[c.byte] = c.value;
    EXPECT_EQ(ReadBytes("COLORS.DEF"), expected);
    EXPECT_EQ(Encoded(program.ui.colors), expected) << "in use as saved";
  }
}

TEST(ColourConfiguration, TheGridShowsAChangeAtOnce) {
  ScratchDir dir("colours_redraw");
  // H text 1 -> 2; N background 7 -> 15 (a bright background sets the top bit).
  ASSERT_EQ(RunHeadless(kOpen + "Right F5 snap=h Left F6 F6 F6 F6 F6 F6 F6 F6 snap=n"), 3);
  const Screen h = ReadScreen(dir.Path(), "h");
  EXPECT_EQ(h.AttrAt(CellX(2), CellY(2)), ui::MakeAttribute(2, 7));
  EXPECT_EQ(h.Cells(CellX(2), CellY(2), 3), "[X]");
  const Screen n = ReadScreen(dir.Path(), "n");
  EXPECT_EQ(n.AttrRow(CellY(1), CellX(1), 3), "FFFFFF");
  EXPECT_EQ(n.AttrRow(CellY(6), CellX(1), 3), "4F4F4F") << "SC keeps its own background";
  // Empty cells and markers keep the colours the screen was drawn in.
  EXPECT_EQ(n.AttrAt(CellX(2), CellY(1)), ui::MakeAttribute(15, 7));
  EXPECT_EQ(n.AttrAt(kLeft + 6, CellY(1)), ui::MakeAttribute(15, 7));
}

TEST(ColourConfiguration, LeavingAtOnceRewritesTheFileWithTheSameColours) {
  ScratchDir dir("colours_leave");
  // A file longer than its record is read from its first 12 bytes; rewritten, it is 12 long.
  ByteString stored = {1, 8, 14, 2, 3, 11, 12, 0, 5, 6, 3, 4, 99, 99, 99};
  testing::WriteBytes("COLORS.DEF", stored);
  auto creates = std::make_shared<int>(0);
  app::Program program;
  program.platform.file_faults = [creates](FileStep step, const std::string& path) {
    if (step == FileStep::kCreate && path.find("COLORS.DEF") != std::string::npos) ++*creates;
    return 0;
  };
  ASSERT_EQ(RunHeadless(program, kOpen + "Esc"), 3);
  stored.resize(12);
  EXPECT_EQ(ReadBytes("COLORS.DEF"), stored);
  EXPECT_EQ(*creates, 1);
  // Back in the CONFIGURE menu, on DISPLAY; no temporary file left.
  const Screen end = ReadScreen(dir.Path(), "end");
  EXPECT_EQ(end.CharAt(11, 14), 0x1A);
  EXPECT_EQ(end.Cells(12, 14, 7), "DISPLAY");
  EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
}

// Texts written after the screen take the new colours: the menu pointer line is written in H,
// the opening screen behind the main menu in N on SC.
TEST(ColourConfiguration, NewColoursTakeEffectForTextsWrittenAfterwards) {
  ScratchDir dir("colours_effect");
  app::Program program;
  // H text 1 -> 2; SC 4 -> 5.
  ASSERT_EQ(RunHeadless(program, kOpen + "Right F5 Left Up Up F6 Esc snap=sub Up snap=moved Esc "
                                         "snap=main"),
            3);
  const ui::ColorSet& now = program.ui.colors;
  ASSERT_EQ(now.highlight_fg, 2);
  ASSERT_EQ(now.screen, 5);
  const Screen sub = ReadScreen(dir.Path(), "sub");
  // The sub-menu at columns 10-22: DISPLAY on row 14, PRINTER on row 12.
  EXPECT_EQ(sub.Cells(12, 14, 7), "DISPLAY");
  EXPECT_EQ(sub.AttrAt(12, 14), ui::MakeAttribute(2, 7));
  EXPECT_EQ(testing::CategoryAt(now, sub, 12, 14), "highlight");
  const Screen moved = ReadScreen(dir.Path(), "moved");
  EXPECT_EQ(moved.Cells(12, 12, 7), "PRINTER");
  EXPECT_EQ(moved.AttrAt(12, 12), ui::MakeAttribute(2, 7)) << "newly marked in the new H";
  EXPECT_EQ(moved.AttrAt(12, 14), now.Normal());
  const Screen main = ReadScreen(dir.Path(), "main");
  // The opening screen is drawn anew behind the main menu, on the new screen colour.
  EXPECT_EQ(main.AttrAt(80, 1), ui::MakeAttribute(15, 5));
  EXPECT_EQ(testing::CategoryAt(now, main, 80, 1), "screen");
}

TEST(ColourConfiguration, F1ShowsItsHelpAndComesBackToTheGrid) {
  ScratchDir dir("colours_help");
  fs::copy_file(fs::path(ORB21_TEST_SOURCE_DIR) / "data" / "HELP.TXT", dir.Path() / "HELP.TXT");
  ASSERT_EQ(RunHeadless(kOpen + "Right Down snap=before F1 snap=help Esc snap=after F5 snap=f5"),
            3);
  const Screen help = ReadScreen(dir.Path(), "help");
  EXPECT_TRUE(help.Shows("DISPLAY CONFIGURATION"));
  EXPECT_TRUE(help.Shows("The grid shows each category in its"));
  const Screen before = ReadScreen(dir.Path(), "before");
  const Screen after = ReadScreen(dir.Path(), "after");
  EXPECT_EQ(after.Text(), before.Text());
  EXPECT_EQ(after.attrs, before.attrs);
  // The screen still runs on its column: F5 steps H.
  EXPECT_EQ(ReadScreen(dir.Path(), "f5").AttrAt(CellX(2), CellY(2)), ui::MakeAttribute(2, 7));
}

// Fails every write of COLORS.DEF with disk full, or only the first.
platform::FileFaultHook FullDisk(bool only_first) {
  auto count = std::make_shared<int>(0);
  return [=](FileStep step, const std::string& path) {
    if (step != FileStep::kWrite || path.find("COLORS.DEF") == std::string::npos) return 0;
    ++*count;
    return !only_first || *count == 1 ? platform::doserr::kDiskFull : 0;
  };
}

TEST(ColourConfiguration, AFailedSaveShowsTheDialogAndKeepsTheOldFile) {
  struct Case {
    std::string what;
    bool only_first;
    std::string dialog_key;
    bool saved;
  } cases[] = {
      {"ESC gives up: the old file stays whole", false, "Esc", false},
      {"Enter tries again and saves", true, "Enter", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("colours_fail");
    testing::WriteBytes("COLORS.DEF", kDefaultBytes);
    app::Program program;
    program.platform.file_faults = FullDisk(c.only_first);
    ASSERT_EQ(RunHeadless(program, kOpen + "F5 Esc snap=dialog " + c.dialog_key + " snap=back"), 3);
    const Screen dialog = ReadScreen(dir.Path(), "dialog");
    EXPECT_TRUE(dialog.Shows(" *** ATTENTION - A PROBLEM EXISTS *** "));
    EXPECT_TRUE(dialog.Shows("The disk you are trying to use is full"));
    EXPECT_TRUE(dialog.Shows("Press the ESC key to quit trying."));
    ByteString changed = kDefaultBytes;
    changed[2] = 0;
    EXPECT_EQ(ReadBytes("COLORS.DEF"), c.saved ? changed : kDefaultBytes);
    EXPECT_EQ(program.ui.colors.normal_fg, 0) << "the colours stay changed in memory";
    // Whatever the outcome, the CONFIGURE menu is back on DISPLAY, waiting for a key.
    const Screen back = ReadScreen(dir.Path(), "back");
    EXPECT_FALSE(back.Shows("A PROBLEM EXISTS"));
    EXPECT_FALSE(back.Shows("DISPLAY CONFIGURATION"));
    EXPECT_EQ(back.CharAt(11, 14), 0x1A);
    EXPECT_EQ(back.Cells(12, 14, 7), "DISPLAY");
    EXPECT_TRUE(TemporaryFiles(dir.Path()).empty());
  }
}

}  // namespace
}  // namespace orb
