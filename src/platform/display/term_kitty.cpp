/*
 * Turns canvas changes into kitty graphics commands. RenderFrame walks the tiles, asks TileChanged
 * to compare the canvas with the copy in shown_, and passes each tile to be sent through scaling,
 * PNG encoding and AppendKittyImage, which wraps the base64 text in commands. While valid_ is
 * false, shown_ is not consulted and every tile goes out. shown_ is updated as soon as the bytes
 * are built, so the caller must write them all or call Invalidate.
 */
#include "platform/display/term_kitty.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/png.h"

namespace orb::platform {
namespace {

// A multiple of 4, so a chunk boundary never splits a base64 group.
constexpr std::size_t kChunkBytes = 4096;  // base64 bytes in one command

}  // namespace

void AppendBase64(const std::uint8_t* bytes, std::size_t size, std::string& out) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) |
                            bytes[i + 2];
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  // One or two bytes are left: the missing ones count as zero bits and = pads the group to four
  // characters. The single byte 0xFF gives /w==.
  if (i < size) {
    const bool two = i + 1 < size;
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (two ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

void AppendKittyImage(const std::vector<std::uint8_t>& png, std::uint32_t id, int columns,
                      int rows, std::string& out) {
  std::string encoded;
  encoded.reserve((png.size() + 2) / 3 * 4);
  AppendBase64(png.data(), png.size(), encoded);
  char control[96];
  std::snprintf(control, sizeof control, "a=T,f=100,i=%u,p=1,q=2,C=1,c=%d,r=%d",
                static_cast<unsigned>(id), columns, rows);
  std::size_t at = 0;
  bool first = true;
  // Runs at least once, so even empty data yields a complete command. With 5000 base64 characters
  // the first command carries 4096 and m=1, the second 904 and m=0.
  do {
    const std::size_t size = std::min(kChunkBytes, encoded.size() - at);
    const bool last = at + size >= encoded.size();
    out += "\033_G";
    if (first) {
      out += control;
      if (!last) out += ",m=1";
    } else {
      out += last ? "m=0" : "m=1";
    }
    out += ';';
    out.append(encoded, at, size);
    out += "\033\\";
    at += size;
    first = false;
  } while (at < encoded.size());
}

KittyPicture::KittyPicture()
    : shown_(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, 0) {}

void KittyPicture::SetGeometry(int rows, int cell_width_px, int cell_height_px) {
  // One bad dimension replaces both, so the cell keeps a sensible shape: 0 x 20 becomes 8 x 14.
  if (cell_width_px < 1 || cell_width_px > 64 || cell_height_px < 1 || cell_height_px > 128) {
    cell_width_px = 8;
    cell_height_px = 14;
  }
  rows = std::clamp(rows, 1, 25);
  const PictureGeometry geometry =
      PictureGeometry::ForCells(80, rows, cell_width_px, cell_height_px);
  if (!(geometry == geometry_) || rows != rows_) valid_ = false;
  geometry_ = geometry;
  rows_ = rows;
  cell_width_px_ = cell_width_px;
  cell_height_px_ = cell_height_px;
}

bool KittyPicture::TileChanged(const Canvas& canvas, int tile_x, int tile_y) const {
  // The canvas pixels the tile's terminal pixels scale from.
  const int tx0 = tile_x * kTileColumns * cell_width_px_;
  const int tx1 = tx0 + kTileColumns * cell_width_px_;
  const int ty0 = tile_y * kTileRows * cell_height_px_;
  const int ty1 = std::min(rows_, (tile_y + 1) * kTileRows) * cell_height_px_;
  // The range from the first to the last canvas pixel the tile samples; border pixels, which map
  // below zero, do not count. With 24 rows the last row of tiles ends at row 24, not 25.
  int cx0 = -1, cx1 = -1, cy0 = -1, cy1 = -1;
  for (int tx = tx0; tx < tx1; ++tx) {
    const int cx = geometry_.CanvasX(tx);
    if (cx < 0) continue;
    if (cx0 < 0) cx0 = cx;
    cx1 = cx + 1;
  }
  for (int ty = ty0; ty < ty1; ++ty) {
    const int cy = geometry_.CanvasY(ty);
    if (cy < 0) continue;
    if (cy0 < 0) cy0 = cy;
    cy1 = cy + 1;
  }
  if (cx0 < 0 || cy0 < 0) return false;  // all border
  for (int cy = cy0; cy < cy1; ++cy) {
    const std::size_t at = static_cast<std::size_t>(cy) * Canvas::kWidth + static_cast<std::size_t>(cx0);
    if (std::memcmp(canvas.Pixels() + at, shown_.data() + at, static_cast<std::size_t>(cx1 - cx0)) != 0) {
      return true;
    }
  }
  return false;
}

void KittyPicture::RenderFrame(const Canvas& canvas, std::string& out) {
  const bool full = !valid_;
  // Tiles sent under an earlier geometry may lie elsewhere, so they are removed before the new
  // ones are placed.
  if (full) out += kKittyDeleteAll;
  valid_ = true;
  for (int tile_y = 0; tile_y < TilesDown(); ++tile_y) {
    const int row0 = tile_y * kTileRows;
    const int rows = std::min(rows_, row0 + kTileRows) - row0;
    for (int tile_x = 0; tile_x < kTilesAcross; ++tile_x) {
      if (!full && !TileChanged(canvas, tile_x, tile_y)) continue;
      const int column0 = tile_x * kTileColumns;
      char move[32];
      std::snprintf(move, sizeof move, "\033[%d;%dH", row0 + 1, column0 + 1);
      out += move;
      const int x0 = column0 * cell_width_px_;
      const int y0 = row0 * cell_height_px_;
      const int w = kTileColumns * cell_width_px_;
      const int h = rows * cell_height_px_;
      geometry_.Scale(canvas, x0, y0, x0 + w, y0 + h, pixels_);
      const std::vector<std::uint8_t> png = gfx::EncodePng(pixels_, w, h);
      // Tile (3, 2) gets id 2101 + 23 = 2124 and is placed with the cursor at row 11, column 25.
      // The id depends only on the position, so a resend replaces the right tile.
      AppendKittyImage(png, kFirstTileId + static_cast<std::uint32_t>(tile_y * kTilesAcross + tile_x),
                       kTileColumns, rows, out);
    }
  }
  // Only after the loop: an earlier copy would make the remaining tiles compare equal and stay
  // unsent.
  std::memcpy(shown_.data(), canvas.Pixels(), shown_.size());
}

}  // namespace orb::platform
