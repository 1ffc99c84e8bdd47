// Screen output to a terminal: the 80x25 cells as UTF-8 text with the 16 EGA colours, written as
// the difference to the frame the terminal already shows. Pure: it builds the bytes, the caller
// writes them.
//
// A terminal one row short (24 rows, the size most terminals open at) shows 24 of the 25 rows:
// rows 1-24 at first. It scrolls down by one row (showing rows 2-25) when the shown cursor is on
// row 25, or when row 25 changes and row 1 does not; it scrolls back when the shown cursor is on
// row 1, or when row 1 changes and row 25 does not. Otherwise it stays where it is. A scroll
// moves the terminal's picture by one line and draws only the row that comes into view.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

enum class ColorMode {
  kBasic16,     // SGR 30-37/90-97 and 40-47/100-107
  kPalette256,  // nearest of the 6x6x6 cube and the grey ramp (indices 16-255)
  kTrueColor,   // 24-bit SGR
};

// From the TERM and COLORTERM variables (either may be empty).
ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm);

// Sets the Linux console's 16 palette entries (ESC ] P n rrggbb, in the order SGR 30-37 and
// 90-97 name them) to the EGA colours those SGR numbers stand for here. A constant: safe to
// write from a signal handler.
std::string_view ConsolePaletteSequence();

// Index 16-255 of the xterm 256-colour palette nearest to 0xRRGGBB.
std::uint8_t NearestPalette256(std::uint32_t rgb);

// Appends the SGR sequence that selects the colours of a text attribute (foreground + 16 x
// background; bit 7 is a bright background, as the EGA shows it with blinking off).
void AppendAttributeSgr(ColorMode mode, std::uint8_t attr, std::string& out);

// The most bytes one frame can take (every cell moved to, coloured in true colour and a
// three-byte glyph), so a caller can reserve them in advance: the final screen is drawn even
// when memory has run out.
inline constexpr std::size_t kMaxFrameBytes = kTextColumns * kTextRows * 64 + 256;

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColorMode mode);

  ColorMode Mode() const { return mode_; }
  // The terminal's picture is unknown (start, resize, resume): the next frame draws everything.
  void Invalidate() { valid_ = false; }
  // The next frame is of another screen object than the last (its change count says nothing
  // about what the terminal shows): every cell is compared, only those that differ are drawn.
  void ForgetScreen() { screen_known_ = false; }
  // The terminal's height: kTextRows or more shows the whole screen, kTextRows - 1 shows 24
  // rows of it (see above). A change of the view draws everything in the next frame.
  void SetTerminalRows(int rows);
  // The screen row shown on the terminal's first row (1, or 2 while scrolled).
  int FirstShownRow() const { return first_row_; }
  // Whether a frame of this screen and cursor would write anything.
  bool NeedsFrame(const TextScreen& screen, const TextCursor& cursor) const;
  bool NeedsFrame(const TextScreen& screen) const { return NeedsFrame(screen, CursorOf(screen)); }
  // Appends what turns the last frame into this screen: only the cells that changed, then the
  // cursor (shown only when cursor.shown). Allocates nothing while out has kMaxFrameBytes of
  // room. Without a cursor: the screen's own.
  // glyphs, when given, says what each character code shows instead of code page 437 (the
  // symbols of a graphics screen); a frame with other glyphs than the last draws everything.
  void RenderFrame(const TextScreen& screen, const TextCursor& cursor, std::string& out,
                   const std::array<char32_t, 256>* glyphs = nullptr);
  void RenderFrame(const TextScreen& screen, std::string& out);
  // Appends a cleared terminal of columns x rows with a centred notice that it is too small;
  // the next frame draws everything. Allocates nothing while out has 512 bytes of room.
  void RenderTooSmall(int columns, int rows, std::string& out);
  // Appends a cleared terminal with line (up to 127 bytes of plain ASCII) centred on it; the
  // next frame draws everything. Allocates nothing while out has 512 bytes of room.
  void RenderNotice(int columns, int rows, std::string_view line, std::string& out);

 private:
  void RenderNotice(int columns, int rows, const char* const* lines, int count, std::string& out);
  void MoveTo(int column, int row, std::string& out);
  bool RowChanged(const TextScreen& screen, int row) const;
  // The first row the short terminal should show for this screen.
  int WantedFirstRow(const TextScreen& screen, const TextCursor& cursor) const;

  ColorMode mode_ = ColorMode::kPalette256;
  bool valid_ = false;
  int shown_rows_ = kTextRows;  // screen rows the terminal shows
  int first_row_ = 1;           // the screen row on the terminal's first row
  // The screen as the last frame saw it (every row, shown or not), and which rows the terminal
  // shows as they stand there.
  std::array<std::uint8_t, kVideoBytes> shadow_{};
  std::array<bool, kTextRows + 1> row_drawn_{};
  std::string body_;  // reserved: the cells of a frame
  std::uint64_t generation_ = 0;
  bool screen_known_ = false;  // generation_ belongs to the screen object being drawn
  bool cursor_shown_ = false;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  // Where the terminal's cursor stands after the bytes written so far; 0 when unknown.
  int at_column_ = 0;
  int at_row_ = 0;
  int pen_attr_ = -1;  // the attribute the terminal writes in; -1 when unknown
  const std::array<char32_t, 256>* glyphs_ = nullptr;  // those of the last frame
};

}  // namespace orb::platform
