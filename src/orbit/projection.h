// Points of the Earth (or of space above it) as screen pixels of the picture on show: Mercator
// maps and orthographic globe views.
#pragma once

#include <cstdint>

#include "orbit/real6.h"

namespace orb::orbit {

// The fields of the current view that the projections read, as the map and globe parameter
// files hold them.
struct ProjectionView {
  // Map and globe: screen position of the image (maps) or of the frame (globes).
  std::int16_t top = 0;
  std::int16_t left = 0;
  // Globe frame size.
  std::int16_t width = 0;
  std::int16_t height = 0;
  // Map: the mapped area inside the image, pixels.
  std::int16_t x_offset = 0;
  std::int16_t y_offset = 0;
  std::int16_t area_width = 0;
  std::int16_t area_height = 0;
  // Map edges, degrees; longitudes positive west, east < west.
  Real6 west_edge_deg = 0.0;
  Real6 east_edge_deg = 0.0;
  Real6 north_edge_deg = 0.0;
  Real6 south_edge_deg = 0.0;
  Real6 map_scale = 0.0;  // pixels per 1.0 of the Mercator ordinate
  // Globe: screen position of the Earth's centre, central meridian, kilometres per pixel.
  std::int16_t centre_x = 0;
  std::int16_t centre_y = 0;
  float central_longitude_deg = 0.0F;  // positive west
  Real6 globe_scale_km_per_px = 1.0;
};

// ln tan(45 deg + |latitude| / 2), the angle limited to 89.999999 deg; negative in the south.
double MercatorOrdinate(double latitude_deg);

// The map pixel of a point (west longitude already in -180..180), or (0, 0) when the point is
// not strictly inside the map's edges.
void MapProject(const ProjectionView& view, double latitude_deg, double west_longitude_deg,
                std::int16_t& x, std::int16_t& y);

// The globe pixel of a point at r_km from the Earth's centre (east longitude = -west), and
// whether it is seen: on the near half or outside the Earth's disc, and strictly inside the frame.
void GlobeProject(const ProjectionView& view, double latitude_deg, double east_longitude_deg,
                  double r_km, std::int16_t& x, std::int16_t& y, bool& visible);

}  // namespace orb::orbit
