// The graphics screen for a terminal that draws sixel pictures: the canvas scaled to the
// terminal's cells (80 x 25, or 24 rows in a terminal one row short) and sent through libsixel
// with the 16 colours as its palette. A frame sends only the changed parts: each run of
// terminal rows with a change, as wide as its changes, at its own cells.
// Pure: it builds the bytes, the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"

namespace orb::platform {

class SixelPicture {
 public:
  SixelPicture();
  ~SixelPicture();
  SixelPicture(const SixelPicture&) = delete;
  SixelPicture& operator=(const SixelPicture&) = delete;

  // The terminal shows none of this picture: the next frame sends all of it.
  void Invalidate() { valid_ = false; }
  // Rows the picture covers (25, or 24) and the terminal's cell size in pixels (0 when
  // unknown: 8 x 14, the canvas unscaled). A change sends everything in the next frame.
  void SetGeometry(int rows, int cell_width_px, int cell_height_px);
  int CellWidthPx() const { return cell_width_px_; }
  int CellHeightPx() const { return cell_height_px_; }
  // Appends what turns the picture the terminal shows into this canvas; false when libsixel
  // failed (nothing appended for the part that failed).
  bool RenderFrame(const Canvas& canvas, std::string& out);

 private:
  int WidthPx() const { return 80 * cell_width_px_; }
  int HeightPx() const { return rows_ * cell_height_px_; }
  // Sends the cells [column0, column1) x [row0, row1) (0-based) of the scaled picture.
  bool SendCells(const Canvas& canvas, int column0, int column1, int row0, int row1,
                 std::string& out);

 public:
  struct Encoder;  // libsixel's objects (named here for libsixel's callback)

 private:
  bool valid_ = false;
  int rows_ = 25;
  int cell_width_px_ = 8;
  int cell_height_px_ = 14;
  std::vector<std::uint8_t> shown_;   // the canvas as the terminal shows it
  std::vector<std::uint8_t> pixels_;  // the piece being encoded
  Encoder* encoder_ = nullptr;
};

}  // namespace orb::platform
