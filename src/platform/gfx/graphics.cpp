#include "platform/gfx/graphics.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace orb::platform::gfx {

std::string_view ErrorMessage(int code) {
  switch (code) {
    case kOk: return "No error";
    case kNoInitGraph: return "Graphics not initialized (use 'InitGraph')";
    case kNotDetected: return "Graphics hardware not detected";
    case kFileNotFound: return "Device driver file not found";
    case kInvalidDriver: return "Invalid device driver file";
    case kNoLoadMem: return "Not enough memory to load driver";
    case kNoScanMem: return "Out of memory in scan fill";
    case kNoFloodMem: return "Out of memory in flood fill";
    case kFontNotFound: return "Font file not found";
    case kNoFontMem: return "Not enough memory to load font";
    case kInvalidMode: return "Invalid graphics mode for selected driver";
    case kError: return "Graphics error";
    case kIoError: return "Graphics I/O error";
    case kInvalidFont: return "Invalid font file";
    case kInvalidFontNum: return "Invalid font number";
    case kInvalidVersion: return "Invalid File Version Number";
    default: return "Graphics error";
  }
}

int VerticalRadius(int r) { return static_cast<int>(std::lround(r * kAspect)); }

Graphics::Graphics(Canvas& canvas, GraphicsHost host) : canvas_(canvas), host_(std::move(host)) {}

bool Graphics::Ready() const {
  if (initialised_) return true;
  if (host_.fail_not_initialised) host_.fail_not_initialised(ErrorMessage(kNoInitGraph));
  return false;
}

void Graphics::ResetSettings() {
  viewport_ = Viewport{};
  colour_ = 15;
  fill_pattern_ = kSolidFill;
  fill_colour_ = 15;
  line_style_ = LineStyle::kSolid;
  thickness_ = Thickness::kNormal;
  text_ = TextSettings{};
}

void Graphics::Plot(int x, int y, int colour) {
  const int sx = x + viewport_.x1;
  const int sy = y + viewport_.y1;
  if (viewport_.clip && (sx < viewport_.x1 || sx > viewport_.x2 || sy < viewport_.y1 ||
                         sy > viewport_.y2)) {
    return;
  }
  canvas_.SetPixel(sx, sy, static_cast<std::uint8_t>(colour));
}

void Graphics::PlotLine(int x1, int y1, int x2, int y2, int colour) {
  constexpr unsigned kDottedPattern = 0x3333;
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (unsigned step = 0;; ++step) {
    if (line_style_ == LineStyle::kSolid || ((kDottedPattern >> (15 - step % 16)) & 1U)) {
      Plot(x1, y1, colour);
    }
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

}  // namespace orb::platform::gfx
