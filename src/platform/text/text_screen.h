// The 80x25 text video memory and the screen module that writes into it: a text window with its
// own cursor, the current text attribute, writing with wrap and scroll, clearing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace orb::platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kVideoBytes = kTextColumns * kTextRows * 2;

struct TextRect {
  int left = 1, top = 1, right = kTextColumns, bottom = kTextRows;  // 1-based, inclusive
};

class TextScreen {
 public:
  TextScreen();

  // Video memory: cell (c, r) at offset (r-1)*160 + (c-1)*2, character then attribute.
  std::uint8_t* Video() { return video_.data(); }
  const std::uint8_t* Video() const { return video_.data(); }
  std::uint8_t CharAt(int column, int row) const;
  std::uint8_t AttrAt(int column, int row) const;
  void PutCell(int column, int row, std::uint8_t ch, std::uint8_t attr);

  // Screen module. Coordinates of Window() are absolute; cursor positions are window-relative.
  void Window(int left, int top, int right, int bottom);
  TextRect WindowRect() const { return window_; }
  void ClearScreen();      // the text window in the text attribute; cursor to (1, 1)
  void ClearToEndOfLine();
  void GotoXY(int column, int row);  // ignored when outside the window, as the screen module does
  int WhereX() const { return cursor_x_; }
  int WhereY() const { return cursor_y_; }
  std::uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(std::uint8_t attr) { attr_ = attr; }
  void Write(std::string_view text);  // CR, LF, BS and BEL act; other bytes are glyphs
  void WriteLn(std::string_view text = {});

  // Shown by the display; hidden except while a field is edited.
  bool CursorHidden() const { return cursor_hidden_; }
  void SetCursorHidden(bool hidden) { cursor_hidden_ = hidden; }
  // Absolute cursor position for the display.
  int CursorColumn() const { return window_.left + cursor_x_ - 1; }
  int CursorRow() const { return window_.top + cursor_y_ - 1; }

  // Incremented on every change, so a display can tell whether it has to draw.
  std::uint64_t Generation() const { return generation_; }
  void Touch() { ++generation_; }

 private:
  void PutChar(std::uint8_t ch);
  void LineFeed();
  void ScrollUp();

  std::array<std::uint8_t, kVideoBytes> video_{};
  TextRect window_{};
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  std::uint8_t attr_ = 0x07;
  bool cursor_hidden_ = false;
  std::uint64_t generation_ = 0;
};

}  // namespace orb::platform
