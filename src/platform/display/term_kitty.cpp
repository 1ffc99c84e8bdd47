/*
 * Turns each new canvas into the escape sequences for the tiles that differ from shown_, a copy of
 * what was last sent. A tile goes from canvas pixels to PNG, to base64, to chunked commands, and
 * is then copied into shown_. While valid_ is false that copy counts for nothing: the old pictures
 * are deleted and the whole canvas is sent. Changing the tile layout clears valid_, because the
 * same image ids then cover other areas.
 */
#include "platform/display/term_kitty.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/png.h"

namespace orb::platform {
namespace {

// A multiple of 4, so a cut between chunks never splits a group of four base64 digits.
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
  // One or two bytes are left, padded with zero bits: the single byte 0x4D gives "TQ==", while two
  // bytes give three digits and one '='.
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
  // The exact encoded length: 4 bytes round up to two groups, 8 characters.
  encoded.reserve((png.size() + 2) / 3 * 4);
  AppendBase64(png.data(), png.size(), encoded);
  char control[96];
  std::snprintf(control, sizeof control, "a=T,f=100,i=%u,p=1,q=2,C=1,c=%d,r=%d",
                static_cast<unsigned>(id), columns, rows);
  std::size_t at = 0;
  bool first = true;
  // Only the first chunk carries the control keys; the rest continue it with m alone. The test
  // comes last, so even an empty png produces one complete command.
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

void KittyPicture::SetTerminalRows(int rows) {
  // Both layouts cover the full canvas height: 5 tiles of 70 pixel rows, or 2 of 175.
  const int tile_rows = rows >= 25 ? 5 : 12;
  if (tile_rows != tile_rows_) valid_ = false;
  tile_rows_ = tile_rows;
  tiles_down_ = rows >= 25 ? 5 : 2;
  tile_height_px_ = Canvas::kHeight / tiles_down_;
}

bool KittyPicture::TileChanged(const Canvas& canvas, int tile_x, int tile_y) const {
  const std::size_t x = static_cast<std::size_t>(tile_x) * kTileWidthPx;
  for (int row = 0; row < tile_height_px_; ++row) {
    const std::size_t at =
        static_cast<std::size_t>(tile_y * tile_height_px_ + row) * Canvas::kWidth + x;
    // The canvas holds one byte per pixel, so the tile's width in pixels is also the byte count to
    // compare.
    if (std::memcmp(canvas.Pixels() + at, shown_.data() + at, kTileWidthPx) != 0) return true;
  }
  return false;
}

void KittyPicture::RememberTile(const Canvas& canvas, int tile_x, int tile_y) {
  const std::size_t x = static_cast<std::size_t>(tile_x) * kTileWidthPx;
  for (int row = 0; row < tile_height_px_; ++row) {
    const std::size_t at =
        static_cast<std::size_t>(tile_y * tile_height_px_ + row) * Canvas::kWidth + x;
    std::memcpy(shown_.data() + at, canvas.Pixels() + at, kTileWidthPx);
  }
}

void KittyPicture::RenderFrame(const Canvas& canvas, std::string& out) {
  const bool full = !valid_;
  if (full) out += kKittyDeleteAll;
  valid_ = true;
  for (int tile_y = 0; tile_y < tiles_down_; ++tile_y) {
    for (int tile_x = 0; tile_x < kTilesAcross; ++tile_x) {
      if (!full && !TileChanged(canvas, tile_x, tile_y)) continue;
      char move[32];
      std::snprintf(move, sizeof move, "\033[%d;%dH", tile_y * tile_rows_ + 1,
                    tile_x * kTileColumns + 1);
      out += move;
      const std::vector<std::uint8_t> png = gfx::EncodePng(
          canvas, tile_x * kTileWidthPx, tile_y * tile_height_px_, kTileWidthPx, tile_height_px_);
      // Ids run row by row: tile 3 of the second tile row (both counted from 0) gets 2101 + 10 + 3
      // = 2114.
      AppendKittyImage(png, kFirstTileId + static_cast<std::uint32_t>(tile_y * kTilesAcross + tile_x),
                       kTileColumns, tile_rows_, out);
      RememberTile(canvas, tile_x, tile_y);
    }
  }
}

}  // namespace orb::platform
