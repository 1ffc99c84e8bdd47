// Footprints on the maps and globes: the circle of the Earth's surface from which a satellite is
// seen at the observer's minimum elevation or higher, drawn with exclusive-or over the picture
// (as the markers are), so that taking it away gives back the picture pixel for pixel.
//
// The circle is made of points of the sphere, projected as the picture projects (Mercator maps:
// the circle is not round there; globe views: only the visible hemisphere), sampled until
// neighbouring points lie less than a pixel apart, and each of its pixels is put once.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/track_panels.h"
#include "orbit/projection.h"
#include "platform/gfx/graphics.h"

namespace orb::graphics {

// The colour the footprint's pixels are exclusive-ored with. On the map directory's pictures sea
// (blue, 1) turns light red and land (brown, 6) light cyan; both stand out from the markers
// (brown digits), the station (yellow) and the ground tracks (black).
inline constexpr int kFootprintXor = 13;

// What the picture on show is.
enum class FootprintSurface { kMap, kGlobe };

// The Earth central angle (radians) from the sub-satellite point to the edge of the footprint of
// a satellite at altitude_km for the minimum elevation: arccos(R cos e / (R + h)) - e. 0 when
// there is no circle (the satellite is not above the surface), at most just under pi.
double FootprintCentralAngle(double altitude_km, double minimum_elevation_rad);

struct SurfacePoint {
  double latitude_deg = 0.0;
  double west_longitude_deg = 0.0;  // -180..180, positive west
};
// The point of the circle of central angle psi around the sub-satellite point that lies in the
// direction azimuth_rad (clockwise from north) from it.
SurfacePoint FootprintPoint(double latitude_deg, double west_longitude_deg, double psi_rad,
                            double azimuth_rad);

// A screen pixel.
struct FootprintPixel {
  std::int16_t x = 0, y = 0;
  bool operator==(const FootprintPixel&) const = default;
  auto operator<=>(const FootprintPixel& other) const {
    return y != other.y ? y <=> other.y : x <=> other.x;
  }
};

// The pixels of the footprint of central angle psi around the sub-satellite point on the
// picture the view describes, each once, sorted. Maps: inside the mapped area (where a map
// point can land); the curve breaks where it crosses the edges of the map, the date line among
// them. Globes: on the visible hemisphere and strictly inside the frame.
std::vector<FootprintPixel> FootprintPixels(const orbit::ProjectionView& view,
                                            FootprintSurface surface, double latitude_deg,
                                            double west_longitude_deg, double psi_rad);

// Off -> the selected satellite's -> every tracked satellite's -> off.
enum class FootprintMode { kOff, kSelected, kAll };
FootprintMode NextFootprintMode(FootprintMode mode);

// What the footprints of a step are drawn for.
struct FootprintScene {
  const orbit::ProjectionView& view;
  FootprintSurface surface = FootprintSurface::kMap;
  bool picture = true;  // a picture is on show (none: nothing is drawn)
  const SlotRecords& slots;
  const SlotObservations& observations;
  double minimum_elevation_rad = 0.0;
  int selected_slot = 1;
};

// The footprints standing on the screen, one per slot.
class Footprints {
 public:
  FootprintMode Mode() const { return mode_; }
  void SetMode(FootprintMode mode) { mode_ = mode; }

  // Takes every footprint off the screen (exclusive-or again with the pixels it was drawn
  // with): the screen is as it was before they were drawn. Picture pixels drawn over them in
  // the meantime would come out wrong, so the track removes them before it draws tracks.
  void Erase(platform::gfx::Graphics& graphics);
  // Erase, then draws the footprints the mode asks for.
  void Draw(platform::gfx::Graphics& graphics, const FootprintScene& scene);
  // The picture under the footprints was drawn anew: none stands on it any more.
  void Forget();
  // Whether any footprint is on the screen.
  bool Shown() const;

 private:
  struct Drawn {
    std::vector<FootprintPixel> pixels;  // on the screen now
    bool shown = false;
    // What the pixels were computed from, to reuse them while nothing changes.
    bool computed = false;
    double latitude_deg = 0, west_longitude_deg = 0, psi_rad = 0;
    orbit::ProjectionView view{};
    FootprintSurface surface = FootprintSurface::kMap;
  };
  FootprintMode mode_ = FootprintMode::kOff;
  std::array<Drawn, 8> slots_{};
};

}  // namespace orb::graphics
