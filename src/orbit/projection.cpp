/*
 * Turns places on or above the Earth into 16-bit screen pixels by two separate routes. MapProject
 * scales longitude linearly and latitude through MercatorOrdinate, measuring from the map's east
 * and south edges. GlobeProject turns the point to the central meridian, drops the depth to get
 * the pixel, and uses that depth to decide whether the point is seen. Nothing is kept between
 * calls.
 */
#include "orbit/projection.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/numeric.h"
#include "orbit/tangent.h"

namespace orb::orbit {
namespace {

// The program's 16-bit integer arithmetic: results keep their low 16 bits.
std::int16_t Wrap16(std::int64_t value) { return static_cast<std::int16_t>(value); }

// Compares as unsigned, so a pixel of -1 reads as 65535 and falls outside a frame from 0 to 480.
bool InsideOpen(std::int16_t low, std::int16_t value, std::int16_t high) {
  const auto u = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
  return u(low) < u(value) && u(value) < u(high);
}

}  // namespace

double MercatorOrdinate(double latitude_deg) {
  double angle_deg = kMercatorBaseDeg + std::fabs(latitude_deg / 2.0);
  // The limit keeps the tangent finite at the poles. Latitude 60 gives 75 deg and an ordinate of
  // about 1.317, and -60 gives -1.317.
  if (angle_deg >= kMercatorMaxAngleDeg) angle_deg = kMercatorMaxAngleDeg;
  const double m = std::log(static_cast<double>(Tangent(angle_deg * RadiansPerDegree)));
  return latitude_deg >= 0.0 ? m : -m;
}

void MapProject(const ProjectionView& view, double latitude_deg, double west_longitude_deg,
                std::int16_t& x, std::int16_t& y) {
  const double west = view.west_edge_deg.ToDouble();
  const double east = view.east_edge_deg.ToDouble();
  const double north = view.north_edge_deg.ToDouble();
  const double south = view.south_edge_deg.ToDouble();
  // Passing this test implies east < west, so the division below is never by zero; the negated
  // form also turns NaN away.
  if (!(south < latitude_deg && latitude_deg < north && east < west_longitude_deg &&
        west_longitude_deg < west)) {
    x = 0;
    y = 0;
    return;
  }
  // Never positive: with area_width 360 and edges 0 and 180, longitude 90 gives -180, counted from
  // the right edge.
  const std::int32_t dx = detail::RoundToInt32(view.area_width / (west - east) * (east - west_longitude_deg));
  const std::int32_t dy = detail::RoundToInt32(
      static_cast<double>(view.map_scale) * (MercatorOrdinate(latitude_deg) - MercatorOrdinate(south)));
  x = Wrap16(std::int64_t{Wrap16(view.left + view.x_offset + view.area_width)} + dx);
  y = Wrap16(std::int64_t{Wrap16(view.top + view.y_offset + view.area_height)} - dy);
}

void GlobeProject(const ProjectionView& view, double latitude_deg, double east_longitude_deg,
                  double r_km, std::int16_t& x, std::int16_t& y, bool& visible) {
  float d = static_cast<float>(-east_longitude_deg - view.central_longitude_deg);
  // Takes the short way round: 170 W seen from a centre at 170 E gives 340, then -20, so it is
  // drawn right of the centre.
  if (d < -180.0F) d += 360.0F;
  if (d > 180.0F) d -= 360.0F;
  d = static_cast<float>(d * RadiansPerDegree);
  const auto lat = static_cast<float>(latitude_deg * RadiansPerDegree);
  const auto r = static_cast<float>(r_km);
  const float rho = std::fabs(r * std::cos(lat));
  const float across = rho * std::sin(d);
  const float up = r * std::sin(lat);
  const float towards_viewer = rho * std::cos(d);
  const float q = std::sqrt(across * across + up * up);
  const double scale = view.globe_scale_km_per_px.ToDouble();
  x = Wrap16(std::int64_t{view.centre_x} - detail::RoundToInt32(across / scale));
  y = Wrap16(std::int64_t{view.centre_y} - detail::RoundToInt32(kGlobeAspect * up / scale));
  // A point behind the Earth still shows when its distance q from the disc's centre exceeds the
  // Earth's radius.
  visible = (towards_viewer >= 0.0F || q > kEarthRadiusKm) &&
            InsideOpen(view.top, y, Wrap16(view.top + view.height)) &&
            InsideOpen(view.left, x, Wrap16(view.left + view.width));
}

}  // namespace orb::orbit
