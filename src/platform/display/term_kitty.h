// The graphics screen for a terminal that speaks the kitty graphics protocol: the canvas as PNG
// pictures placed over the 80 x 25 cells, which the terminal scales to its own cell size.
//
// In a terminal of 25 rows or more the canvas is cut into tiles of 8 x 5 cells (64 x 70
// pixels); each tile is an image of its own id, placed at its cells, and a frame sends only the
// tiles that changed (sending an image under an id the terminal already holds replaces it and
// its placement). In a terminal one row short the canvas is sent whole, squeezed into 24 rows.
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
  static constexpr int kTileRows = 5;
  static constexpr int kTileWidthPx = kTileColumns * 8;
  static constexpr int kTileHeightPx = kTileRows * 14;
  static constexpr int kTilesAcross = 80 / kTileColumns;
  static constexpr int kTilesDown = 25 / kTileRows;
  // The ids of the images: the whole canvas, then the tiles one after another.
  static constexpr std::uint32_t kWholeImageId = 2100;
  static constexpr std::uint32_t kFirstTileId = 2101;

  KittyPicture();
  // The terminal shows none of this picture: the next frame sends all of it.
  void Invalidate() { valid_ = false; }
  // The terminal's height in rows: 25 or more shows tiles, fewer one squeezed image.
  void SetTerminalRows(int rows);
  // Appends what turns the picture the terminal shows into this canvas.
  void RenderFrame(const Canvas& canvas, std::string& out);

 private:
  bool TileChanged(const Canvas& canvas, int tile_x, int tile_y) const;
  void RememberTile(const Canvas& canvas, int tile_x, int tile_y);

  bool valid_ = false;
  bool tiled_ = true;
  std::vector<std::uint8_t> shown_;  // the canvas as the terminal shows it
};

}  // namespace orb::platform
