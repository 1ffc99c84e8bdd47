// The graphics screen for a terminal that speaks the kitty graphics protocol: the canvas as PNG
// pictures placed over the 80 x 25 cells, which the terminal scales to its own cell size.
//
// The canvas is cut into tiles 8 cells wide; each tile is an image of its own id, placed at its
// cells, and a frame sends only the tiles that changed (sending an image under an id the
// terminal already holds replaces it and its placement). In a terminal of 25 rows or more a
// tile is 5 rows high (64 x 70 pixels); in one a row short the picture is squeezed into 24 rows
// and a tile is 12 rows high (64 x 175 pixels: 12 rows hold exactly 175 of the 350).
// Pure: it builds the bytes, the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  static constexpr int kTileWidthPx = kTileColumns * 8;
  static constexpr int kTilesAcross = 80 / kTileColumns;
  // The ids of the images: the tiles one after another.
  static constexpr std::uint32_t kFirstTileId = 2101;

  KittyPicture();
  // The terminal shows none of this picture: the next frame sends all of it.
  void Invalidate() { valid_ = false; }
  // The terminal's height in rows: 25 or more, or 24 (the picture squeezed into them).
  void SetTerminalRows(int rows);
  int TilesDown() const { return tiles_down_; }
  // Appends what turns the picture the terminal shows into this canvas.
  void RenderFrame(const Canvas& canvas, std::string& out);

 private:
  bool TileChanged(const Canvas& canvas, int tile_x, int tile_y) const;
  void RememberTile(const Canvas& canvas, int tile_x, int tile_y);

  bool valid_ = false;
  int tile_rows_ = 5;         // terminal rows of one tile
  int tile_height_px_ = 70;   // canvas rows of one tile
  int tiles_down_ = 5;
  std::vector<std::uint8_t> shown_;  // the canvas as the terminal shows it
};

}  // namespace orb::platform
