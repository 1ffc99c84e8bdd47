#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/screen_pieces.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

// Where a digit is drawn to be captured, and the 7 x 9 rectangle that holds it.
constexpr int kDigitX = 20, kDigitY = 20;
constexpr int kMarkerLeft = 18, kMarkerTop = 20, kMarkerRight = 24, kMarkerBottom = 28;
constexpr int kMarkerColour = 6;  // brown
// Where the digit is drawn again at twice the size, for --marker-scale=2.
constexpr int kLargeLeft = 40, kLargeTop = 20;

// The marker's 7 x 9 digit standing at (kMarkerLeft, kMarkerTop), each pixel drawn as two by two
// at (kLargeLeft, kLargeTop) and captured there, then taken off again.
std::vector<std::uint8_t> CaptureDoubled(gfx::Graphics& g) {
  const platform::Canvas& canvas = g.GetCanvas();
  for (int row = 0; row < kMarkerHeight; ++row) {
    for (int column = 0; column < kMarkerWidth; ++column) {
      const int colour = canvas.Pixel(kMarkerLeft + column, kMarkerTop + row);
      for (int d = 0; d < 4; ++d) {
        g.PutPixel(kLargeLeft + 2 * column + d % 2, kLargeTop + 2 * row + d / 2, colour);
      }
    }
  }
  const int right = kLargeLeft + 2 * kMarkerWidth - 1;
  const int bottom = kLargeTop + 2 * kMarkerHeight - 1;
  std::vector<std::uint8_t> image(g.ImageSize(kLargeLeft, kLargeTop, right, bottom), 0);
  g.GetImage(kLargeLeft, kLargeTop, right, bottom, image.data());
  g.PutImage(kLargeLeft, kLargeTop, image.data(), gfx::PutMode::kXor);
  return image;
}

}  // namespace

void InitGraphics(platform::Platform& platform) {
  gfx::Graphics& g = platform.graphics;
  // Every linked-in driver and font is made known first; one that is refused leaves the
  // interface uninitialised, and the next drawing call reports it.
  if (g.RegisterDriver(gfx::Driver::kEgaVga) < 0) return;
  if (g.RegisterDriver(gfx::Driver::kHercules) < 0) return;
  for (const gfx::Font font :
       {gfx::Font::kGothic, gfx::Font::kSansSerif, gfx::Font::kSmall, gfx::Font::kTriplex}) {
    if (g.RegisterFont(font) < 0) return;
  }
  g.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  const int result = g.GraphResult();
  if (result != gfx::kOk) {
    platform.screen.WriteLn(std::string("Graphics initialization error: ")
                                .append(gfx::ErrorMessage(result)));
  }
}

void CreateSatelliteMarkers(gfx::Graphics& g, GraphicsState& state) {
  g.ClearDevice();
  g.SetTextJustify(gfx::HorizontalJustify::kLeft, gfx::VerticalJustify::kTop);
  g.SetTextStyle(gfx::Font::kSmall, gfx::Direction::kHorizontal, 4);
  g.SetColor(kMarkerColour);
  for (int slot = 1; slot <= 8; ++slot) {
    SatelliteMarker& marker = state.SatelliteMarkers[static_cast<std::size_t>(slot - 1)];
    g.OutTextXY(kDigitX, kDigitY, std::to_string(slot));
    marker.image.assign(g.ImageSize(kMarkerLeft, kMarkerTop, kMarkerRight, kMarkerBottom), 0);
    g.GetImage(kMarkerLeft, kMarkerTop, kMarkerRight, kMarkerBottom, marker.image.data());
    std::vector<std::uint8_t> doubled;
    if (state.MarkerScale == 2) doubled = CaptureDoubled(g);
    // Exclusive-or with itself takes the digit off the screen again.
    g.PutImage(kMarkerLeft, kMarkerTop, marker.image.data(), gfx::PutMode::kXor);
    if (!doubled.empty()) marker.image = std::move(doubled);
    marker.visible = false;
    marker.map_x = marker.map_y = 0;
    marker.chart_x = marker.chart_y = 0;
  }
}

}  // namespace orb::graphics
