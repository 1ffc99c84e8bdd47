// The graphics screen for a terminal that draws sixel pictures: the canvas at the 4:3 shape in
// 80 x rows of the terminal's cells (the display keeps the last row free), scaled to its cell
// size.
//
// Every picture is anchored at the terminal's top-left pixel with sixel scrolling off (DECSDM
// set): with scrolling on, xterm scrolls the whole screen by a row when a picture reaches the
// last row, and pictures put at the cursor land where the cursor's cell is, not where the
// full picture's pixels are. A frame sends only the changed parts: each run of changed canvas
// rows, as wide as its changes, as a picture that sets only those pixels (P2=1: the others stay
// as they are) and skips the rows above it and the columns left of it.
// Pure: it builds the bytes, the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/term_picture.h"
#include "platform/gfx/canvas.h"

namespace orb::platform {

// Sixel scrolling off (pictures at the top-left, the screen never scrolled by them); and back.
inline constexpr std::string_view kSixelScrollingOff = "\033[?80h";
inline constexpr std::string_view kSixelScrollingOn = "\033[?80l";

// Appends one sixel picture anchored at the terminal's top-left pixel that sets the pixels
// [x0, x1) x [y0, y1) to the colours in pixels (0-15, row by row, x1 - x0 a row) and leaves
// every other pixel as it is.
void AppendSixelPiece(const std::vector<std::uint8_t>& pixels, int x0, int y0, int x1, int y1,
                      std::string& out);

class SixelPicture {
 public:
  SixelPicture();

  // The terminal shows none of this picture: the next frame sends all of it.
  void Invalidate() { valid_ = false; }
  // Rows the picture covers (up to 25) and the terminal's cell size in pixels (0 when
  // unknown: 8 x 14). A change sends everything in the next frame.
  void SetGeometry(int rows, int cell_width_px, int cell_height_px);
  const PictureGeometry& Geometry() const { return geometry_; }
  // Appends what turns the picture the terminal shows into this canvas.
  void RenderFrame(const Canvas& canvas, std::string& out);

 private:
  void SendPiece(const Canvas& canvas, int x0, int y0, int x1, int y1, std::string& out);

  bool valid_ = false;
  PictureGeometry geometry_;
  std::vector<std::uint8_t> shown_;   // the canvas as the terminal shows it
  std::vector<std::uint8_t> pixels_;  // the piece being encoded
};

}  // namespace orb::platform
