/*
 * Paints the globe picture from the bottom up: a framed box, the stored image, the view's frame,
 * then the station's circle and a dot for each observer record, so that the marks lie over the
 * image. The marks all go through one projection of the current view, and a place on the far side
 * of the globe leaves none.
 */
#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "graphics/picture_drawing.h"
#include "graphics/screen_pieces.h"
#include "orbit/constants.h"
#include "orbit/projection.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;
using namespace picture;

// A point on the Earth's surface as the globe shows it.
bool GlobePoint(const orbit::ProjectionView& projection, double latitude_deg, double longitude_deg,
                std::int16_t& x, std::int16_t& y) {
  // The result tells whether the point faces the viewer; the callers use x and y only when it is
  // true.
  bool visible = false;
  orbit::GlobeProject(projection, latitude_deg, -WestLongitude(longitude_deg),
                      orbit::kEarthRadiusKm, x, y, visible);
  return visible;
}

}  // namespace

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
  // The dots follow the circle, so an observer at the station's own place still shows inside it.
  for (const core::ObserverRecord& observer : core.observers) {
    if (GlobePoint(projection, observer.latitude_deg.ToDouble(), observer.longitude_deg.ToDouble(),
                   x, y)) {
      g.PutPixel(x, y, kGlobeObserverColour);
    }
  }
}

}  // namespace orb::graphics
