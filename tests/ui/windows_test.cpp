/*
 * Defines, opens, selects and closes windows by number and checks the status returned, the cells
 * drawn and the current window. A window must be defined before it can be opened, and opening it
 * makes it current, with the cursor in its text area. With kSaveUnder the cells beneath come back
 * on closing. Window 0 is what remains when the others are closed; define, open and close refuse
 * it as a number.
 */
#include <gtest/gtest.h>

#include "support/ui_fixture.h"
#include "ui/windows.h"

namespace orb::ui {
namespace {

using testing::UiHarness;

class WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override { h.Start(); }

  // A bordered window of the given frame and top title, 10 columns wide, at (11,5)-(20,9).
  int DefineBoxed(int number, std::string_view frame, std::string_view title, TitleAlign align) {
    return DefineWindow(h.ui, {.number = number, .left = 11, .top = 5, .right = 20, .bottom = 9,
                               .fill_attr = 0x17, .frame = frame, .frame_attr = 0x1F,
                               .top_title = title, .top_title_attr = 0x1E, .top_align = align,
                               .bottom_title_attr = 0x1E,
                               .style = kClearOnOpen | kSaveUnder | kBordered});
  }

  UiHarness h;
};

TEST_F(WindowsTest, FrameStringsOfOneCharacterAndNone) {
  struct Case {
    std::string frame;
    char expected;
  } cases[] = {{"*", '*'}, {"", ' '}};
  // Each case takes a new number, since defining one already taken gives status 3.
  int number = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE("frame \"" + c.frame + "\"");
    ASSERT_EQ(DefineBoxed(number, c.frame, "", TitleAlign::kLeft), 0);
    ASSERT_EQ(OpenWindow(h.ui, number), 0);
    // One frame character serves for corners and sides alike, and an empty frame string draws
    // blanks, so rows 5 and 9 are ten equal cells.
    EXPECT_EQ(h.Row(5, 11, 20), std::string(10, c.expected));
    EXPECT_EQ(h.Row(9, 11, 20), std::string(10, c.expected));
    for (int r = 6; r <= 8; ++r) {
      EXPECT_EQ(h.platform.screen.CharAt(11, r), static_cast<std::uint8_t>(c.expected));
      EXPECT_EQ(h.platform.screen.CharAt(20, r), static_cast<std::uint8_t>(c.expected));
    }
    EXPECT_EQ(h.platform.screen.AttrAt(11, 5), 0x1F);
    EXPECT_EQ(CloseWindow(h.ui, number), 0);
    ++number;
  }
}

TEST_F(WindowsTest, TitlePlacement) {
  // The top line has 10 cells, W in the notes below: cells 1 and 10 are corners, which leaves 8
  // for the title. For 01234567 centring gives (10-8) div 2 + 1 = 2 and right alignment 10-8 = 2,
  // so both start right after the corner.
  struct Case {
    std::string title;
    TitleAlign align;
    std::string top_line;  // the 10 cells of the top frame line
  } cases[] = {
      {"ABCDE", TitleAlign::kCentre, "12ABCDE223"},  // (10-5) div 2 + 1 = cell 3
      {"ABCDE", TitleAlign::kLeft, "1ABCDE2223"},
      {"ABCDE", TitleAlign::kRight, "1222ABCDE3"},  // starts at W - len = 5
      {"ABCDEFGHIJKL", TitleAlign::kLeft, "1ABCDEFGH3"},  // cut at cell W - 1
      // A title wider than the frame keeps its first characters whatever the alignment.
      {"0123456789AB", TitleAlign::kCentre, "1012345673"},
      {"0123456789AB", TitleAlign::kRight, "1012345673"},
      {"012345678", TitleAlign::kCentre, "1012345673"},  // W - 1 characters
      {"01234567", TitleAlign::kCentre, "1012345673"},   // W - 2 fit exactly
      {"01234567", TitleAlign::kRight, "1012345673"},
  };
  int number = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(DefineBoxed(number, "12345678", c.title, c.align), 0);
    ASSERT_EQ(OpenWindow(h.ui, number), 0);
    EXPECT_EQ(h.Row(5, 11, 20), c.top_line);
    // The eight frame characters run clockwise from the top left corner: 1 to 3 along the top, 4
    // on the right, 5 to 7 along the bottom from right to left, 8 on the left.
    EXPECT_EQ(h.Row(9, 11, 20), "7666666665");
    EXPECT_EQ(h.platform.screen.CharAt(11, 7), '8');
    EXPECT_EQ(h.platform.screen.CharAt(20, 7), '4');
    CloseWindow(h.ui, number);
    ++number;
  }
}

TEST_F(WindowsTest, StatusesAndTheirMessages) {
  // Defined but never opened, so the cases can tell a closed window from an undefined one, which
  // gets a different status.
  ASSERT_EQ(DefineBoxed(40, "", "", TitleAlign::kLeft), 0);
  struct Case {
    const char* what;
    int status;
    int (*op)(Ui&);
  } cases[] = {
      {"define window 0", 1,
       [](Ui& u) {
         return DefineWindow(u, {.number = 0, .left = 1, .top = 1, .right = 5, .bottom = 5});
       }},
      {"redefine", 3,
       [](Ui& u) {
         return DefineWindow(u, {.number = 40, .left = 1, .top = 1, .right = 5, .bottom = 5});
       }},
      {"right < left before the taken slot", 4,
       [](Ui& u) {
         // The bounds are checked before the slot: number 40 is taken, yet the status is 4, not 3.
         return DefineWindow(u, {.number = 40, .left = 6, .top = 1, .right = 5, .bottom = 5});
       }},
      {"bottom beyond the screen", 4,
       [](Ui& u) {
         return DefineWindow(u, {.number = 41, .left = 1, .top = 1, .right = 5, .bottom = 26});
       }},
      {"open 0", 8, [](Ui& u) { return OpenWindow(u, 0); }},
      {"open undefined", 9, [](Ui& u) { return OpenWindow(u, 77); }},
      {"close 0", 12, [](Ui& u) { return CloseWindow(u, 0); }},
      {"close undefined", 13, [](Ui& u) { return CloseWindow(u, 77); }},
      {"close closed", 14, [](Ui& u) { return CloseWindow(u, 40); }},
      {"select undefined", 15, [](Ui& u) { return SelectWindow(u, 77); }},
      {"select closed", 16, [](Ui& u) { return SelectWindow(u, 40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The message goes to the cursor and moves it to the next line, so the full-screen window and
    // row 20 are set again for each case.
    h.platform.screen.Window(1, 1, 80, 25);
    h.platform.screen.GotoXY(1, 20);
    EXPECT_EQ(c.op(h.ui), c.status);
    EXPECT_EQ(h.Row(20).substr(0, WindowStatusMessage(c.status).size()),
              WindowStatusMessage(c.status));
    EXPECT_EQ(h.platform.screen.WhereY(), 21) << "the message ends its line";
  }
  EXPECT_EQ(WindowStatusMessage(17), "Attampt to select a hidden window");
}

TEST_F(WindowsTest, OpeningAnOpenWindowWritesTheMessageAndChangesNothing) {
  ASSERT_EQ(DefineWindow(h.ui, {.number = 50, .left = 1, .top = 10, .right = 60, .bottom = 14,
                                .fill_attr = 0x17, .frame = "*", .frame_attr = 0x1F,
                                .style = kClearOnOpen | kSaveUnder | kBordered}),
            0);
  ASSERT_EQ(OpenWindow(h.ui, 50), 0);
  // Inside the border, column 3 and row 2 are screen column 4 and row 12; the 40 characters of the
  // message therefore fill columns 4 to 43.
  h.platform.screen.GotoXY(3, 2);
  const int open_before = h.ui.windows.open_count;
  EXPECT_EQ(OpenWindow(h.ui, 50), 10);
  EXPECT_EQ(h.Row(12, 4, 43), "Attempt to open an already opened window");
  EXPECT_EQ(h.ui.windows.open_count, open_before);
  EXPECT_EQ(CurrentWindow(h.ui), 50);
}

TEST_F(WindowsTest, ClosingRestoresTheScreenAndTheCurrentWindow) {
  auto& screen = h.platform.screen;
  // Attribute and cursor are set before the first OpenWindow, because they are what window 0 must
  // get back at the end.
  screen.SetTextAttr(0x4E);
  screen.GotoXY(7, 3);
  ASSERT_EQ(DefineBoxed(70, "*", "", TitleAlign::kLeft), 0);
  ASSERT_EQ(DefineWindow(h.ui, {.number = 71, .left = 41, .top = 15, .right = 60, .bottom = 20,
                                .fill_attr = 0x20, .style = kClearOnOpen | kSaveUnder}),
            0);
  // Marks the cells that window 70 will cover, before it opens and saves them.
  for (int c = 11; c <= 20; ++c) screen.PutCell(c, 5, 'x', 0x07);
  const std::string before = h.Row(5);
  ASSERT_EQ(OpenWindow(h.ui, 70), 0);
  ASSERT_EQ(OpenWindow(h.ui, 71), 0);
  // Closing a window that is not current restores it and leaves the current window alone.
  ASSERT_EQ(SelectWindow(h.ui, 71), 0);
  // The two windows do not overlap, so putting back the cells under 70 leaves 71 whole.
  ASSERT_EQ(CloseWindow(h.ui, 70), 0);
  EXPECT_EQ(CurrentWindow(h.ui), 71);
  // Closing the current window makes window 0 current with its recorded cursor and attribute.
  ASSERT_EQ(CloseWindow(h.ui, 71), 0);
  EXPECT_EQ(CurrentWindow(h.ui), 0);
  EXPECT_EQ(h.Row(5), before);
  EXPECT_EQ(screen.WhereX(), 7);
  EXPECT_EQ(screen.WhereY(), 3);
  EXPECT_EQ(screen.TextAttr(), 0x4E);
  // Window 0 counts as open, so the count is 1, not 0.
  EXPECT_EQ(h.ui.windows.open_count, 1);
}

TEST_F(WindowsTest, BorderedWindowWritesInsideAndTextOnBorderOnTheFrame) {
  ASSERT_EQ(DefineBoxed(80, "*", "", TitleAlign::kLeft), 0);
  ASSERT_EQ(OpenWindow(h.ui, 80), 0);
  h.platform.screen.Write("hi");
  EXPECT_EQ(h.Row(6, 12, 13), "hi");
  ASSERT_EQ(DefineWindow(h.ui, {.number = 81, .left = 41, .top = 5, .right = 50, .bottom = 9,
                                .fill_attr = 0x17, .frame = "*", .frame_attr = 0x1F,
                                .style = kBordered | kTextOnBorder}),
            0);
  // With kTextOnBorder the writing area begins on the frame itself, so the text replaces the
  // corner at column 41, row 5, and the cell after it.
  ASSERT_EQ(OpenWindow(h.ui, 81), 0);
  h.platform.screen.Write("on");
  EXPECT_EQ(h.Row(5, 41, 42), "on");
}

}  // namespace
}  // namespace orb::ui
