#include "graphics/footprints.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/numeric.h"
#include "platform/gfx/line_walk.h"

namespace orb::graphics {
namespace {

namespace gfx = platform::gfx;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegrees = 180.0 / kPi;
constexpr double kRadians = kPi / 180.0;
// The circle starts as this many equal pieces of azimuth; a piece is halved until its ends lie
// within kStepPx of each other across and down (so their pixels touch), at most kMaxDepth times.
constexpr int kStartPieces = 128;
constexpr int kMaxDepth = 20;
constexpr double kStepPx = 0.8;

struct Vector {
  double x = 0, y = 0, z = 0;
};

Vector operator*(double k, const Vector& v) { return {k * v.x, k * v.y, k * v.z}; }
Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The circle in Earth-fixed axes (x towards latitude 0 east longitude 0, y towards east
// longitude 90, z north): centre c, and the north and east directions at c.
struct Circle {
  Vector centre, north, east;
  double cos_psi = 1, sin_psi = 0;

  Circle(double latitude_deg, double west_longitude_deg, double psi_rad)
      : cos_psi(std::cos(psi_rad)), sin_psi(std::sin(psi_rad)) {
    const double phi = latitude_deg * kRadians;
    const double lambda = -west_longitude_deg * kRadians;  // east
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double cl = std::cos(lambda), sl = std::sin(lambda);
    centre = {cp * cl, cp * sl, sp};
    north = {-sp * cl, -sp * sl, cp};
    east = {-sl, cl, 0.0};
  }
  Vector At(double azimuth_rad) const {
    return cos_psi * centre +
           sin_psi * (std::cos(azimuth_rad) * north + std::sin(azimuth_rad) * east);
  }
};

SurfacePoint Geographic(const Vector& p) {
  SurfacePoint s;
  s.latitude_deg = std::asin(std::clamp(p.z, -1.0, 1.0)) * kDegrees;
  s.west_longitude_deg = -std::atan2(p.y, p.x) * kDegrees;
  return s;
}

// One point of the circle on the screen: where it falls (continuous), its pixel, and what tells
// pieces of the curve apart: its longitude unwrapped around the map's centre (a jump of more
// than 180 degrees crosses the map's far meridian), or whether it lies on the near half of a
// globe.
struct Sample {
  double azimuth = 0;
  double u = 0, v = 0;
  int px = 0, py = 0;
  double longitude = 0;
  bool hidden = false;
};

// The picture's projection of circle points, the same arithmetic as MapProject and
// GlobeProject, without their rounding for u, v and with it for the pixel.
class Projector {
 public:
  Projector(const orbit::ProjectionView& view, FootprintSurface surface, const Circle& circle)
      : view_(view), globe_(surface == FootprintSurface::kGlobe), circle_(circle) {
    if (globe_) {
      const double c = static_cast<double>(view.central_longitude_deg) * kRadians;
      cos_c_ = std::cos(c);
      sin_c_ = std::sin(c);
      scale_ = view.globe_scale_km_per_px.ToDouble();
      // Strictly inside the frame.
      x0_ = view.left + 1;
      x1_ = view.left + view.width - 1;
      y0_ = view.top + 1;
      y1_ = view.top + view.height - 1;
    } else {
      west_ = view.west_edge_deg.ToDouble();
      east_ = view.east_edge_deg.ToDouble();
      centre_ = (west_ + east_) / 2.0;
      south_m_ = orbit::MercatorOrdinate(view.south_edge_deg.ToDouble());
      scale_ = view.map_scale.ToDouble();
      base_x_ = view.left + view.x_offset + view.area_width;
      base_y_ = view.top + view.y_offset + view.area_height;
      // Where a point strictly inside the edges can land: from the west edge's column to the
      // east edge's, from the north edge's row to the south edge's.
      x0_ = view.left + view.x_offset;
      x1_ = base_x_;
      y1_ = base_y_;
      y0_ = base_y_ - orbit::detail::RoundToInt32(
                          scale_ * (orbit::MercatorOrdinate(view.north_edge_deg.ToDouble()) -
                                    south_m_));
    }
  }

  Sample At(double azimuth) const {
    Sample s;
    s.azimuth = azimuth;
    const Vector p = circle_.At(azimuth);
    if (globe_) {
      // Across the picture, towards the viewer, up: the globe projection's X, Y, Z.
      const double r = orbit::kEarthRadiusKm;
      const double across = r * (-p.y * cos_c_ - p.x * sin_c_);
      const double towards = r * (p.x * cos_c_ - p.y * sin_c_);
      const double up = r * p.z;
      const double dx = across / scale_;
      const double dy = orbit::kGlobeAspect * up / scale_;
      s.u = view_.centre_x - dx;
      s.v = view_.centre_y - dy;
      s.px = view_.centre_x - orbit::detail::RoundToInt32(dx);
      s.py = view_.centre_y - orbit::detail::RoundToInt32(dy);
      s.hidden = towards < 0.0;
      return s;
    }
    const SurfacePoint g = Geographic(p);
    double lambda = g.west_longitude_deg;
    while (lambda > centre_ + 180.0) lambda -= 360.0;
    while (lambda <= centre_ - 180.0) lambda += 360.0;
    s.longitude = lambda;
    const double dx = view_.area_width / (west_ - east_) * (east_ - lambda);
    const double dy = scale_ * (orbit::MercatorOrdinate(g.latitude_deg) - south_m_);
    s.u = base_x_ + dx;
    s.v = base_y_ - dy;
    s.px = base_x_ + orbit::detail::RoundToInt32(dx);
    s.py = base_y_ - orbit::detail::RoundToInt32(dy);
    return s;
  }

  // The curve leaves the picture's sheet between a and b: over the map's far meridian, or over
  // the globe's limb.
  bool Broken(const Sample& a, const Sample& b) const {
    if (globe_) return a.hidden != b.hidden;
    return std::fabs(a.longitude - b.longitude) > 180.0;
  }

  // Both ends lie beyond one edge of the picture by more than their distance: the curve between
  // them does not come onto it.
  bool Beyond(const Sample& a, const Sample& b, double margin) const {
    const double left = x0_ - 0.5 - margin, right = x1_ + 0.5 + margin;
    const double top = y0_ - 0.5 - margin, bottom = y1_ + 0.5 + margin;
    return (a.u < left && b.u < left) || (a.u > right && b.u > right) ||
           (a.v < top && b.v < top) || (a.v > bottom && b.v > bottom);
  }

  bool Inside(int x, int y) const { return x >= x0_ && x <= x1_ && y >= y0_ && y <= y1_; }

 private:
  const orbit::ProjectionView& view_;
  bool globe_;
  const Circle& circle_;
  double cos_c_ = 1, sin_c_ = 0, scale_ = 1;
  double west_ = 0, east_ = 0, centre_ = 0, south_m_ = 0;
  int base_x_ = 0, base_y_ = 0;
  int x0_ = 0, x1_ = -1, y0_ = 0, y1_ = -1;
};

// The pieces of the curve as runs of pixels: neighbouring samples of a run lie within a pixel
// of each other.
class Runs {
 public:
  explicit Runs(const Projector& projector) : projector_(projector) {}

  void Add(const Sample& s) {
    if (s.hidden) {
      Break();
      return;
    }
    current_.push_back({static_cast<std::int16_t>(s.px), static_cast<std::int16_t>(s.py)});
  }
  void Break() {
    Finish();
    current_.clear();
  }

  // Halves the piece a-b until its ends touch; a is already added, b is added at the end.
  void Walk(const Sample& a, const Sample& b, int depth) {
    if (projector_.Broken(a, b)) {
      if (depth >= kMaxDepth) {
        Break();
        Add(b);
        return;
      }
      Halve(a, b, depth);
      return;
    }
    if (a.hidden && b.hidden) {
      Break();
      return;
    }
    const double chord = std::max(std::fabs(a.u - b.u), std::fabs(a.v - b.v));
    if (chord <= kStepPx || depth >= kMaxDepth) {
      Add(b);
      return;
    }
    if (projector_.Beyond(a, b, chord)) {
      Break();
      Add(b);
      return;
    }
    Halve(a, b, depth);
  }

  std::vector<FootprintPixel> Take() {
    Break();
    std::sort(pixels_.begin(), pixels_.end());
    pixels_.erase(std::unique(pixels_.begin(), pixels_.end()), pixels_.end());
    return std::move(pixels_);
  }

 private:
  void Halve(const Sample& a, const Sample& b, int depth) {
    const Sample mid = projector_.At((a.azimuth + b.azimuth) / 2.0);
    Walk(a, mid, depth + 1);
    Walk(mid, b, depth + 1);
  }

  static bool Touching(const FootprintPixel& a, const FootprintPixel& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
  }

  // A run's pixels as a line one pixel wide: repeated pixels go, and so does a corner pixel
  // whose neighbours touch each other. Pieces on the picture that do not touch (a piece that
  // reached the halving limit) are joined by a line.
  void Finish() {
    std::vector<FootprintPixel> thin;
    for (const FootprintPixel& p : current_) {
      if (!thin.empty() && thin.back() == p) continue;
      if (thin.size() >= 2 && Touching(thin[thin.size() - 2], p)) thin.pop_back();
      thin.push_back(p);
    }
    for (std::size_t i = 0; i < thin.size(); ++i) {
      const FootprintPixel& p = thin[i];
      if (!projector_.Inside(p.x, p.y)) continue;
      if (i > 0 && !Touching(thin[i - 1], p) && projector_.Inside(thin[i - 1].x, thin[i - 1].y)) {
        gfx::WalkLine(thin[i - 1].x, thin[i - 1].y, p.x, p.y, [&](int x, int y, unsigned) {
          pixels_.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        });
      }
      pixels_.push_back(p);
    }
  }

  const Projector& projector_;
  std::vector<FootprintPixel> current_;
  std::vector<FootprintPixel> pixels_;
};

bool SameView(const orbit::ProjectionView& a, const orbit::ProjectionView& b) {
  return a.top == b.top && a.left == b.left && a.width == b.width && a.height == b.height &&
         a.x_offset == b.x_offset && a.y_offset == b.y_offset && a.area_width == b.area_width &&
         a.area_height == b.area_height && a.west_edge_deg == b.west_edge_deg &&
         a.east_edge_deg == b.east_edge_deg && a.north_edge_deg == b.north_edge_deg &&
         a.south_edge_deg == b.south_edge_deg && a.map_scale == b.map_scale &&
         a.centre_x == b.centre_x && a.centre_y == b.centre_y &&
         a.central_longitude_deg == b.central_longitude_deg &&
         a.globe_scale_km_per_px == b.globe_scale_km_per_px;
}

void XorPixels(gfx::Graphics& g, const std::vector<FootprintPixel>& pixels) {
  platform::Canvas& canvas = g.GetCanvas();
  for (const FootprintPixel& p : pixels) {
    canvas.SetPixel(p.x, p.y, static_cast<std::uint8_t>(canvas.Pixel(p.x, p.y) ^ kFootprintXor));
  }
}

}  // namespace

double FootprintCentralAngle(double altitude_km, double minimum_elevation_rad) {
  const double r = orbit::kEarthRadiusKm;
  if (!(altitude_km > 0.0)) return 0.0;
  const double e = std::clamp(minimum_elevation_rad, -kPi / 2.0, kPi / 2.0);
  const double psi = std::acos(std::clamp(r * std::cos(e) / (r + altitude_km), -1.0, 1.0)) - e;
  if (!(psi > 0.0)) return 0.0;
  return std::min(psi, kPi - 1e-6);
}

SurfacePoint FootprintPoint(double latitude_deg, double west_longitude_deg, double psi_rad,
                            double azimuth_rad) {
  return Geographic(Circle(latitude_deg, west_longitude_deg, psi_rad).At(azimuth_rad));
}

std::vector<FootprintPixel> FootprintPixels(const orbit::ProjectionView& view,
                                            FootprintSurface surface, double latitude_deg,
                                            double west_longitude_deg, double psi_rad) {
  if (!(psi_rad > 0.0)) return {};
  if (surface == FootprintSurface::kMap &&
      !(view.west_edge_deg.ToDouble() > view.east_edge_deg.ToDouble() &&
        view.north_edge_deg.ToDouble() > view.south_edge_deg.ToDouble())) {
    return {};
  }
  if (surface == FootprintSurface::kGlobe && !(view.globe_scale_km_per_px.ToDouble() > 0.0)) {
    return {};
  }
  const Circle circle(latitude_deg, west_longitude_deg, psi_rad);
  const Projector projector(view, surface, circle);
  Runs runs(projector);
  Sample previous = projector.At(0.0);
  runs.Add(previous);
  for (int k = 1; k <= kStartPieces; ++k) {
    const Sample next = projector.At(2.0 * kPi * k / kStartPieces);
    runs.Walk(previous, next, 0);
    previous = next;
  }
  return runs.Take();
}

FootprintMode NextFootprintMode(FootprintMode mode) {
  switch (mode) {
    case FootprintMode::kOff:
      return FootprintMode::kSelected;
    case FootprintMode::kSelected:
      return FootprintMode::kAll;
    case FootprintMode::kAll:
      break;
  }
  return FootprintMode::kOff;
}

void Footprints::Erase(gfx::Graphics& graphics) {
  for (Drawn& drawn : slots_) {
    if (!drawn.shown) continue;
    XorPixels(graphics, drawn.pixels);
    drawn.shown = false;
  }
}

void Footprints::Draw(gfx::Graphics& graphics, const FootprintScene& scene) {
  Erase(graphics);
  if (mode_ == FootprintMode::kOff || !scene.picture) return;
  for (int j = 1; j <= 8; ++j) {
    const auto i = static_cast<std::size_t>(j - 1);
    if (scene.slots[i].name.empty()) continue;
    if (mode_ == FootprintMode::kSelected && j != scene.selected_slot) continue;
    const observation::Observation& o = scene.observations[i];
    const double psi =
        FootprintCentralAngle(o.point.altitude_km.ToDouble(), scene.minimum_elevation_rad);
    Drawn& drawn = slots_[i];
    if (!drawn.computed || drawn.latitude_deg != o.latitude_deg ||
        drawn.west_longitude_deg != o.west_longitude_deg || drawn.psi_rad != psi ||
        drawn.surface != scene.surface || !SameView(drawn.view, scene.view)) {
      drawn.pixels =
          FootprintPixels(scene.view, scene.surface, o.latitude_deg, o.west_longitude_deg, psi);
      drawn.computed = true;
      drawn.latitude_deg = o.latitude_deg;
      drawn.west_longitude_deg = o.west_longitude_deg;
      drawn.psi_rad = psi;
      drawn.surface = scene.surface;
      drawn.view = scene.view;
    }
    XorPixels(graphics, drawn.pixels);
    drawn.shown = true;
  }
}

void Footprints::Forget() {
  for (Drawn& drawn : slots_) drawn.shown = false;
}

bool Footprints::Shown() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Drawn& d) { return d.shown; });
}

}  // namespace orb::graphics
