// The graphics screen for a terminal that speaks the kitty graphics protocol: the canvas at the
// 4:3 shape in the 80 x 25 cells (24 in a terminal one row short), scaled to the terminal's
// cell size, as PNG pictures placed over the cells.
//
// The text area is cut into tiles of 8 x 5 cells (the last row of tiles shorter where the
// rows do not divide by 5); each tile is an image of its own id with the tile's own pixels
// (scaled as the whole picture is: every tile agrees with its neighbours pixel for pixel),
// placed at its cells over exactly their size, and a frame sends only the tiles whose canvas
// pixels changed (sending an image under an id the terminal already holds replaces it and its
// placement). With the cell size unknown, tiles are made for 8 x 14 cells and the terminal
// scales them to its own.
// Pure: it builds the bytes, the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/term_picture.h"
#include "platform/gfx/canvas.h"

namespace orb::platform {

// Deletes every picture on the screen and frees its data; no answer.
inline constexpr std::string_view kKittyDeleteAll = "\033_Ga=d,d=A,q=2\033\\";

// Appends the kitty commands that send png under image id and show it at the cursor (which
// stays where it is), over columns x rows cells: base64 chunks of at most 4096 bytes, m=1 on
// every chunk but the last, no answers asked for.
void AppendKittyImage(const std::vector<std::uint8_t>& png, std::uint32_t id, int columns,
                      int rows, std::string& out);

// Appends bytes as base64.
void AppendBase64(const std::uint8_t* bytes, std::size_t size, std::string& out);

class KittyPicture {
 public:
  static constexpr int kTileColumns = 8;  // cells of one tile
  static constexpr int kTileRows = 5;
  static constexpr int kTilesAcross = 80 / kTileColumns;
  // The ids of the images: the tiles one after another.
  static constexpr std::uint32_t kFirstTileId = 2101;

  KittyPicture();
  // The terminal shows none of this picture: the next frame sends all of it.
  void Invalidate() { valid_ = false; }
  // Rows the picture covers (25, or 24) and the terminal's cell size in pixels (0 when
  // unknown). A change sends everything in the next frame.
  void SetGeometry(int rows, int cell_width_px, int cell_height_px);
  const PictureGeometry& Geometry() const { return geometry_; }
  int TilesDown() const { return (rows_ + kTileRows - 1) / kTileRows; }
  // Appends what turns the picture the terminal shows into this canvas.
  void RenderFrame(const Canvas& canvas, std::string& out);

 private:
  // Whether canvas pixels that tile (tile_x, tile_y) shows changed.
  bool TileChanged(const Canvas& canvas, int tile_x, int tile_y) const;

  bool valid_ = false;
  int rows_ = 25;
  int cell_width_px_ = 8;
  int cell_height_px_ = 14;
  PictureGeometry geometry_;
  std::vector<std::uint8_t> shown_;   // the canvas as the terminal shows it
  std::vector<std::uint8_t> pixels_;  // the tile being encoded
};

}  // namespace orb::platform
