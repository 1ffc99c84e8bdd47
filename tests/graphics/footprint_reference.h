// The footprint circle computed here another way than the program does (the spherical
// destination formula, projected without rounding as the map and globe projections define it),
// and the check that a set of pixels follows it: every pixel within one pixel of the circle,
// and every point of the circle on the picture within one pixel of a pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "graphics/footprints.h"
#include "orbit/constants.h"
#include "orbit/projection.h"

namespace orb::testing {

// The circle's points that the picture shows (strictly inside the map's edges, or on the
// globe's near half strictly inside its frame), continuous screen coordinates.
inline std::vector<std::pair<double, double>> ReferenceCircle(const orbit::ProjectionView& v,
                                                              graphics::FootprintSurface surface,
                                                              double lat, double lon,
                                                              double psi) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kRad = kPi / 180.0;
  constexpr double kR = orbit::kEarthRadiusKm;
  std::vector<std::pair<double, double>> points;
  const double phi1 = lat * kRad, lambda1 = -lon * kRad;
  constexpr int kSamples = 200000;
  for (int k = 0; k < kSamples; ++k) {
    const double theta = 2 * kPi * k / kSamples;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(psi) +
                                  std::cos(phi1) * std::sin(psi) * std::cos(theta));
    const double lambda2 =
        lambda1 + std::atan2(std::sin(theta) * std::sin(psi) * std::cos(phi1),
                             std::cos(psi) - std::sin(phi1) * std::sin(phi2));
    const double west = std::remainder(-lambda2 / kRad, 360.0);  // -180..180
    const double lat2 = phi2 / kRad;
    if (surface == graphics::FootprintSurface::kMap) {
      const double w = v.west_edge_deg.ToDouble(), e = v.east_edge_deg.ToDouble();
      const double n = v.north_edge_deg.ToDouble(), s = v.south_edge_deg.ToDouble();
      if (!(s < lat2 && lat2 < n && e < west && west < w)) continue;
      const double u = v.left + v.x_offset + v.area_width + v.area_width / (w - e) * (e - west);
      const double y = v.top + v.y_offset + v.area_height -
                       v.map_scale.ToDouble() *
                           (orbit::MercatorOrdinate(lat2) - orbit::MercatorOrdinate(s));
      points.emplace_back(u, y);
    } else {
      const double d = std::remainder(west - v.central_longitude_deg, 360.0) * kRad;
      const double rho = kR * std::cos(phi2);
      if (rho * std::cos(d) < 0) continue;
      const double scale = v.globe_scale_km_per_px.ToDouble();
      const double u = v.centre_x - rho * std::sin(d) / scale;
      const double y = v.centre_y - orbit::kGlobeAspect * kR * std::sin(phi2) / scale;
      if (!(v.left < u && u < v.left + v.width && v.top < y && y < v.top + v.height)) continue;
      points.emplace_back(u, y);
    }
  }
  return points;
}

// The pixels follow the circle of central angle psi around (lat, west lon) within one pixel,
// both ways. Points next to the picture's edges are not asked for a pixel: a point strictly
// inside may round onto the edge, where none is drawn.
inline void ExpectOnProjectedCircle(const std::vector<graphics::FootprintPixel>& pixels,
                                    const orbit::ProjectionView& v,
                                    graphics::FootprintSurface surface, double lat, double lon,
                                    double psi) {
  const auto ref = ReferenceCircle(v, surface, lat, lon, psi);
  ASSERT_FALSE(ref.empty()) << "the circle is not on the picture";
  std::map<std::pair<int, int>, std::vector<std::pair<double, double>>> cells;
  for (const auto& [u, y] : ref) {
    cells[{static_cast<int>(std::floor(u)), static_cast<int>(std::floor(y))}].emplace_back(u, y);
  }
  int far = 0;
  for (const graphics::FootprintPixel& p : pixels) {
    double nearest = 1e9;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        const auto it = cells.find({p.x + dx, p.y + dy});
        if (it == cells.end()) continue;
        for (const auto& [u, y] : it->second) {
          nearest = std::min(nearest, std::hypot(u - p.x, y - p.y));
        }
      }
    }
    if (nearest > 1.0 && ++far <= 5) {
      ADD_FAILURE() << "pixel (" << p.x << ", " << p.y << ") is " << nearest
                    << " px from the circle";
    }
  }
  EXPECT_EQ(far, 0) << "pixels off the circle";

  int x_low = 0, x_high = 0, y_low = 0, y_high = 0;
  if (surface == graphics::FootprintSurface::kMap) {
    x_low = v.left + v.x_offset + 1, x_high = v.left + v.x_offset + v.area_width - 1;
    y_high = v.top + v.y_offset + v.area_height - 1;
    y_low = y_high - v.area_height + 2;
  } else {
    x_low = v.left + 2, x_high = v.left + v.width - 2;
    y_low = v.top + 2, y_high = v.top + v.height - 2;
  }
  const std::set<graphics::FootprintPixel> drawn(pixels.begin(), pixels.end());
  int missed = 0;
  for (const auto& [u, y] : ref) {
    if (u < x_low || u > x_high || y < y_low || y > y_high) continue;
    bool near = false;
    for (int dy = -1; dy <= 1 && !near; ++dy) {
      for (int dx = -1; dx <= 1 && !near; ++dx) {
        const int px = static_cast<int>(std::lround(u)) + dx;
        const int py = static_cast<int>(std::lround(y)) + dy;
        near = drawn.contains({static_cast<std::int16_t>(px), static_cast<std::int16_t>(py)}) &&
               std::hypot(u - px, y - py) <= 1.0;
      }
    }
    if (!near && ++missed <= 5) ADD_FAILURE() << "no pixel near (" << u << ", " << y << ")";
  }
  EXPECT_EQ(missed, 0) << "points of the circle without a pixel";
}

}  // namespace orb::testing
