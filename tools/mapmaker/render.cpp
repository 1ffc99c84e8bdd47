/*
 * Paints maps and globe views pixel by pixel, then draws lines over them. For the filled areas
 * each pixel is turned back into a latitude and longitude and the land mask picks its colour;
 * graticule and coastline go the other way, from coordinates to pixels through the orbit
 * projections. The order of the passes matters, since later ones overwrite earlier ones and the
 * coast must end on top. Longitudes are held positive west, while the land mask, the polylines and
 * the globe projection take east, hence the sign changes.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map_layout.h"
#include "orbit/constants.h"
#include "orbit/numeric.h"
#include "platform/gfx/line_walk.h"

namespace orb::mapmaker {
namespace {

constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
constexpr double kSampleStepDeg = 0.5;  // graticule lines on the globe, drawn piecewise

// Both corners belong to the rectangle, so a clip from left to left + width spans width + 1
// columns.
struct Clip {
  int x1, y1, x2, y2;  // inclusive
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Does no clipping of its own: the end points may lie off the picture, and plot decides for each
// pixel whether it is set.
template <typename Plot>
void Line(int x1, int y1, int x2, int y2, Plot plot) {
  platform::gfx::WalkLine(x1, y1, x2, y2, [&](int x, int y, unsigned) { plot(x, y); });
}

// --- Mercator maps ---

struct MapGeometry {
  // Degrees positive west, so west is the larger number and west - east is a positive divisor;
  // scale is pixels per unit of Mercator ordinate.
  double west, east, south, scale;
  int base_x, base_y, area_width;  // the east edge's column, the south edge's row
};

MapGeometry GeometryOf(const orbit::ProjectionView& view) {
  return {view.west_edge_deg.ToDouble(),
          view.east_edge_deg.ToDouble(),
          view.south_edge_deg.ToDouble(),
          view.map_scale.ToDouble(),
          view.left + view.x_offset + view.area_width,
          view.top + view.y_offset + view.area_height,
          view.area_width};
}

// The pixel of a point as the map projection computes it, also off the map (for the part of a
// coast segment that leaves it).
void MapPixel(const orbit::ProjectionView& view, const MapGeometry& g, double lat_deg,
              double west_lon_deg, int& x, int& y) {
  // A result of (0, 0) counts as no pixel on the map; the same linear formulas are then applied
  // below without limits.
  std::int16_t px = 0, py = 0;
  orbit::MapProject(view, lat_deg, west_lon_deg, px, py);
  if (px != 0 || py != 0) {
    x = px;
    y = py;
    return;
  }
  // With edges -180 and 180 and an area 360 wide, west longitude 90 gives 1 * (-180 - 90) = -270,
  // so 270 columns left of the east edge.
  x = g.base_x + orbit::detail::RoundToInt32(g.area_width / (g.west - g.east) * (g.east - west_lon_deg));
  y = g.base_y - orbit::detail::RoundToInt32(
                     g.scale * (orbit::MercatorOrdinate(lat_deg) - orbit::MercatorOrdinate(g.south)));
}

}  // namespace

void DrawMap(platform::Canvas& canvas, const orbit::ProjectionView& view, const LandMask& land,
             const std::vector<Polyline>& coast) {
  const MapGeometry g = GeometryOf(view);
  const Clip frame{view.left, view.top, view.left + view.width, view.top + view.height};
  const Clip area{view.left + view.x_offset, view.top + view.y_offset, g.base_x, g.base_y};
  // Fills the whole frame first, so the margin between border and mapped area keeps the space
  // colour.
  for (int y = frame.y1; y <= frame.y2; ++y) {
    for (int x = frame.x1; x <= frame.x2; ++x) {
      const bool border = x == frame.x1 || x == frame.x2 || y == frame.y1 || y == frame.y2;
      canvas.SetPixel(x, y, border ? kFrameColour : kSpaceColour);
    }
  }
  const double ordinate_south = orbit::MercatorOrdinate(g.south);
  for (int y = area.y1; y <= area.y2; ++y) {
    // Inverse Mercator: rows above base_y add to the ordinate, and atan(sinh()) turns it into a
    // latitude. Ordinate 0 gives the equator, and about 0.881, whose sinh is 1, gives 45 degrees.
    const double ordinate = ordinate_south + (g.base_y - y) / g.scale;
    const double lat_deg = std::atan(std::sinh(ordinate)) * kDegreesPerRadian;
    for (int x = area.x1; x <= area.x2; ++x) {
      const double west_lon = g.east + (g.base_x - x) * (g.west - g.east) / g.area_width;
      canvas.SetPixel(x, y, land.IsLand(lat_deg, -west_lon) ? kLandColour : kSeaColour);
    }
  }
  // Graticule: meridians and parallels every 30 degrees that lie inside the edges.
  for (double lon = -180.0; lon <= 180.0; lon += kGraticuleStepDeg) {
    const double west_lon = -lon;
    // Strict comparisons: a meridian lying exactly on an edge is not drawn.
    if (!(g.east < west_lon && west_lon < g.west)) continue;
    int x = 0, y = 0;
    // Only the column is used; on a Mercator map it does not depend on latitude, so the equator
    // serves even when it is off the map.
    MapPixel(view, g, 0.0, west_lon, x, y);
    for (int row = area.y1; row <= area.y2; ++row) canvas.SetPixel(x, row, kGraticuleColour);
  }
  // Runs from -60 to 60; the poles have no finite Mercator ordinate.
  for (double lat = -90.0 + kGraticuleStepDeg; lat < 90.0; lat += kGraticuleStepDeg) {
    if (!(g.south < lat && lat < view.north_edge_deg.ToDouble())) continue;
    int x = 0, y = 0;
    MapPixel(view, g, lat, 0.0, x, y);
    for (int column = area.x1; column <= area.x2; ++column) canvas.SetPixel(column, y, kGraticuleColour);
  }
  // Coastline, segment by segment; a segment across the antimeridian is drawn with continuous
  // longitudes, and every segment also a turn either way so both map edges get their part.
  const auto plot = [&](int x, int y) {
    if (area.Contains(x, y)) canvas.SetPixel(x, y, kCoastColour);
  };
  for (const Polyline& line : coast) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      const double lat_low = std::min(line[i - 1].lat_deg, line[i].lat_deg);
      const double lat_high = std::max(line[i - 1].lat_deg, line[i].lat_deg);
      if (lat_high < g.south - 1.0 || lat_low > view.north_edge_deg.ToDouble() + 1.0) continue;
      const double west_a = -line[i - 1].lon_east_deg;
      double west_b = -line[i].lon_east_deg;
      // From west -179 to west 179 the difference is 358, so the second end becomes -181 and the
      // segment spans 2 degrees instead of crossing the map.
      if (west_b - west_a > 180.0) west_b -= 360.0;
      if (west_b - west_a < -180.0) west_b += 360.0;
      for (const double shift : {-360.0, 0.0, 360.0}) {
        const double wa = west_a + shift;
        const double wb = west_b + shift;
        if (std::max(wa, wb) < g.east - 1.0 || std::min(wa, wb) > g.west + 1.0) continue;
        int xa = 0, ya = 0, xb = 0, yb = 0;
        MapPixel(view, g, line[i - 1].lat_deg, wa, xa, ya);
        MapPixel(view, g, line[i].lat_deg, wb, xb, yb);
        Line(xa, ya, xb, yb, plot);
      }
    }
  }
}

void DrawGlobe(platform::Canvas& canvas, const views::GlobeParameters& globe,
               const LandMask& land, const std::vector<Polyline>& coast) {
  const ImageRect rect = GlobeImageRect(globe);
  // Here width and height count pixels, so the last column and row are one less than the sum.
  const Clip image{rect.left, rect.top, rect.left + rect.width - 1, rect.top + rect.height - 1};
  const double scale = globe.scale_km_per_px.ToDouble();
  const double radius_km = orbit::kEarthRadiusKm;
  const double central_deg = globe.central_longitude_deg;
  // Works in kilometres on the plane through the Earth's centre: across grows to the left, which
  // is west, and up is divided by the aspect because a pixel's two sides differ in scale.
  const auto on_disc = [&](int x, int y) {
    const double across = (globe.centre_x - x) * scale;
    const double up = (globe.centre_y - y) * scale / orbit::kGlobeAspect;
    return across * across + up * up <= radius_km * radius_km;
  };
  for (int y = image.y1; y <= image.y2; ++y) {
    for (int x = image.x1; x <= image.x2; ++x) {
      if (!on_disc(x, y)) {
        canvas.SetPixel(x, y, kSpaceColour);
        continue;
      }
      const double across = (globe.centre_x - x) * scale;
      const double up = (globe.centre_y - y) * scale / orbit::kGlobeAspect;
      // The third coordinate, towards the viewer, follows from the sphere; max() keeps a rounding
      // error at the limb from giving the root of a negative number.
      const double towards = std::sqrt(std::max(0.0, radius_km * radius_km - across * across - up * up));
      const double lat_deg = std::asin(std::clamp(up / radius_km, -1.0, 1.0)) * kDegreesPerRadian;
      // In the middle column across is 0 and the central longitude results; where across equals
      // towards, the point lies 45 degrees further west.
      const double west_lon = central_deg + std::atan2(across, towards) * kDegreesPerRadian;
      canvas.SetPixel(x, y, land.IsLand(lat_deg, -west_lon) ? kLandColour : kSeaColour);
    }
  }
  const orbit::ProjectionView view = GlobeView(globe);
  // A surface point's pixel, and whether it lies on the near half of the Earth.
  const auto project = [&](double lat_deg, double lon_east_deg, int& x, int& y) {
    std::int16_t px = 0, py = 0;
    bool visible = false;
    orbit::GlobeProject(view, lat_deg, lon_east_deg, radius_km, px, py, visible);
    x = px;
    y = py;
    // The product below is the cosine of the angle from the disc's centre: latitude 60 and d 60
    // degrees give 0.25, near; d 120 gives -0.25, far.
    const double d = (-lon_east_deg - central_deg) / kDegreesPerRadian;
    return std::cos(lat_deg / kDegreesPerRadian) * std::cos(d) >= 0.0;
  };
  // The returned plotter refers to locals of DrawGlobe and must not outlive the call.
  const auto plot_on_disc = [&](std::uint8_t colour) {
    return [&canvas, &on_disc, &image, colour](int x, int y) {
      if (image.Contains(x, y) && on_disc(x, y)) canvas.SetPixel(x, y, colour);
    };
  };
  const auto graticule = plot_on_disc(kGraticuleColour);
  const auto trace = [&](auto point_at, double from, double to) {
    int px = 0, py = 0;
    bool previous_near = false;
    for (double t = from; t <= to + 1e-9; t += kSampleStepDeg) {
      double lat = 0.0, lon = 0.0;
      point_at(t, lat, lon);
      int x = 0, y = 0;
      const bool near = project(lat, lon, x, y);
      // Joins only two successive near points, so no chord is drawn across the disc where a line
      // passes behind the limb.
      if (near && previous_near) Line(px, py, x, y, graticule);
      px = x;
      py = y;
      previous_near = near;
    }
  };
  // Stops before 180, which is the same meridian as -180.
  for (double lon = -180.0; lon < 180.0; lon += kGraticuleStepDeg) {
    trace([lon](double t, double& lat, double& l) { lat = t; l = lon; }, -90.0, 90.0);
  }
  for (double lat = -90.0 + kGraticuleStepDeg; lat < 90.0; lat += kGraticuleStepDeg) {
    trace([lat](double t, double& la, double& l) { la = lat; l = t; }, -180.0, 180.0);
  }
  // Coastline: segments on the near half, and every vertex the projection shows.
  const auto coast_plot = [&](int x, int y) {
    // Clipped to the image but not to the disc, unlike the graticule, so a coast pixel rounded
    // just past the limb stays.
    if (image.Contains(x, y)) canvas.SetPixel(x, y, kCoastColour);
  };
  for (const Polyline& line : coast) {
    int px = 0, py = 0;
    bool previous_near = false;
    for (const GeoPoint& p : line) {
      // Well behind the limb a point is never shown; the projection is spared there.
      const double d = (-p.lon_east_deg - central_deg) / kDegreesPerRadian;
      const double towards = std::cos(p.lat_deg / kDegreesPerRadian) * std::cos(d);
      // The margin, about 0.6 degrees past the limb, leaves borderline points to the projection's
      // own visible result.
      if (towards < -0.01) {
        previous_near = false;
        continue;
      }
      std::int16_t x = 0, y = 0;
      bool visible = false;
      orbit::GlobeProject(view, p.lat_deg, p.lon_east_deg, radius_km, x, y, visible);
      const bool near = towards >= 0.0;
      if (near && previous_near) Line(px, py, x, y, coast_plot);
      // Plots the vertex by itself, so it shows even when no segment reaches it.
      if (visible) coast_plot(x, y);
      px = x;
      py = y;
      previous_near = near;
    }
  }
}

}  // namespace orb::mapmaker
