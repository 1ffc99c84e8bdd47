#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "graphics/screen_pieces.h"
#include "orbit/constants.h"
#include "orbit/projection.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

constexpr int kFrameColour = 15;
constexpr int kStationColour = 14;
constexpr int kMapObserverColour = 15;
constexpr int kGlobeObserverColour = 2;
constexpr int kStationRadius = 2;

// Longitudes above 180 (positive west) are taken as longitude - 360.
double WestLongitude(double longitude_deg) {
  return longitude_deg > 180.0 ? longitude_deg - 360.0 : longitude_deg;
}

void PutBuffer(gfx::Graphics& g, const ImageBufferPair& pair, std::size_t i, int x, int y) {
  if (pair.whole[i]) g.PutImage(x, y, pair.buffers[i].data(), gfx::PutMode::kCopy);
}

void FrameView(gfx::Graphics& g, const ShownView& view) {
  g.SetLineStyle(gfx::LineStyle::kSolid, gfx::Thickness::kNormal);
  g.SetColor(kFrameColour);
  g.Rectangle(view.left, view.top, view.left + view.width, view.top + view.height);
}

// The station as a circle and every observer as a pixel, wherever they fall on the map.
void MarkMapPoints(core::Core& core, const ShownView& view, double latitude_deg,
                   double longitude_deg) {
  gfx::Graphics& g = core.platform.graphics;
  const orbit::ProjectionView projection = view.Projection();
  std::int16_t x = 0;
  std::int16_t y = 0;
  orbit::MapProject(projection, latitude_deg, WestLongitude(longitude_deg), x, y);
  if (x != 0 && y != 0) {
    g.SetColor(kStationColour);
    g.Circle(x, y, kStationRadius);
  }
  for (const core::ObserverRecord& observer : core.observers) {
    orbit::MapProject(projection, observer.latitude_deg, WestLongitude(observer.longitude_deg),
                      x, y);
    if (x != 0 && y != 0) g.PutPixel(x, y, kMapObserverColour);
  }
}

// A point on the Earth's surface as the globe shows it.
bool GlobePoint(const orbit::ProjectionView& projection, double latitude_deg,
                double longitude_deg, std::int16_t& x, std::int16_t& y) {
  bool visible = false;
  orbit::GlobeProject(projection, latitude_deg, -WestLongitude(longitude_deg),
                      orbit::kEarthRadiusKm, x, y, visible);
  return visible;
}

}  // namespace

void ShowSmallMap(core::Core& core, const GraphicsState& graphics, double latitude_deg,
                  double longitude_deg) {
  gfx::Graphics& g = core.platform.graphics;
  const ShownView& view = graphics.CurrentView;
  PutBuffer(g, graphics.ImageBuffers, 0, view.left, view.top);
  FrameView(g, view);
  MarkMapPoints(core, view, latitude_deg, longitude_deg);
}

void ShowLargeMap(core::Core& core, const GraphicsState& graphics, double latitude_deg,
                  double longitude_deg) {
  gfx::Graphics& g = core.platform.graphics;
  const ShownView& view = graphics.CurrentView;
  PutBuffer(g, graphics.ImageBuffers, 0, view.left, view.top);
  PutBuffer(g, graphics.ImageBuffers, 1, view.left, view.top + view.height / 2);
  FrameView(g, view);
  MarkMapPoints(core, view, latitude_deg, longitude_deg);
}

void ShowGlobe(core::Core& core, const GraphicsState& graphics, double latitude_deg,
               double longitude_deg) {
  gfx::Graphics& g = core.platform.graphics;
  const ShownView& view = graphics.CurrentView;
  DrawPanelBox(g, 3, gfx::kSolidFill, kFrameColour, 0, view.left, view.top, view.width,
               view.height);
  PutBuffer(g, graphics.ImageBuffers, 0, view.image_left, view.image_top);
  FrameView(g, view);
  const orbit::ProjectionView projection = view.Projection();
  std::int16_t x = 0;
  std::int16_t y = 0;
  if (GlobePoint(projection, latitude_deg, longitude_deg, x, y)) {
    g.SetColor(kStationColour);
    g.Circle(x, y, kStationRadius);
  }
  for (const core::ObserverRecord& observer : core.observers) {
    if (GlobePoint(projection, observer.latitude_deg, observer.longitude_deg, x, y)) {
      g.PutPixel(x, y, kGlobeObserverColour);
    }
  }
}

}  // namespace orb::graphics
