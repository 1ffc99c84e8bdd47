/*
 * Keeps a grid of character and attribute byte pairs and writes to it as a terminal would. Write
 * passes each byte to PutChar, which stores glyphs through PutCell at the window's cursor and uses
 * LineFeed and ScrollUp when a line or the window is full.
 */
#include "platform/text/text_screen.h"

#include <algorithm>

namespace orb::platform {
namespace {
// Column 3, row 2 gives 160 + 4 = 164, with the attribute at 165. Nothing is range-checked here,
// so callers test OnScreen or stay inside the window.
int Offset(int column, int row) { return (row - 1) * kTextColumns * 2 + (column - 1) * 2; }
bool OnScreen(int column, int row) {
  return column >= 1 && column <= kTextColumns && row >= 1 && row <= kTextRows;
}
}  // namespace

TextScreen::TextScreen() {
  for (int i = 0; i < kVideoBytes; i += 2) {
    video_[i] = ' ';
    video_[i + 1] = 0x07;
  }
}

std::uint8_t TextScreen::CharAt(int column, int row) const {
  return OnScreen(column, row) ? video_[Offset(column, row)] : 0;
}

std::uint8_t TextScreen::AttrAt(int column, int row) const {
  return OnScreen(column, row) ? video_[Offset(column, row) + 1] : 0;
}

void TextScreen::PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr) {
  if (!OnScreen(column, row)) return;
  video_[Offset(column, row)] = ch;
  video_[Offset(column, row) + 1] = attr;
  ++generation_;
}

void TextScreen::Window(int left, int top, int right, int bottom) {
  // Rejecting bad bounds before any change keeps window_ on the screen, which ScrollUp relies on
  // when it copies rows unchecked.
  if (left < 1 || top < 1 || right > kTextColumns || bottom > kTextRows || left > right ||
      top > bottom) {
    return;  // the screen module ignores an impossible window
  }
  window_ = {left, top, right, bottom};
  cursor_x_ = 1;
  cursor_y_ = 1;
  ++generation_;
}

void TextScreen::ClearScreen() {
  for (int r = window_.top; r <= window_.bottom; ++r) {
    for (int c = window_.left; c <= window_.right; ++c) PutCell(c, r, ' ', attr_);
  }
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void TextScreen::ClearToEndOfLine() {
  const int row = CursorRow();
  for (int c = CursorColumn(); c <= window_.right; ++c) PutCell(c, row, ' ', attr_);
}

void TextScreen::GotoXY(int column, int row) {
  const int width = window_.right - window_.left + 1;
  const int height = window_.bottom - window_.top + 1;
  if (column < 1 || row < 1 || column > width || row > height) return;
  cursor_x_ = column;
  cursor_y_ = row;
  ++generation_;
}

void TextScreen::ScrollUp() {
  const int width = window_.right - window_.left + 1;
  // Going from the top down, each row is copied before the next step overwrites it. These copies
  // bypass the generation counter; blanking the bottom row raises it.
  for (int r = window_.top; r < window_.bottom; ++r) {
    std::copy_n(&video_[Offset(window_.left, r + 1)], width * 2, &video_[Offset(window_.left, r)]);
  }
  for (int c = window_.left; c <= window_.right; ++c) PutCell(c, window_.bottom, ' ', attr_);
}

void TextScreen::LineFeed() {
  const int height = window_.bottom - window_.top + 1;
  if (cursor_y_ < height) {
    ++cursor_y_;
  } else {
    ScrollUp();
  }
}

void TextScreen::PutChar(std::uint8_t ch) {
  const int width = window_.right - window_.left + 1;
  switch (ch) {
    case 7:  // bell: no sound here
      return;
    case 8:
      // Backspace only moves the cursor: it erases nothing and stops at the window's first column.
      if (cursor_x_ > 1) --cursor_x_;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      cursor_x_ = 1;
      return;
    default:
      break;
  }
  PutCell(CursorColumn(), CursorRow(), ch, attr_);
  // The wrap happens as soon as the last column is filled, so a glyph in the bottom right cell
  // scrolls the window at once, and WriteLn of a line exactly as wide as the window, begun in
  // column 1, moves down two rows.
  if (++cursor_x_ > width) {
    cursor_x_ = 1;
    LineFeed();
  }
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
  // Covers text that only moves the cursor, such as a lone CR, for which no cell is stored.
  ++generation_;
}

void TextScreen::WriteLn(std::string_view text) {
  Write(text);
  PutChar(13);
  PutChar(10);
}

}  // namespace orb::platform
