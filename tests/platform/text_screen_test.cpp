/*
 * Drives a fresh TextScreen in each test and checks the result through its cells and cursor.
 * Window() limits where text goes, and GotoXY(), WhereX() and WhereY() count from the window's
 * corner, while CharAt(), AttrAt() and the cursor's column and row count from the screen's, all
 * from 1.
 */
#include <gtest/gtest.h>

#include "platform/text/text_screen.h"

namespace orb::platform {
namespace {

std::string Row(const TextScreen& s, int r, int from, int to) {
  std::string out;
  for (int c = from; c <= to; ++c) out.push_back(static_cast<char>(s.CharAt(c, r)));
  return out;
}

TEST(TextScreen, VideoMemoryLayout) {
  TextScreen s;
  s.PutCell(3, 2, 'Z', 0x1E);
  // A row takes 80 cells of 2 bytes, character then attribute: column 3 of row 2 starts at 160 + 4
  // = 164.
  EXPECT_EQ(s.Video()[(2 - 1) * 160 + (3 - 1) * 2], 'Z');
  EXPECT_EQ(s.Video()[(2 - 1) * 160 + (3 - 1) * 2 + 1], 0x1E);
}

TEST(TextScreen, WritesWrapAndScrollInsideTheWindow) {
  TextScreen s;
  s.Window(11, 3, 15, 4);  // 5 x 2
  s.SetTextAttr(0x20);
  s.ClearScreen();
  s.Write("ABCDEFG");
  EXPECT_EQ(Row(s, 3, 11, 15), "ABCDE");
  EXPECT_EQ(Row(s, 4, 11, 15), "FG   ");
  EXPECT_EQ(s.WhereX(), 3);
  s.WriteLn("H");
  s.Write("IJ");
  EXPECT_EQ(Row(s, 3, 11, 15), "FGH  ") << "scrolled up one line";
  EXPECT_EQ(Row(s, 4, 11, 15), "IJ   ");
  EXPECT_EQ(s.CharAt(10, 3), ' ');
  EXPECT_EQ(s.AttrAt(15, 4), 0x20);
  // Window column 3 is screen column 11 + 3 - 1 = 13.
  EXPECT_EQ(s.CursorColumn(), 13);
  EXPECT_EQ(s.CursorRow(), 4);
}

TEST(TextScreen, GotoOutsideTheWindowIsIgnoredAndClearToEndOfLine) {
  TextScreen s;
  s.Window(1, 1, 10, 5);
  s.GotoXY(3, 2);
  s.GotoXY(11, 2);
  s.GotoXY(1, 6);
  EXPECT_EQ(s.WhereX(), 3);
  EXPECT_EQ(s.WhereY(), 2);
  s.Write("abcdef");
  s.GotoXY(4, 2);
  s.ClearToEndOfLine();
  EXPECT_EQ(Row(s, 2, 1, 10), "  a       ");
  EXPECT_EQ(s.WhereX(), 4) << "the cursor stays";
}

TEST(TextScreen, ControlCharactersAct) {
  TextScreen s;
  // The backspace steps back so that C replaces B, the carriage return lets D replace A, and 0x07
  // fills no cell.
  s.Write("AB\bC\rD\x07");
  EXPECT_EQ(Row(s, 1, 1, 3), "DC ");
}

}  // namespace
}  // namespace orb::platform
