/*
 * Puts a stored map picture on the screen, frames it, then plots the station and the observers
 * over it. Position and size come from the current view, and the points are projected through that
 * same view, so picture and points agree only while the buffers hold the picture that the view
 * describes.
 */
#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "graphics/picture_drawing.h"
#include "orbit/projection.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;
using namespace picture;

// The station as a circle and every observer as a pixel, wherever they fall on the map.
void MarkMapPoints(core::Core& core, const ShownView& view, double latitude_deg,
                   double longitude_deg) {
  gfx::Graphics& g = core.platform.graphics;
  const orbit::ProjectionView projection = view.Projection();
  std::int16_t x = 0;
  std::int16_t y = 0;
  orbit::MapProject(projection, latitude_deg, WestLongitude(longitude_deg), x, y);
  // A zero in either coordinate counts as off the map, so such a point is left out. The loop below
  // reuses x and y under the same rule.
  if (x != 0 && y != 0) {
    g.SetColor(kStationColour);
    g.Circle(x, y, kStationRadius);
  }
  for (const core::ObserverRecord& observer : core.observers) {
    orbit::MapProject(projection, observer.latitude_deg.ToDouble(),
                      WestLongitude(observer.longitude_deg.ToDouble()), x, y);
    if (x != 0 && y != 0) g.PutPixel(x, y, kMapObserverColour);
  }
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
  // The second buffer holds the lower half, so it starts half the view's height further down.
  // Frame and points follow both halves, so neither picture is put over them.
  PutBuffer(g, graphics.ImageBuffers, 1, view.left, view.top + view.height / 2);
  FrameView(g, view);
  MarkMapPoints(core, view, latitude_deg, longitude_deg);
}

}  // namespace orb::graphics
