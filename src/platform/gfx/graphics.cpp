/*
 * Draws lines, boxes, circles and images into a canvas, taking coordinates relative to the
 * viewport. Drawing calls pass through Ready first, so InitGraph must have succeeded. Single
 * points go through Plot, which clips each one; filled areas and images are cut once by
 * ClipToScreen and written straight into the pixel memory, so that code has to call Touch itself
 * when something changed. Failures are kept in result_ until GraphResult fetches and clears them,
 * and each start of graphics mode puts the settings back to their defaults.
 */
#include "platform/gfx/graphics.h"

#include "platform/gfx/line_walk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "platform/gfx/image.h"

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

// Rounds to the nearest pixel row. Circle uses the result as the vertical half-axis of the ellipse
// it draws.
int VerticalRadius(int r) { return static_cast<int>(std::lround(r * kAspect)); }

namespace {

constexpr unsigned kDottedPattern = 0x3333;
// Radii beyond this draw nothing: no screen holds such a circle, and the point list would be huge.
constexpr int kLargestRadius = 1 << 15;
// A line walked pixel by pixel draws nothing when its ends lie further apart than this on either
// axis, which bounds the time spent on points off the screen.
constexpr long long kLongestLine = 65535;
// The image header holds width - 1 and height - 1 in 16 bits.
constexpr long long kLargestImageSide = 65536;
constexpr int kLastDriver = 10;  // driver numbers 1..10 name adapters; none but the EGA is here
static_assert(std::endian::native == std::endian::little,
              "PutImage writes eight pixels as one little-endian word");

// The pattern is read from its top bit down. 0x3333 is 0011 four times over, so steps 0 and 1 are
// gaps, 2 and 3 are drawn, and 4 and 5 are gaps again.
bool PatternBit(LineStyle style, unsigned step) {
  return style == LineStyle::kSolid || ((kDottedPattern >> (15 - step % 16)) & 1U);
}

// Fills pixels [x1, x2] of row y with colour; true when any of them changed.
bool FillSpan(std::uint8_t* pixels, int x1, int x2, int y, std::uint8_t colour) {
  // Nothing is clipped here: the span must lie on the canvas with x1 <= x2, or count would wrap
  // around to a huge size.
  std::uint8_t* first = pixels + static_cast<std::size_t>(y) * Canvas::kWidth + x1;
  const auto count = static_cast<std::size_t>(x2 - x1 + 1);
  // Whether any pixel differs, eight at a time, stopping at the first.
  const std::uint64_t all = 0x0101010101010101ULL * colour;
  bool differs = false;
  std::size_t i = 0;
  for (; i + 8 <= count && !differs; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, first + i, sizeof word);
    // The multiplication put colour into each of the eight bytes, 5 giving 0x0505050505050505, so
    // one comparison covers eight pixels.
    differs = word != all;
  }
  for (; i < count && !differs; ++i) differs = first[i] != colour;
  if (!differs) return false;
  std::memset(first, colour, count);
  return true;
}

// Spread[b] holds, in byte i, bit 7 - i of b: eight pixels of one bit plane, leftmost first.
constexpr std::array<std::uint64_t, 256> MakeSpread() {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned b = 0; b < 256; ++b) {
    std::uint64_t bytes = 0;
    for (unsigned i = 0; i < 8; ++i) {
      // For b = 0x81 bits 7 and 0 are set, which fills bytes 0 and 7 with 1. Stored little-endian,
      // byte 0 comes first in memory and so is the leftmost pixel.
      if ((b >> (7 - i)) & 1U) bytes |= std::uint64_t{1} << (8 * i);
    }
    spread[b] = bytes;
  }
  return spread;
}
constexpr std::array<std::uint64_t, 256> kSpread = MakeSpread();

}  // namespace

Graphics::Graphics(Canvas& canvas, GraphicsHost host) : canvas_(canvas), host_(std::move(host)) {}

// Reports missing start-up through the host's callback, if there is one. result_ stays as it is,
// so GraphResult does not show this failure.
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

// With the viewport's left edge at 100, x = 5 lands in column 105. When clipping is off a point
// may fall outside the viewport, and only the canvas edge in SetPixel stops it.
void Graphics::Plot(int x, int y, int colour) {
  const int sx = x + viewport_.x1;
  const int sy = y + viewport_.y1;
  if (viewport_.clip && (sx < viewport_.x1 || sx > viewport_.x2 || sy < viewport_.y1 ||
                         sy > viewport_.y2)) {
    return;
  }
  canvas_.SetPixel(sx, sy, static_cast<std::uint8_t>(colour));
}

// The lengths are taken in 64 bits because the difference of two ints can overflow. The pattern
// follows the step that WalkLine hands over, not the pixels drawn, so points that Plot clips away
// do not shift the dots.
void Graphics::PlotLine(int x1, int y1, int x2, int y2, int colour) {
  if (std::abs(static_cast<long long>(x2) - x1) > kLongestLine ||
      std::abs(static_cast<long long>(y2) - y1) > kLongestLine) {
    return;
  }
  WalkLine(x1, y1, x2, y2, [&](int x, int y, unsigned step) {
    if (PatternBit(line_style_, step)) Plot(x, y, colour);
  });
}

// --- Start-up and modes ---

int Graphics::RegisterDriver(Driver driver) {
  switch (driver) {
    case Driver::kEgaVga: return kEgaDriver;
    case Driver::kHercules: return kHerculesDriver;
  }
  result_ = kInvalidDriver;
  return kInvalidDriver;
}

// With kDetect the mode is not looked at. A refused call leaves the screen, the settings and an
// earlier successful start as they were.
void Graphics::InitGraph(int driver, int mode, std::string_view /*path*/) {
  // The machine has an EGA: detection finds it, any other adapter is not there.
  if (driver != kDetect && driver != kEgaDriver) {
    // An unmatched number from 1 to 10 gives kNotDetected; one above 10 or not positive gives
    // kInvalidDriver.
    result_ = driver > 0 && driver <= kLastDriver ? kNotDetected : kInvalidDriver;
    return;
  }
  if (driver == kEgaDriver && mode != kEgaHighMode) {
    result_ = kInvalidMode;
    return;
  }
  initialised_ = true;
  result_ = kOk;
  StartGraphics();
}

void Graphics::StartGraphics() {
  ResetSettings();
  if (!canvas_.KnownClear()) {
    // Pixels() ends the known-clear state, so MarkClear has to come after the memset.
    std::memset(canvas_.Pixels(), 0, static_cast<std::size_t>(Canvas::kWidth) * Canvas::kHeight);
    canvas_.MarkClear();
  }
  // Raises the generation even when no pixel changed, so the display finds something new to show
  // after the mode switch.
  canvas_.Touch();
  if (host_.set_mode) host_.set_mode(ScreenMode::kGraphics);
}

// Only the host's mode changes. The start-up state and the pixels stay, so SetGraphMode can go
// back to graphics without another InitGraph.
void Graphics::RestoreCrtMode() {
  if (host_.set_mode) host_.set_mode(ScreenMode::kText);
}

void Graphics::SetGraphMode(int mode) {
  if (!Ready()) return;
  if (mode != kEgaHighMode) {
    result_ = kInvalidMode;
    return;
  }
  StartGraphics();
}

// From here on Ready fails until the next InitGraph. A second call does nothing, so the host is
// not switched twice.
void Graphics::CloseGraph() {
  if (!initialised_) return;
  initialised_ = false;
  if (host_.set_mode) host_.set_mode(ScreenMode::kText);
}

// Reading clears the code, so a second call in a row gives kOk. Drawing that succeeds does not
// clear an older error, so fetch the code right after the call it is meant for.
int Graphics::GraphResult() { return std::exchange(result_, kOk); }

// --- Settings ---

void Graphics::SetViewport(int x1, int y1, int x2, int y2, bool clip) {
  // The corners are inclusive screen coordinates, not relative to the viewport in force; the
  // largest box is (0, 0) to (639, 349). A refused box keeps the old viewport.
  if (x1 < 0 || y1 < 0 || x2 >= Canvas::kWidth || y2 >= Canvas::kHeight || x1 > x2 || y1 > y2) {
    result_ = kError;
    return;
  }
  viewport_ = {x1, y1, x2, y2, clip};
}

// Only the low four bits count: 16 becomes 0 and -1 becomes 15.
void Graphics::SetColor(int colour) { colour_ = colour & (Canvas::kColours - 1); }

void Graphics::SetFillStyle(int pattern, int colour) {
  if (pattern != kEmptyFill && pattern != kSolidFill) {
    result_ = kError;
    return;
  }
  fill_pattern_ = pattern;
  fill_colour_ = colour & (Canvas::kColours - 1);
}

void Graphics::SetLineStyle(LineStyle style, Thickness thickness) {
  // An enum parameter can carry any value cast from an int, so both are checked before either is
  // stored.
  const bool style_known = style == LineStyle::kSolid || style == LineStyle::kDotted;
  const bool thickness_known = thickness == Thickness::kNormal || thickness == Thickness::kThick;
  if (!style_known || !thickness_known) {
    result_ = kError;
    return;
  }
  line_style_ = style;
  thickness_ = thickness;
}

// --- Drawing ---

bool Graphics::ClipToScreen(int& x1, int& y1, int& x2, int& y2) const {
  // Sorts the corners, moves them to screen coordinates and cuts them in place. After false they
  // are sorted but not moved, so the caller must not draw with them.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = viewport_.clip ? viewport_.x1 : 0;
  const int top = viewport_.clip ? viewport_.y1 : 0;
  const int right = viewport_.clip ? viewport_.x2 : Canvas::kWidth - 1;
  const int bottom = viewport_.clip ? viewport_.y2 : Canvas::kHeight - 1;
  // In screen coordinates from here on; 64-bit so that any int corner offsets safely.
  const auto clamp = [](long long v, int lo, int hi) {
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
  };
  const long long sx1 = static_cast<long long>(x1) + viewport_.x1;
  const long long sx2 = static_cast<long long>(x2) + viewport_.x1;
  const long long sy1 = static_cast<long long>(y1) + viewport_.y1;
  const long long sy2 = static_cast<long long>(y2) + viewport_.y1;
  // This test has to come before the clamping, which would turn a box wholly beyond an edge into a
  // strip along that edge.
  if (sx2 < left || sx1 > right || sy2 < top || sy1 > bottom) return false;
  // With a clipping viewport of columns 100 to 199, x from -10 to 20 becomes 90 to 120 on the
  // screen and is cut to 100 to 120.
  x1 = clamp(sx1, left, right);
  x2 = clamp(sx2, left, right);
  y1 = clamp(sy1, top, bottom);
  y2 = clamp(sy2, top, bottom);
  return true;
}

// Takes inclusive corners that are already sorted and on the canvas, as ClipToScreen leaves them.
void Graphics::FillScreenRect(int x1, int y1, int x2, int y2, int colour) {
  // Leaves before Pixels() is called, which would end the known-clear state although nothing
  // changes.
  if (static_cast<std::uint8_t>(colour) == 0 && canvas_.KnownClear()) return;
  bool changed = false;
  for (int y = y1; y <= y2; ++y) {
    changed |= FillSpan(canvas_.Pixels(), x1, x2, y, static_cast<std::uint8_t>(colour));
  }
  if (changed) canvas_.Touch();
}

void Graphics::ClearDevice() {
  if (!Ready()) return;
  // Unlike StartGraphics, this resets the viewport alone; colours, fill and line style stay.
  viewport_ = Viewport{};
  FillScreenRect(0, 0, Canvas::kWidth - 1, Canvas::kHeight - 1, 0);
  canvas_.MarkClear();
}

void Graphics::PutPixel(int x, int y, int colour) {
  if (!Ready()) return;
  Plot(x, y, colour);
}

void Graphics::Line(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  // A 45-degree line (and a single point) counts as wider than tall.
  const bool wide =
      std::abs(static_cast<long long>(x2) - x1) >= std::abs(static_cast<long long>(y2) - y1);
  const int grow = thickness_ == Thickness::kThick ? 1 : 0;
  // A thick line from (10, 20) to (50, 20) fills columns 10 to 50 of rows 19 to 21. A thick single
  // point counts as wide and becomes three pixels in a column.
  if (line_style_ == LineStyle::kSolid && (x1 == x2 || y1 == y2)) {
    // Box sides as spans rather than pixel by pixel.
    int left = x1, top = y1, right = x2, bottom = y2;
    if (wide) {
      top -= grow;
      bottom += grow;
    } else {
      left -= grow;
      right += grow;
    }
    if (ClipToScreen(left, top, right, bottom)) FillScreenRect(left, top, right, bottom, colour_);
    return;
  }
  PlotLine(x1, y1, x2, y2, colour_);
  if (grow == 0) return;
  // The extra lines are offset across the main direction; offset along it, they would mostly cover
  // the first line instead of widening it.
  if (wide) {
    PlotLine(x1, y1 - 1, x2, y2 - 1, colour_);
    PlotLine(x1, y1 + 1, x2, y2 + 1, colour_);
  } else {
    PlotLine(x1 - 1, y1, x2 - 1, y2, colour_);
    PlotLine(x1 + 1, y1, x2 + 1, y2, colour_);
  }
}

void Graphics::Rectangle(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  // Each side is a line of its own, so a dotted pattern does not carry on around the corners as it
  // does in Circle.
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void Graphics::Bar(int x1, int y1, int x2, int y2) {
  if (!Ready()) return;
  if (!ClipToScreen(x1, y1, x2, y2)) return;
  // The empty pattern paints colour 0 over what was there rather than leaving it. The line style
  // plays no part, and no outline is drawn.
  FillScreenRect(x1, y1, x2, y2, fill_pattern_ == kEmptyFill ? 0 : fill_colour_);
}

void Graphics::Circle(int x, int y, int radius) {
  if (!Ready()) return;
  if (radius < 0 || radius > kLargestRadius) return;
  if (radius == 0) {  // a point has no pattern
    Plot(x, y, colour_);
    return;
  }
  // One quadrant, (0, ry) to (rx, 0), by the midpoint ellipse algorithm in integers (values
  // scaled by 4 to keep the quarter terms exact). Each point remembers whether it lies on the
  // flat part (region 1, steps along x) or the steep part (region 2, steps along y), for the
  // direction a thick circle grows.
  struct Step {
    int dx, dy;
    bool flat;
  };
  // For rx = 4 and ry = 3 the loops below store (0,3), (1,3), (2,3) and (3,2) as flat, then (4,1)
  // and (4,0) as steep.
  const long long rx = radius;
  const long long ry = VerticalRadius(radius);
  std::vector<Step> quadrant;
  quadrant.reserve(static_cast<std::size_t>(rx + ry + 2));
  const long long rx2 = rx * rx;
  const long long ry2 = ry * ry;
  long long px = 0;
  long long py = ry;
  // Region 1: 4 * (ry2 - rx2 * ry + rx2 / 4)
  long long decision = 4 * ry2 - 4 * rx2 * ry + rx2;
  // The two sides are equal where the curve slopes at 45 degrees. Past that point, steps along x
  // would leave gaps between rows.
  while (ry2 * px < rx2 * py) {
    quadrant.push_back({static_cast<int>(px), static_cast<int>(py), true});
    ++px;
    // Negative means the midpoint between the two candidate rows lies inside the ellipse, so the
    // row stays; otherwise y moves in by one.
    if (decision < 0) {
      decision += 4 * ry2 * (2 * px + 1);
    } else {
      --py;
      decision += 4 * ry2 * (2 * px + 1) - 8 * rx2 * py;
    }
  }
  // Region 2: 4 * (ry2 * (px + 1/2)^2 + rx2 * (py - 1)^2 - rx2 * ry2)
  decision = ry2 * (2 * px + 1) * (2 * px + 1) + 4 * rx2 * (py - 1) * (py - 1) - 4 * rx2 * ry2;
  while (py >= 0) {
    quadrant.push_back({static_cast<int>(px), static_cast<int>(py), false});
    --py;
    // Here the midpoint lies between two columns. Positive means it is outside the ellipse, so x
    // stays; otherwise x moves out by one.
    if (decision > 0) {
      decision += 4 * rx2 * (1 - 2 * py);
    } else {
      ++px;
      decision += 8 * ry2 * px + 4 * rx2 * (1 - 2 * py);
    }
  }
  // Around the circle from east, counter-clockwise on the screen (up first), each axis point
  // once, so that a dotted pattern runs on evenly from quadrant to quadrant.
  const int n = static_cast<int>(quadrant.size());
  unsigned step = 0;
  const auto draw = [&](const Step& s, int sign_x, int sign_y) {
    // The step advances for points left out by the pattern too, or the gaps would never end.
    if (PatternBit(line_style_, step++)) {
      const int px1 = x + sign_x * s.dx;
      const int py1 = y + sign_y * s.dy;
      Plot(px1, py1, colour_);
      if (thickness_ == Thickness::kThick) {
        if (s.flat) {
          Plot(px1, py1 - 1, colour_);
          Plot(px1, py1 + 1, colour_);
        } else {
          Plot(px1 - 1, py1, colour_);
          Plot(px1 + 1, py1, colour_);
        }
      }
    }
  };
  // The loop bounds leave out points an earlier pass drew. With the 6 points of the 4 by 3 example
  // the passes visit 6, 5, 5 and 4 points, 20 in all.
  for (int k = n - 1; k >= 0; --k) draw(quadrant[k], 1, -1);  // east to north
  for (int k = 1; k < n; ++k) draw(quadrant[k], -1, -1);      // north to west
  for (int k = n - 2; k >= 0; --k) draw(quadrant[k], -1, 1);  // west to south
  for (int k = 1; k < n - 1; ++k) draw(quadrant[k], 1, 1);    // south to east
}

// --- Images ---

void Graphics::PutImage(int x, int y, std::span<const std::uint8_t> image, PutMode mode) {
  if (!Ready()) return;
  // The pointer overload takes the extent from the image itself and has no length to hold it
  // against, so the check must happen here.
  if (!ImageFits(image)) {
    result_ = kError;
    return;
  }
  PutImage(x, y, image.data(), mode);
}

std::size_t Graphics::ImageSize(int x1, int y1, int x2, int y2) const {
  // Both corners belong to the image and may come in either order: 10 to 17 and 17 to 10 are each
  // 8 wide.
  const long long width = std::abs(static_cast<long long>(x2) - x1) + 1;
  const long long height = std::abs(static_cast<long long>(y2) - y1) + 1;
  if (width > kLargestImageSide || height > kLargestImageSide) return 0;
  return ImageBytes(static_cast<int>(width), static_cast<int>(height));
}

void Graphics::GetImage(int x1, int y1, int x2, int y2, std::uint8_t* out) const {
  if (!Ready() || out == nullptr) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const long long width = static_cast<long long>(x2) - x1 + 1;
  const long long height = static_cast<long long>(y2) - y1 + 1;
  // Where ImageSize gives 0, out is left unwritten and no error is recorded.
  if (width > kLargestImageSide || height > kLargestImageSide) return;
  EncodeImage(canvas_, x1 + viewport_.x1, y1 + viewport_.y1, static_cast<int>(width),
              static_cast<int>(height), out);
}

// The caller must supply every byte the header's extent calls for. The image is cut to the visible
// part once; then each row is built in blocks of eight pixels and combined with the canvas a word
// at a time where the block fits on the row.
void Graphics::PutImage(int x, int y, const std::uint8_t* image, PutMode mode) {
  if (!Ready() || image == nullptr) return;
  const ImageExtent extent = ImageExtentOf(image);
  // The part of the image that lands on the screen (and in the viewport, when clipping).
  int left = x;
  int top = y;
  int right = static_cast<int>(std::min<long long>(static_cast<long long>(x) + extent.width - 1,
                                                   std::numeric_limits<int>::max()));
  int bottom = static_cast<int>(std::min<long long>(
      static_cast<long long>(y) + extent.height - 1, std::numeric_limits<int>::max()));
  if (!ClipToScreen(left, top, right, bottom)) return;
  const int origin_x = x + viewport_.x1;  // screen position of the image's column 0
  const int origin_y = y + viewport_.y1;
  // Each plane's row is rounded up to whole bytes: a width of 10 takes 2 bytes a plane, 8 for the
  // four planes.
  const std::size_t plane_bytes = static_cast<std::size_t>((extent.width + 7) / 8);
  const std::size_t row_bytes = kPlanes * plane_bytes;
  // The origin may lie off the screen. With origin_x = -3 and left = 0 the first column drawn is
  // 3.
  const int first_column = left - origin_x;
  const int last_column = right - origin_x;
  bool changed = false;
  for (int sy = top; sy <= bottom; ++sy) {
    const std::uint8_t* planes =
        image + kImageHeaderBytes + static_cast<std::size_t>(sy - origin_y) * row_bytes;
    std::uint8_t* row = canvas_.Pixels() + static_cast<std::size_t>(sy) * Canvas::kWidth;
    // Eight pixels at a time from the four plane bytes that hold them.
    for (int block = first_column / 8; block <= last_column / 8; ++block) {
      const auto b = static_cast<std::size_t>(block);
      // Plane 0 supplies bit 0 of each colour and plane 3 bit 3, so a pixel set in planes 0 and 2
      // gets colour 5. Spread bytes are 0 or 1, so the shifts never spill into the next pixel.
      const std::uint64_t colours = kSpread[planes[b]] | kSpread[planes[plane_bytes + b]] << 1 |
                              kSpread[planes[2 * plane_bytes + b]] << 2 |
                              kSpread[planes[3 * plane_bytes + b]] << 3;
      const int from = std::max(block * 8, first_column);
      const int to = std::min(block * 8 + 7, last_column);
      const int block_x = origin_x + block * 8;  // screen x of the block's first pixel
      // A block at column 636 would reach column 643, into the next row or past the canvas, so
      // such blocks go pixel by pixel below.
      if (block_x >= 0 && block_x + 8 <= Canvas::kWidth) {
        // All eight on the row: one word, masked to the pixels inside the clip.
        const int lo = from - block * 8;
        const int hi = to - block * 8;
        // For lo = 2 and hi = 5 the mask is 0x0000FFFFFFFF0000: bytes 2 to 5 are taken from the
        // image and the others keep the canvas's pixels.
        const std::uint64_t mask = (~std::uint64_t{0} >> (8 * (7 - hi))) &
                                   (~std::uint64_t{0} << (8 * lo));
        std::uint8_t* word_at = row + block_x;
        std::uint64_t current;
        std::memcpy(&current, word_at, sizeof current);
        // Under kXor, putting the same image at the same place twice restores the canvas.
        // Otherwise the image replaces what was there, colour 0 included.
        const std::uint64_t next = mode == PutMode::kXor ? current ^ (colours & mask)
                                                         : (current & ~mask) | (colours & mask);
        if (next != current) {
          std::memcpy(word_at, &next, sizeof next);
          changed = true;
        }
        continue;
      }
      std::uint8_t* target = row + origin_x + from;
      for (int column = from; column <= to; ++column, ++target) {
        const auto colour = static_cast<std::uint8_t>(colours >> (8 * (column - block * 8)));
        const auto next =
            static_cast<std::uint8_t>(mode == PutMode::kXor ? *target ^ colour : colour);
        if (next != *target) {
          *target = next;
          changed = true;
        }
      }
    }
  }
  if (changed) canvas_.Touch();
}

// The bar comes first because it also covers the edge pixels, where the border is then drawn. Both
// ends are inclusive, so x = 10 and width = 20 cover columns 10 to 30. The line style, fill style
// and colour stay set afterwards. A pattern that SetFillStyle refuses leaves the previous fill in
// use.
void DrawPanelBox(Graphics& graphics, int thickness, int pattern, int border_colour,
                  int fill_colour, int x, int y, int width, int height) {
  graphics.SetLineStyle(LineStyle::kSolid,
                        thickness == static_cast<int>(Thickness::kThick) ? Thickness::kThick
                                                                          : Thickness::kNormal);
  graphics.SetFillStyle(pattern, fill_colour);
  graphics.Bar(x, y, x + width, y + height);
  graphics.SetColor(border_colour);
  graphics.Rectangle(x, y, x + width, y + height);
}

}  // namespace orb::platform::gfx
