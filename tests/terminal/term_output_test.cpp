#include "platform/display/term_output.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/display/cp437.h"

namespace orb::platform {
namespace {

// A model of the terminal for the sequences the renderer writes: cursor position (CUP), clear
// (2J), 256-colour SGR, cursor visibility and UTF-8 glyphs. It counts the glyphs written.
class TerminalModel {
 public:
  explicit TerminalModel(int rows = kTextRows)
      : rows_(rows), cells_(static_cast<std::size_t>(rows), std::vector<Cell>(kTextColumns)) {}

  void Apply(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      if (bytes[i] == '\033') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        std::size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        ASSERT_LT(end, bytes.size());
        Control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
        continue;
      }
      std::size_t length = 1;
      const auto lead = static_cast<unsigned char>(bytes[i]);
      if (lead >= 0xF0) length = 4;
      else if (lead >= 0xE0) length = 3;
      else if (lead >= 0xC0) length = 2;
      const std::string glyph = bytes.substr(i, length);
      i += length;
      ASSERT_GE(row_, 1);
      ASSERT_LE(row_, rows_);
      ASSERT_GE(column_, 1);
      ASSERT_LE(column_, kTextColumns);
      cells_[row_ - 1][column_ - 1] = {glyph, fg_, bg_};
      ++glyphs_written_;
      if (column_ < kTextColumns) ++column_;
    }
  }

  std::string Glyph(int column, int row) const { return cells_[row - 1][column - 1].glyph; }
  int Attr(int column, int row) const {
    const Cell& cell = cells_[row - 1][column - 1];
    return cell.fg + 16 * cell.bg;
  }
  int glyphs_written_ = 0;
  int scrolls_ = 0;
  bool cursor_visible_ = true;
  int column_ = 1;
  int row_ = 1;

 private:
  struct Cell {
    std::string glyph = " ";
    int fg = -1;
    int bg = -1;
  };

  static int EgaOf256(int index) {
    for (int ega = 0; ega < 16; ++ega) {
      if (NearestPalette256(kEgaPalette[ega]) == index) return ega;
    }
    return -100;
  }

  void Control(const std::string& params, char final_byte) {
    std::vector<int> numbers;
    std::string current;
    for (char ch : params + ";") {
      if (ch == ';') {
        numbers.push_back(current.empty() ? 0 : std::stoi(current));
        current.clear();
      } else if (ch != '?') {
        current.push_back(ch);
      }
    }
    if (final_byte == 'H') {
      row_ = numbers.size() >= 1 && numbers[0] > 0 ? numbers[0] : 1;
      column_ = numbers.size() >= 2 && numbers[1] > 0 ? numbers[1] : 1;
    } else if (final_byte == 'J') {
      for (auto& row : cells_) row.assign(kTextColumns, Cell{});
    } else if (final_byte == 'S' || final_byte == 'T') {
      // Scroll up (S: the picture moves up) or down by one line; the new line is blank.
      ASSERT_TRUE(numbers.empty() || numbers[0] <= 1) << params;
      if (final_byte == 'S') {
        cells_.erase(cells_.begin());
        cells_.emplace_back(kTextColumns);
      } else {
        cells_.pop_back();
        cells_.emplace(cells_.begin(), kTextColumns);
      }
      ++scrolls_;
    } else if (final_byte == 'h' || final_byte == 'l') {
      if (params == "?25") cursor_visible_ = final_byte == 'h';
    } else if (final_byte == 'm') {
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        if (numbers[k] == 0) fg_ = bg_ = -1;
        if ((numbers[k] == 38 || numbers[k] == 48) && k + 2 < numbers.size() &&
            numbers[k + 1] == 5) {
          (numbers[k] == 38 ? fg_ : bg_) = EgaOf256(numbers[k + 2]);
          k += 2;
        }
      }
    }
  }

  int rows_ = kTextRows;
  std::vector<std::vector<Cell>> cells_;
  int fg_ = -1;
  int bg_ = -1;
};

std::string Utf8Of(std::uint8_t code) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(code));
  return s;
}

// The model shows screen rows first_row.. on its rows, every cell as the screen holds it.
void ExpectModelShows(const TerminalModel& model, const TextScreen& screen, int rows = kTextRows,
                      int first_row = 1) {
  for (int r = 1; r <= rows; ++r) {
    const int screen_row = first_row + r - 1;
    for (int c = 1; c <= kTextColumns; ++c) {
      ASSERT_EQ(model.Glyph(c, r), Utf8Of(screen.CharAt(c, screen_row)))
          << "cell " << c << "," << screen_row;
      ASSERT_EQ(model.Attr(c, r), screen.AttrAt(c, screen_row)) << "cell " << c << "," << screen_row;
    }
  }
}

TEST(TerminalColors, ModeFromEnvironment) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColorMode expected;
  };
  const Case cases[] = {
      {"xterm-256color", "truecolor", ColorMode::kTrueColor},
      {"xterm", "24bit", ColorMode::kTrueColor},
      {"xterm-direct", "", ColorMode::kTrueColor},
      {"xterm-256color", "", ColorMode::kPalette256},
      {"tmux-256color", "", ColorMode::kPalette256},
      {"screen-256color", "", ColorMode::kPalette256},
      {"xterm-kitty", "", ColorMode::kPalette256},
      // xterm-compatible terminals have 256 colours whatever they call themselves (xterm's own
      // 16 make colour 7 229,229,229: white text on it cannot be read).
      {"xterm", "", ColorMode::kPalette256},
      {"screen", "", ColorMode::kPalette256},
      {"tmux", "", ColorMode::kPalette256},
      {"rxvt-unicode-256color", "", ColorMode::kPalette256},
      {"foot", "", ColorMode::kPalette256},
      {"linux", "", ColorMode::kBasic16},
      {"linux-16color", "", ColorMode::kBasic16},
      {"xterm-16color", "", ColorMode::kBasic16},
      {"xterm-color", "", ColorMode::kBasic16},
      {"vt220", "", ColorMode::kBasic16},
      {"ansi", "", ColorMode::kBasic16},
      {"rxvt", "", ColorMode::kBasic16},
      {"", "", ColorMode::kBasic16},
      {"linux", "truecolor", ColorMode::kTrueColor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseColorMode(c.term, c.colorterm), c.expected)
        << "TERM=" << c.term << " COLORTERM=" << c.colorterm;
  }
}

TEST(TerminalColors, EgaColoursInEveryMode) {
  // The nearest palette entries of the 16 EGA colours: cube entries, greys 248 for AAAAAA and 240 for 555555.
  const int expected_256[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(NearestPalette256(kEgaPalette[i]), expected_256[i]) << i;
  // The Linux console's palette set to the EGA's: SGR 37 (entry 7) is colour 7 as the EGA
  // showed it, 33 is brown, 31 red, 94 light blue.
  const std::string palette(ConsolePaletteSequence());
  EXPECT_EQ(palette.size(), 160u);
  for (const char* entry : {"\033]P7aaaaaa", "\033]P3aa5500", "\033]P1aa0000", "\033]Pc5555ff",
                            "\033]P0000000", "\033]Pfffffff"}) {
    EXPECT_NE(palette.find(entry), std::string::npos) << entry + 1;
  }

  struct Case {
    ColorMode mode;
    std::uint8_t attr;
    std::string expected;
  };
  const Case cases[] = {
      {ColorMode::kTrueColor, 0x1E, "\033[38;2;255;255;85;48;2;0;0;170m"},
      {ColorMode::kTrueColor, 0x06, "\033[38;2;170;85;0;48;2;0;0;0m"},   // brown
      {ColorMode::kPalette256, 0x1E, "\033[38;5;227;48;5;19m"},
      {ColorMode::kPalette256, 0xF0, "\033[38;5;16;48;5;231m"},          // bright background
      {ColorMode::kBasic16, 0x1E, "\033[93;44m"},
      {ColorMode::kBasic16, 0x47, "\033[37;41m"},
      {ColorMode::kBasic16, 0xC8, "\033[90;101m"},
      {ColorMode::kBasic16, 0x36, "\033[33;46m"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendAttributeSgr(c.mode, c.attr, out);
    EXPECT_EQ(out, c.expected) << "attr " << static_cast<int>(c.attr);
  }
}

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() { screen.SetCursorHidden(true); }

  std::string Frame() {
    std::string out;
    renderer.RenderFrame(screen, out);
    model.Apply(out);
    return out;
  }

  TextScreen screen;
  TerminalRenderer renderer{ColorMode::kPalette256};
  TerminalModel model;
};

TEST_F(RendererTest, FirstFrameDrawsEveryCellThenNothingUntilAChange) {
  screen.SetTextAttr(0x1E);
  screen.GotoXY(3, 2);
  screen.Write("HELLO \xC4\xB3\x18");
  screen.PutCell(80, 25, 0, 0x70);
  EXPECT_TRUE(renderer.NeedsFrame(screen));
  const std::string first = Frame();
  EXPECT_EQ(model.glyphs_written_, kTextColumns * kTextRows);
  EXPECT_FALSE(model.cursor_visible_);
  ExpectModelShows(model, screen);
  EXPECT_NE(first.find("HELLO \xE2\x94\x80\xE2\x94\x82\xE2\x86\x91"), std::string::npos);

  EXPECT_FALSE(renderer.NeedsFrame(screen));
  EXPECT_EQ(Frame(), "");
}

TEST_F(RendererTest, OnlyChangedCellsAreWritten) {
  Frame();
  // One run of two cells in the attribute already set: one move, two glyphs.
  screen.PutCell(10, 5, 'A', 0x07);
  screen.PutCell(11, 5, 'B', 0x07);
  EXPECT_EQ(Frame(), "\033[5;10HAB");
  // A new attribute is selected once for the cells that use it.
  screen.PutCell(1, 1, 'x', 0x4F);
  screen.PutCell(2, 1, 'y', 0x4F);
  screen.PutCell(80, 25, 'z', 0x07);
  EXPECT_EQ(Frame(), "\033[1;1H\033[38;5;231;48;5;124mxy\033[25;80H\033[38;5;248;48;5;16mz");
  // Rewriting a cell with what it already holds writes nothing.
  screen.PutCell(10, 5, 'A', 0x07);
  EXPECT_EQ(Frame(), "");

  std::mt19937 random(2026);
  for (int round = 0; round < 50; ++round) {
    const int before = model.glyphs_written_;
    const int changes = static_cast<int>(random() % 40);
    TextScreen previous = screen;
    for (int k = 0; k < changes; ++k) {
      screen.PutCell(static_cast<int>(random() % 80) + 1, static_cast<int>(random() % 25) + 1,
                     static_cast<std::uint8_t>(random() % 256),
                     static_cast<std::uint8_t>(random() % 256));
    }
    int changed_cells = 0;
    for (int r = 1; r <= kTextRows; ++r) {
      for (int c = 1; c <= kTextColumns; ++c) {
        if (previous.CharAt(c, r) != screen.CharAt(c, r) ||
            previous.AttrAt(c, r) != screen.AttrAt(c, r)) {
          ++changed_cells;
        }
      }
    }
    Frame();
    ExpectModelShows(model, screen);
    EXPECT_EQ(model.glyphs_written_ - before, changed_cells) << "round " << round;
  }
}

TEST_F(RendererTest, CursorShownOnlyWhileNotHidden) {
  Frame();
  EXPECT_FALSE(model.cursor_visible_);
  screen.SetCursorHidden(false);
  screen.GotoXY(3, 4);
  EXPECT_TRUE(renderer.NeedsFrame(screen));
  EXPECT_EQ(Frame(), "\033[4;3H\033[?25h");
  EXPECT_TRUE(model.cursor_visible_);
  // The cursor moves: only the move.
  screen.GotoXY(5, 4);
  EXPECT_EQ(Frame(), "\033[4;5H");
  // A cell changes while the cursor shows: hidden while drawing, then back at its place.
  screen.PutCell(40, 20, 'Q', 0x07);
  EXPECT_EQ(Frame(), "\033[?25l\033[20;40HQ\033[4;5H\033[?25h");
  EXPECT_EQ(model.row_, 4);
  EXPECT_EQ(model.column_, 5);
  screen.SetCursorHidden(true);
  EXPECT_EQ(Frame(), "\033[?25l");
  EXPECT_FALSE(model.cursor_visible_);
  EXPECT_FALSE(renderer.NeedsFrame(screen));
}

TEST_F(RendererTest, TheCursorShownIsTheOneGiven) {
  Frame();
  screen.SetCursorHidden(false);  // the screen's own cursor is not what decides
  screen.GotoXY(3, 4);
  std::string out;
  EXPECT_TRUE(renderer.NeedsFrame(screen, TextCursor{}));  // GotoXY counts as a change
  renderer.RenderFrame(screen, TextCursor{}, out);
  EXPECT_EQ(out, "");
  EXPECT_FALSE(renderer.NeedsFrame(screen, TextCursor{}));
  renderer.RenderFrame(screen, TextCursor{true, 70, 2}, out);
  EXPECT_EQ(out, "\033[2;70H\033[?25h");
}

TEST_F(RendererTest, TooSmallNoticeThenFullRedraw) {
  Frame();
  std::string notice;
  renderer.RenderTooSmall(60, 20, notice);
  EXPECT_NE(notice.find("\033[2J"), std::string::npos);
  EXPECT_NE(notice.find("\033[10;4HORB21 needs a terminal of at least 80 x 24 - now 60x20"),
            std::string::npos);
  std::string narrow;
  renderer.RenderTooSmall(30, 10, narrow);  // too narrow for one line: two, cut to the width
  EXPECT_NE(narrow.find("\033[5;1HORB21 needs a terminal of at l\033[6;11Hnow 30x10"),
            std::string::npos);
  // Big enough again: everything is drawn, although the screen did not change.
  EXPECT_TRUE(renderer.NeedsFrame(screen));
  const int before = model.glyphs_written_;
  Frame();
  EXPECT_EQ(model.glyphs_written_ - before, kTextColumns * kTextRows);
}

// A terminal one row short: 24 rows of the screen, scrolled by one row to show the cursor or a
// change on the row that is hidden.
class ShortTerminalTest : public ::testing::Test {
 protected:
  ShortTerminalTest() {
    screen.SetCursorHidden(true);
    renderer.SetTerminalRows(kTextRows - 1);
    for (int r = 1; r <= kTextRows; ++r) {
      for (int c = 1; c <= kTextColumns; ++c) {
        screen.PutCell(c, r, static_cast<std::uint8_t>('A' + (r + c) % 26), 0x1E);
      }
    }
  }
  std::string Frame() {
    std::string out;
    renderer.RenderFrame(screen, out);
    model.Apply(out);
    return out;
  }
  void ExpectShowsFrom(int first_row) {
    EXPECT_EQ(renderer.FirstShownRow(), first_row);
    ExpectModelShows(model, screen, kTextRows - 1, first_row);
  }

  TextScreen screen;
  TerminalRenderer renderer{ColorMode::kPalette256};
  TerminalModel model{kTextRows - 1};
};

TEST_F(ShortTerminalTest, ShowsRowsOneToTwentyFourFirst) {
  Frame();
  ExpectShowsFrom(1);
  EXPECT_EQ(model.glyphs_written_, kTextColumns * (kTextRows - 1));  // nothing past the last row
}

TEST_F(ShortTerminalTest, ScrollsToAChangeOnTheHiddenRowAndBack) {
  Frame();
  struct Step {
    int changed_row_a;     // 0: none
    int changed_row_b;     // 0: none
    int expected_first;    // the first row shown afterwards
    int expected_glyphs;   // glyphs written by the frame
    int expected_scrolls;  // scrolls made by the frame
  };
  const Step steps[] = {
      {12, 0, 1, 1, 0},               // a change in the middle: no scroll
      {25, 0, 2, kTextColumns, 1},    // the hidden last row changes: scroll, draw that row only
      {25, 12, 2, 2, 0},              // stays while the last row changes
      {12, 0, 2, 1, 0},               // stays on a change in the middle
      {1, 0, 1, kTextColumns, 1},     // the hidden first row changes: back, draw it
      {1, 25, 1, 1, 0},               // both change: stays (row 25 hidden, not drawn)
      {25, 0, 2, kTextColumns, 1},    // row 25 comes into view with its latest contents
  };
  int mark = 0;
  for (const Step& step : steps) {
    const int glyphs_before = model.glyphs_written_;
    const int scrolls_before = model.scrolls_;
    for (int row : {step.changed_row_a, step.changed_row_b}) {
      if (row > 0) screen.PutCell(40, row, static_cast<std::uint8_t>('0' + mark++ % 10), 0x4F);
    }
    Frame();
    SCOPED_TRACE("step changing rows " + std::to_string(step.changed_row_a) + " and " +
                 std::to_string(step.changed_row_b));
    ExpectShowsFrom(step.expected_first);
    EXPECT_EQ(model.glyphs_written_ - glyphs_before, step.expected_glyphs);
    EXPECT_EQ(model.scrolls_ - scrolls_before, step.expected_scrolls);
  }
}

TEST_F(ShortTerminalTest, TheShownCursorDecides) {
  Frame();
  screen.SetCursorHidden(false);
  screen.GotoXY(7, 25);
  Frame();
  ExpectShowsFrom(2);
  EXPECT_TRUE(model.cursor_visible_);
  EXPECT_EQ(model.row_, kTextRows - 1);  // the terminal's last row
  EXPECT_EQ(model.column_, 7);
  // A change on row 1 does not hide the cursor's row.
  screen.PutCell(1, 1, '#', 0x07);
  Frame();
  ExpectShowsFrom(2);
  screen.GotoXY(3, 1);
  Frame();
  ExpectShowsFrom(1);
  EXPECT_EQ(model.row_, 1);
  EXPECT_EQ(model.column_, 3);
  // A hidden cursor on row 25 does not scroll.
  screen.GotoXY(3, 25);
  screen.SetCursorHidden(true);
  Frame();
  ExpectShowsFrom(1);
}

TEST_F(ShortTerminalTest, FullHeightAgainDrawsEverything) {
  Frame();
  screen.PutCell(5, 25, '!', 0x07);
  Frame();
  ExpectShowsFrom(2);
  renderer.SetTerminalRows(30);
  EXPECT_TRUE(renderer.NeedsFrame(screen));
  TerminalModel tall;
  std::string out;
  renderer.RenderFrame(screen, out);
  tall.Apply(out);
  EXPECT_EQ(renderer.FirstShownRow(), 1);
  ExpectModelShows(tall, screen);
}

TEST(TerminalRendererMemory, AFrameFitsTheReservedSize) {
  // The worst frame: every cell in a new true-colour attribute and a three-byte glyph.
  TextScreen screen;
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextColumns; ++c) {
      screen.PutCell(c, r, 0xB0 + (c % 3), static_cast<std::uint8_t>((r * 80 + c) % 2 ? 0xFF : 0x88));
    }
  }
  screen.SetCursorHidden(false);
  screen.GotoXY(80, 25);
  TerminalRenderer renderer{ColorMode::kTrueColor};
  std::string out;
  renderer.RenderFrame(screen, out);
  EXPECT_LE(out.size(), kMaxFrameBytes);
}

}  // namespace
}  // namespace orb::platform
