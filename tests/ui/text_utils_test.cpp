/*
 * Tests the text helpers in three groups: functions that return padded or converted strings,
 * functions that write at the cursor of the harness's screen, and printer output read back from a
 * file. Tangent and FileExists are tested on their own. GotoXY counts from the corner of the
 * current window, whereas h.Row and AttrAt take screen positions.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/ui_fixture.h"
#include "ui/text_utils.h"

namespace orb::ui {
namespace {

using testing::UiHarness;

TEST(TextUtils, PaddingAndCentring) {
  // An odd blank goes to the right: AB in 5 has 3 spare cells, 1 before and 2 after. Text wider
  // than the field comes back uncut. Long results are limited: X centred in 300 gets 78 blanks
  // before it and 176 after, 255 characters in all.
  struct Case {
    std::string got, want;
  } cases[] = {
      {CentreText("AB", 5), " AB  "},
      {CentreText("ABC", 6), " ABC  "},
      {CentreText("TOO LONG", 3), "TOO LONG"},
      {CentreText("", 4), "    "},
      {CentreText("X", 300), std::string(78, ' ') + "X" + std::string(176, ' ')},
      {PadLeft("abc", 100), std::string(77, ' ') + "abc"},
      {PadRight("abc", 6), "abc   "},
      {PadRight("abcdef", 3), "abcdef"},
      {PadRight("", 100), std::string(78, ' ')},
      {RemoveBlanks(" 1 100 "), "1100"},
      {UpperCase("abc-xyz{}"), "ABC-XYZ{}"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(CentreText("X", 300).size(), 255u);
}

TEST(TextUtils, ScreenHeadingClearsAndWritesTitleAndUnderline) {
  UiHarness h;
  h.Start();
  auto& screen = h.platform.screen;
  screen.Window(11, 5, 20, 9);
  screen.GotoXY(1, 4);
  screen.Write("OLD");
  DrawScreenHeading(h.ui, 0x17, "ABCD", 10);
  EXPECT_EQ(h.Row(5, 11, 20), "   ABCD   ");
  EXPECT_EQ(h.Row(6, 11, 20), "__________");
  EXPECT_EQ(h.Row(8, 11, 20), "          ") << "the window is cleared";
  // ABCD in 10 columns has 3 blanks before it, so its A stands in column 14 of the screen.
  EXPECT_EQ(screen.AttrAt(14, 5), h.ui.colors.Title());
  EXPECT_EQ(screen.AttrAt(11, 6), h.ui.colors.Title());
  EXPECT_EQ(screen.AttrAt(11, 8), 0x17);
  EXPECT_EQ(screen.TextAttr(), 0x17) << "the fill is in force afterwards";
}

TEST(TextUtils, WriteSpacesAndClearLines) {
  UiHarness h;
  h.Start();
  auto& screen = h.platform.screen;
  for (int r = 1; r <= 4; ++r) {
    screen.GotoXY(1, r);
    screen.Write("ABCDEFGH");
  }
  screen.GotoXY(3, 1);
  WriteSpaces(h.ui, 0);
  WriteSpaces(h.ui, -4);
  EXPECT_EQ(screen.WhereX(), 3);
  WriteSpaces(h.ui, 2);
  EXPECT_EQ(h.Row(1, 1, 8), "AB  EFGH");

  screen.GotoXY(5, 2);
  // Zero clears from the cursor to the end of its own line; the later call with 2 also clears the
  // two lines below and leaves the cursor at the start of the last.
  ClearLines(h.ui, 0);
  EXPECT_EQ(h.Row(2, 1, 8), "ABCD    ");
  EXPECT_EQ(h.Row(3, 1, 8), "ABCDEFGH");

  screen.GotoXY(6, 2);
  ClearLines(h.ui, 2);
  EXPECT_EQ(h.Row(3, 1, 8), "        ");
  EXPECT_EQ(h.Row(4, 1, 8), "        ");
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 4);
}

TEST(TextUtils, TangentGuardsAZeroCosine) {
  EXPECT_NEAR(Tangent(0.5).ToDouble(), std::tan(0.5), 1e-11);
  EXPECT_DOUBLE_EQ(Tangent(0.0).ToDouble(), 0.0);
  // The result is about 1.6e16, so a tolerance of 1e6 is still about 6 parts in 10^11.
  EXPECT_NEAR(Tangent(1.5707963267948966).ToDouble(), 1.633123935319537e16, 1e6);
}

TEST(TextUtils, FileExists) {
  UiHarness h;
  const std::string path = ::testing::TempDir() + "orb21_exists.txt";
  std::remove(path.c_str());
  EXPECT_FALSE(FileExists(path));
  std::ofstream(path) << "x";
  EXPECT_TRUE(FileExists(path));
  // Any entry under the name exists; opening it then says why it cannot be read.
  EXPECT_TRUE(FileExists(::testing::TempDir())) << "a directory is there";
  std::remove(path.c_str());
}

TEST(TextUtils, PrintersReportErrorsAndRecover) {
  UiHarness h;
  const std::string path =
      ::testing::TempDir() + "orb21_printer_" + std::to_string(::getpid()) + ".prn";
  std::remove(path.c_str());
  h.platform.printer.SetTarget(path);
  bool error = true;
  PrintText(h.ui, "A", error);
  EXPECT_FALSE(error);
  PrintLine(h.ui, "B", error);
  EXPECT_FALSE(error);
  h.platform.printer.Close();
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "AB\r\n");

  // On Linux a write to /dev/full fails as if the disk were full.
  h.platform.printer.SetTarget("/dev/full");
  PrintLine(h.ui, "lost", error);
  EXPECT_TRUE(error);
  PrintLine(h.ui, "lost again", error);
  EXPECT_TRUE(error) << "each write tries the device again";

  // A target starting with | sends the output to a command; its > empties the file first, so the
  // AB printed above is not in the expected text.
  h.platform.printer.SetTarget("|cat > " + path);
  PrintLine(h.ui, "piped", error);
  EXPECT_FALSE(error);
  h.platform.printer.Close();
  std::ifstream again(path, std::ios::binary);
  std::stringstream piped;
  piped << again.rdbuf();
  EXPECT_EQ(piped.str(), "piped\r\n");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace orb::ui
