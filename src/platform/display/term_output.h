// Screen output to a terminal: the 80x25 cells as UTF-8 text with the 16 EGA colours, written as
// the difference to the frame the terminal already shows. Pure: it builds the bytes, the caller
// writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/text_screen.h"

namespace orb::platform {

enum class ColorMode {
  kBasic16,     // SGR 30-37/90-97 and 40-47/100-107
  kPalette256,  // nearest of the 6x6x6 cube and the grey ramp (indices 16-255)
  kTrueColor,   // 24-bit SGR
};

// From the TERM and COLORTERM variables (either may be empty).
ColorMode ChooseColorMode(std::string_view term, std::string_view colorterm);

// Index 16-255 of the xterm 256-colour palette nearest to 0xRRGGBB.
std::uint8_t NearestPalette256(std::uint32_t rgb);

// Appends the SGR sequence that selects the colours of a text attribute (foreground + 16 x
// background; bit 7 is a bright background, as the EGA shows it with blinking off).
void AppendAttributeSgr(ColorMode mode, std::uint8_t attr, std::string& out);

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColorMode mode) : mode_(mode) {}

  ColorMode Mode() const { return mode_; }
  // The terminal's picture is unknown (start, resize, resume): the next frame draws everything.
  void Invalidate() { valid_ = false; }
  // Whether a frame of this screen would write anything.
  bool NeedsFrame(const TextScreen& screen) const;
  // Appends what turns the last frame into this screen: only the cells that changed, then the
  // cursor (shown at the screen's cursor only while it is not hidden).
  void RenderFrame(const TextScreen& screen, std::string& out);
  // Appends a cleared terminal of columns x rows with a centred notice that it is too small;
  // the next frame draws everything.
  void RenderTooSmall(int columns, int rows, std::string& out);

 private:
  void MoveTo(int column, int row, std::string& out);

  ColorMode mode_ = ColorMode::kPalette256;
  bool valid_ = false;
  std::array<std::uint8_t, kVideoBytes> shadow_{};
  std::uint64_t generation_ = 0;
  bool cursor_shown_ = false;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  // Where the terminal's cursor stands after the bytes written so far; 0 when unknown.
  int at_column_ = 0;
  int at_row_ = 0;
  int pen_attr_ = -1;  // the attribute the terminal writes in; -1 when unknown
};

}  // namespace orb::platform
