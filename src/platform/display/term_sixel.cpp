#include "platform/display/term_sixel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/png.h"

namespace orb::platform {
namespace {

// Runs of changed rows closer than this are sent as one piece (a piece costs its header and
// palette, about 250 bytes).
constexpr int kJoinGapRows = 8;

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  if (length > 0) out.append(digits, static_cast<std::size_t>(length));
}

// count sixels of one pattern, run-length coded.
void AppendRun(std::string& out, char sixel, int count) {
  if (count <= 0) return;
  if (count >= 4) {
    out += '!';
    AppendNumber(out, count);
    out += sixel;
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

}  // namespace

void AppendSixelPiece(const std::vector<std::uint8_t>& pixels, int x0, int y0, int x1, int y1,
                      std::string& out) {
  const int w = x1 - x0;
  if (w <= 0 || y1 <= y0) return;
  // P2=1: pixels the picture does not set keep what the terminal shows. Square pixels.
  out += "\033P0;1;0q\"1;1;";
  AppendNumber(out, x1);
  out += ';';
  AppendNumber(out, y1);
  for (int c = 0; c < Canvas::kColours; ++c) {
    const std::uint32_t rgb = gfx::EgaRgb(c);
    out += '#';
    AppendNumber(out, c);
    out += ";2";
    for (int shift : {16, 8, 0}) {
      out += ';';
      AppendNumber(out, (static_cast<int>((rgb >> shift) & 0xFF) * 100 + 127) / 255);
    }
  }
  const int bands = (y1 + 5) / 6;
  for (int band = 0; band < bands; ++band) {
    const int top = band * 6;
    if (top + 6 <= y0) {  // above the piece: an empty band
      out += '-';
      continue;
    }
    const int r0 = std::max(top, y0);
    const int r1 = std::min(top + 6, y1);
    bool used[Canvas::kColours] = {};
    for (int r = r0; r < r1; ++r) {
      const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(r - y0) * w;
      for (int i = 0; i < w; ++i) used[row[i] & 15] = true;
    }
    bool first = true;
    for (int c = 0; c < Canvas::kColours; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      AppendNumber(out, c);
      AppendRun(out, '?', x0);
      char run_sixel = 0;
      int run = 0;
      for (int i = 0; i < w; ++i) {
        int bits = 0;
        for (int r = r0; r < r1; ++r) {
          if ((pixels[static_cast<std::size_t>(r - y0) * w + static_cast<std::size_t>(i)] & 15) == c) {
            bits |= 1 << (r - top);
          }
        }
        const char sixel = static_cast<char>('?' + bits);
        if (sixel == run_sixel) {
          ++run;
        } else {
          AppendRun(out, run_sixel, run);
          run_sixel = sixel;
          run = 1;
        }
      }
      if (run_sixel != '?') AppendRun(out, run_sixel, run);  // trailing blanks need not be sent
    }
    if (band + 1 < bands) out += '-';
  }
  out += "\033\\";
}

SixelPicture::SixelPicture()
    : shown_(static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight, 0) {}

void SixelPicture::SetGeometry(int rows, int cell_width_px, int cell_height_px) {
  // A cell of unknown or absurd size: the EGA's own 8 x 14.
  if (cell_width_px < 1 || cell_width_px > 64 || cell_height_px < 1 || cell_height_px > 128) {
    cell_width_px = 8;
    cell_height_px = 14;
  }
  const PictureGeometry geometry =
      PictureGeometry::ForCells(80, std::clamp(rows, 1, 25), cell_width_px, cell_height_px);
  if (!(geometry == geometry_)) valid_ = false;
  geometry_ = geometry;
}

void SixelPicture::SendPiece(const Canvas& canvas, int x0, int y0, int x1, int y1,
                             std::string& out) {
  if (x1 <= x0 || y1 <= y0) return;
  geometry_.Scale(canvas, x0, y0, x1, y1, pixels_);
  out += "\033[H";  // the top-left cell, for a terminal that places pictures at the cursor
  AppendSixelPiece(pixels_, x0, y0, x1, y1, out);
}

void SixelPicture::RenderFrame(const Canvas& canvas, std::string& out) {
  if (!valid_) {
    valid_ = true;
    SendPiece(canvas, 0, 0, geometry_.area_width, geometry_.area_height, out);
  } else {
    for (const CanvasRect& r : ChangedRects(canvas.Pixels(), shown_.data(), kJoinGapRows)) {
      SendPiece(canvas, geometry_.FirstTerminalX(r.x0), geometry_.FirstTerminalY(r.y0),
                geometry_.FirstTerminalX(r.x1), geometry_.FirstTerminalY(r.y1), out);
    }
  }
  std::memcpy(shown_.data(), canvas.Pixels(), shown_.size());
}

}  // namespace orb::platform
