// Where the 640x350 graphics canvas stands on a terminal that draws pixels (sixel or kitty):
// inside the text area of 80 x rows cells, at the 4:3 shape the EGA monitor gave it, centred,
// the rest of the area black. Every terminal pixel takes the canvas pixel it scales from, so
// the full picture and any later piece of it agree pixel for pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/canvas.h"

namespace orb::platform {

struct PictureGeometry {
  int area_width = 640;  // the text area in pixels
  int area_height = 350;
  int x = 0, y = 0;             // the picture's top-left corner in the area
  int width = 640, height = 350;  // the picture's size

  // The picture in an area of columns x rows cells of cell_width x cell_height pixels.
  static PictureGeometry ForCells(int columns, int rows, int cell_width, int cell_height);

  // The canvas column (row) that terminal column tx (row ty) shows; -1 outside the picture.
  int CanvasX(int tx) const;
  int CanvasY(int ty) const;
  // The first terminal column (row) that shows canvas column cx (row cy) or one after it;
  // Canvas::kWidth (kHeight) gives the end of the picture.
  int FirstTerminalX(int cx) const;
  int FirstTerminalY(int cy) const;
  // The terminal pixels [x0, x1) x [y0, y1) as canvas colours (black outside the picture),
  // row by row into out.
  void Scale(const Canvas& canvas, int x0, int y0, int x1, int y1,
             std::vector<std::uint8_t>& out) const;

  friend bool operator==(const PictureGeometry&, const PictureGeometry&) = default;
};

// A rectangle of canvas pixels, ends exclusive.
struct CanvasRect {
  int x0, y0, x1, y1;
};

// The parts of now that differ from was (both canvas-sized): runs of changed rows, each as
// wide as its changes; runs closer than gap rows are joined.
std::vector<CanvasRect> ChangedRects(const std::uint8_t* now, const std::uint8_t* was, int gap);

}  // namespace orb::platform
