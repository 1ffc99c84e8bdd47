/*
 * Chooses the map or globe view that suits a ground point and decides whether it should replace
 * the one on show. The two Auto functions turn the point into degrees, with longitude positive
 * west, ask BestMapFor or GlobeFor for a number, and compare it with the current view. They change
 * no state; the caller stores the number and does the loading.
 */
#include "graphics/view_selection.h"

#include <cmath>

#include "observation/observation.h"
#include "orbit/propagation.h"

namespace orb::graphics {
namespace {

// Angular distance of two longitudes as the views compare them.
double LongitudeDistance(double a_deg, double b_deg) {
  double d = std::fabs(a_deg - b_deg);
  // Takes the shorter way round: 170 and -170 differ by 340, which becomes 20.
  if (d > 180.0) d = 360.0 - d;
  return d;
}

}  // namespace

int BestMapFor(const MapTable& small_maps, double latitude_deg, double west_longitude_deg) {
  const double lat = latitude_deg;
  const double lon = west_longitude_deg;
  // This is the score of a map corner, 0.5 * 0.5, so a point exactly on a corner does not select
  // that map.
  double best = 0.25;
  int result = 0;
  for (int n = 1; n < kMapCount; ++n) {
    const MapParameters& map = small_maps[static_cast<std::size_t>(n)];
    if (map.name.empty()) continue;
    const double west = map.west_deg.ToDouble();
    const double east = map.east_deg.ToDouble();
    const double north = map.north_deg.ToDouble();
    const double south = map.south_deg.ToDouble();
    // For a map from 100 west to 20 and from 60 north to 20, a point at longitude 80, latitude 30
    // gives u = 0.25 and v = 0.75, so du and dv are both 0.25 and the score is 0.0625.
    const double u = (west - lon) / (west - east);
    const double du = lon > west || lon < east ? 1e9 : std::fabs(u - 0.5);
    const double v = (north - lat) / (north - south);
    const double dv = lat > north || lat < south ? 1e9 : std::fabs(v - 0.5);
    const double score = du * dv;
    if (score < best) {
      best = score;
      result = n;
    }
  }
  return result;
}

int GlobeFor(const GlobeTable& set, double west_longitude_deg) {
  int result = 0;
  for (int n = 1; n < kGlobeCount; ++n) {
    const GlobeParameters& globe = set[static_cast<std::size_t>(n)];
    if (globe.name.empty()) continue;
    if (LongitudeDistance(west_longitude_deg, globe.central_longitude_deg) <= 90.0) result = n;
  }
  return result;
}

AutoChoice AutoMapChoice(const MapTable& small_maps, const orbit::ProjectionView& view,
                         int shown_map, const orbit::GroundPoint& point) {
  const double lon = observation::WestLongitudeDeg(point.longitude_rad.ToDouble());
  const double lat = observation::Degrees(point.latitude_rad.ToDouble());
  const bool inside = view.east_edge_deg.ToDouble() < lon && lon < view.west_edge_deg.ToDouble() &&
                      view.south_edge_deg.ToDouble() < lat && lat < view.north_edge_deg.ToDouble();
  AutoChoice choice;
  choice.wanted = BestMapFor(small_maps, lat, lon);
  // With map 3 on show and 5 wanted, nothing loads while the point is inside map 3; once it
  // leaves, 5 loads. Map 0 gives way even with the point inside, unless 0 is also the wanted
  // number.
  choice.load = !((inside && shown_map != 0) || shown_map == choice.wanted);
  return choice;
}

AutoChoice AutoGlobeChoice(const GlobeTable& set, const orbit::ProjectionView& view,
                           int shown_globe, const orbit::GroundPoint& point) {
  const double lon = observation::WestLongitudeDeg(point.longitude_rad.ToDouble());
  // Uses the same 90 degree limit as GlobeFor, so a view chosen there also counts as near here.
  const bool near = LongitudeDistance(lon, view.central_longitude_deg) <= 90.0;
  AutoChoice choice;
  choice.wanted = GlobeFor(set, lon);
  choice.load = !((near && shown_globe != 0) || shown_globe == choice.wanted);
  return choice;
}

}  // namespace orb::graphics
