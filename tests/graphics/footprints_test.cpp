// Footprints on the shipped maps and globes: the circle's geometry against the elevation it
// stands for, its pixels against the projected circle computed here another way, and the
// exclusive-or drawing that gives the picture back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "graphics/footprints.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/constants.h"
#include "orbit/projection.h"
#include "platform/gfx/png.h"
#include "graphics/footprint_reference.h"
#include "support/cases.h"
#include "support/core_fixture.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

namespace gfx = platform::gfx;
using graphics::FootprintPixel;
using graphics::FootprintSurface;

// The west-positive degrees that the cases use are turned into radians with kRad, and distances
// are in kilometres with kR as the Earth's radius.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;
constexpr double kR = orbit::kEarthRadiusKm;

// --- The circle itself ---------------------------------------------------------------------

struct Xyz {
  // Earth-centred coordinates in kilometres: x points to longitude 0 on the equator, z to the
  // north pole.
  double x, y, z;
};
// Spherical to rectangular coordinates. West longitudes are positive here, so the sign is turned
// to get the usual east-positive angle: 90 W becomes -90 degrees and lands on the negative y axis.
Xyz Position(double lat_deg, double west_lon_deg, double r) {
  const double phi = lat_deg * kRad, lambda = -west_lon_deg * kRad;
  return {r * std::cos(phi) * std::cos(lambda), r * std::cos(phi) * std::sin(lambda),
          r * std::sin(phi)};
}

// The elevation of a satellite above the local horizontal plane of a surface point.
double ElevationDeg(const Xyz& ground, const Xyz& satellite) {
  // The vector from the ground point up to the satellite. Its part along the local vertical,
  // divided by its length, is the sine of the elevation.
  const Xyz d{satellite.x - ground.x, satellite.y - ground.y, satellite.z - ground.z};
  // Dividing by kR makes ground a unit vector, so the ground point has to lie exactly at radius
  // kR, as Position(..., kR) gives it.
  const double up = (d.x * ground.x + d.y * ground.y + d.z * ground.z) / kR;
  return std::asin(up / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)) / kRad;
}

// A satellite over (lat, lon), west longitudes positive, and the elevation that bounds its
// footprint. The elevation may be negative, for a circle that reaches beyond the geometric
// horizon.
struct EdgeCase {
  const char* name;
  double altitude_km, min_elevation_deg;
  double lat, lon;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class FootprintEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// From every point of the circle the satellite stands exactly at the minimum elevation.
TEST_P(FootprintEdgeTest, TheCircleSeesTheSatelliteAtTheMinimumElevation) {
  // A round trip through two computations: the angle psi and the 36 points, ten degrees of azimuth
  // apart, come from the program, while the elevation is worked out again from plain vectors. An
  // error in the angle or in the placing of the points shows as a wrong elevation.
  const EdgeCase& c = GetParam();
  const double psi = graphics::FootprintCentralAngle(c.altitude_km, c.min_elevation_deg * kRad);
  ASSERT_GT(psi, 0.0);
  const Xyz satellite = Position(c.lat, c.lon, kR + c.altitude_km);
  for (int k = 0; k < 36; ++k) {
    const graphics::SurfacePoint p =
        graphics::FootprintPoint(c.lat, c.lon, psi, 2 * kPi * k / 36);
    // The point's longitude must come back wrapped. The circle around 179.5 W runs past 180, so a
    // plain sum of longitudes would leave the range.
    EXPECT_LE(p.west_longitude_deg, 180.0);
    EXPECT_GE(p.west_longitude_deg, -180.0);
    EXPECT_NEAR(ElevationDeg(Position(p.latitude_deg, p.west_longitude_deg, kR), satellite),
                c.min_elevation_deg, 1e-8)
        << "azimuth " << 10 * k;
  }
}

// The cases take in a negative elevation, circles across the 180 degree meridian, a very large
// circle, and a centre 0.01 degree from the pole, where longitudes change fastest along the
// circle.
INSTANTIATE_TEST_SUITE_P(
    Orbits, FootprintEdgeTest,
    ::testing::Values(EdgeCase{"low_orbit_horizon", 420, 0, 51.6, 10},
                      EdgeCase{"low_orbit_ten_degrees", 420, 10, -30, -170},
                      EdgeCase{"below_the_horizon", 800, -5, 0, 179.5},
                      EdgeCase{"geostationary", 35786, 5, 0, -13},
                      EdgeCase{"over_the_pole", 1500, 0, 89.99, 45}),
    testing::CaseName());

TEST(FootprintCentralAngle, KnownValuesAndNoCircleOnTheGround) {
  // A 420 km orbit sees the horizon 20.25 degrees away; the geostationary one 81.3 degrees.
  EXPECT_NEAR(graphics::FootprintCentralAngle(420, 0) / kRad, 20.25, 0.01);
  // By geometry the angle is acos(R cos e / (R + h)) - e. With e = 0 and h = 35786 that is
  // acos(6378 / 42164), about 81.3 degrees.
  EXPECT_NEAR(graphics::FootprintCentralAngle(35786, 0) / kRad, 81.30, 0.01);
  // A satellite on or under the ground has no circle, and the answer is exactly 0, which a caller
  // can test for.
  EXPECT_EQ(graphics::FootprintCentralAngle(0, 0), 0.0);
  EXPECT_EQ(graphics::FootprintCentralAngle(-10, 0), 0.0);
  // Close to the zenith the circle shrinks but does not vanish: at 89.9 degrees and 420 km it is
  // about 0.0001 radian. At 90 degrees it is 0 up to rounding, hence the tolerance below.
  EXPECT_GT(graphics::FootprintCentralAngle(420, 89.9 * kRad), 0.0);
  EXPECT_LT(graphics::FootprintCentralAngle(420, 89.9 * kRad), 0.001);
  EXPECT_NEAR(graphics::FootprintCentralAngle(420, kPi / 2), 0.0, 1e-9);
  EXPECT_LT(graphics::FootprintCentralAngle(420, 10 * kRad), graphics::FootprintCentralAngle(420, 0));
  // A NaN altitude must end as 0 too and not spread into the points of a circle.
  EXPECT_EQ(graphics::FootprintCentralAngle(std::nan(""), 0), 0.0);
}

TEST(FootprintMode, CyclesOffSelectedAllOff) {
  using graphics::FootprintMode;
  // Three steps lead back to the start, so one key can go round the modes without a dead end.
  EXPECT_EQ(graphics::NextFootprintMode(FootprintMode::kOff), FootprintMode::kSelected);
  EXPECT_EQ(graphics::NextFootprintMode(FootprintMode::kSelected), FootprintMode::kAll);
  EXPECT_EQ(graphics::NextFootprintMode(FootprintMode::kAll), FootprintMode::kOff);
}

// --- Pixels on the shipped pictures -------------------------------------------------------

enum class Picture { kSmallWorld, kSmallArctic, kLargeWorld, kCloseGlobe };

// The shipped map directory, with one picture loaded and drawn.
struct ShippedPicture {
  // The order matters: the map path is set before the parameters are read from it, and the
  // parameters are there before the image buffers are sized. Graphics mode is on before a picture
  // is shown, and the view is taken last, when the current view is that of the loaded picture. The
  // globe number counts only for kCloseGlobe.
  explicit ShippedPicture(Picture picture, int globe = 1) {
    h.core.defaults.map_path = ORB21_READY_DIR "/";
    views::LoadViewParameters(h.core, g);
    graphics::ReserveImageBuffers(gi, g);
    gi.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
    graphics::DisplaySwitches display{.globe_display = true, .large_map = true};
    bool loaded = false;
    switch (picture) {
      case Picture::kSmallWorld:
      case Picture::kSmallArctic:
        loaded = graphics::LoadSmallMap(h.core, g, picture == Picture::kSmallWorld ? 0 : 6);
        if (loaded) graphics::ShowSmallMap(h.core, g, 0, 0);
        break;
      case Picture::kLargeWorld:
        loaded = graphics::LoadLargeMap(h.core, g, 0, display);
        if (loaded) graphics::ShowLargeMap(h.core, g, 0, 0);
        break;
      case Picture::kCloseGlobe:
        loaded = graphics::LoadGlobe(h.core, g, graphics::GlobeSet::kC, globe, display);
        if (loaded) graphics::ShowGlobe(h.core, g, 0, 0);
        break;
    }
    // A constructor cannot use ASSERT, which returns from the function, so a failed load is
    // recorded here and the test goes on.
    EXPECT_TRUE(loaded);
    view = g.CurrentView.Projection();
    surface = picture == Picture::kCloseGlobe ? FootprintSurface::kGlobe : FootprintSurface::kMap;
  }
  platform::Canvas& Canvas() { return h.Platform().canvas; }

  // Members are initialised in the order they are declared, so h must stay ahead of gi, which
  // refers to the graphics inside it.
  testing::CoreHarness h{"footprint_pictures"};
  gfx::Graphics& gi = h.Platform().graphics;
  graphics::GraphicsState g;
  orbit::ProjectionView view;
  FootprintSurface surface = FootprintSurface::kMap;
};

// One picture and one satellite, west longitudes positive. date_line and pole ask for the
// additional column checks, which apply to maps and not to globes; globe is the picture's number
// for the globe cases and 0 otherwise.
struct PixelCase {
  const char* name;
  Picture picture;
  int globe;
  double lat, lon, altitude_km, min_elevation_deg;
  bool date_line, pole;
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

// Where the pictures of the cases go, for a person to look at.
std::filesystem::path PictureDir() {
  const std::filesystem::path dir =
      std::filesystem::path(ORB21_TEST_BINARY_DIR) / "footprint-pictures";
  // Does nothing when the directory is already there, so every case may call it.
  std::filesystem::create_directories(dir);
  return dir;
}

void WritePicture(const platform::Canvas& canvas, const std::string& name) {
  const std::vector<std::uint8_t> png = gfx::EncodePng(canvas);
  // Binary mode keeps the PNG's bytes from newline translation, and trunc replaces the picture of
  // an earlier run.
  std::ofstream out(PictureDir() / (name + ".png"), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

class FootprintPixelsTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(FootprintPixelsTest, PixelsLieOnTheProjectedCircleAndFollowItWhole) {
  const PixelCase& c = GetParam();
  ShippedPicture shown(c.picture, c.globe);
  // The same angle goes to the program's pixels and to the reference circle, so this test judges
  // the projection and the drawing, not the angle itself.
  const double psi = graphics::FootprintCentralAngle(c.altitude_km, c.min_elevation_deg * kRad);
  const std::vector<FootprintPixel> pixels =
      graphics::FootprintPixels(shown.view, shown.surface, c.lat, c.lon, psi);
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(std::is_sorted(pixels.begin(), pixels.end()));
  // adjacent_find sees neighbours only, so it proves that no pixel is doubled because the list is
  // sorted. A doubled pixel would cancel itself in exclusive-or drawing.
  EXPECT_EQ(std::adjacent_find(pixels.begin(), pixels.end()), pixels.end()) << "a pixel twice";

  testing::ExpectOnProjectedCircle(pixels, shown.view, shown.surface, c.lat, c.lon, psi);
  const orbit::ProjectionView& v = shown.view;
  const int west_column = v.left + v.x_offset;
  const int east_column = v.left + v.x_offset + v.area_width;
  if (c.date_line && shown.surface == FootprintSurface::kMap) {
    // The circle leaves the map at one side and comes in at the other.
    auto near_column = [&](int x) {
      // One column of play, because a pixel next to the edge may be rounded either way.
      return std::any_of(pixels.begin(), pixels.end(),
                         [&](const FootprintPixel& p) { return std::abs(p.x - x) <= 1; });
    };
    EXPECT_TRUE(near_column(west_column));
    EXPECT_TRUE(near_column(east_column));
  }
  if (c.pole && shown.surface == FootprintSurface::kMap) {
    // A circle round the pole runs across the whole map: a pixel in every column.
    std::set<int> columns;
    for (const FootprintPixel& p : pixels) columns.insert(p.x);
    // Both edge columns are included, so area_width + 1 columns must be hit. A gap at either side,
    // where the circle passes from one edge to the other, fails here.
    for (int x = west_column; x <= east_column; ++x) EXPECT_TRUE(columns.contains(x)) << x;
  }

  // The picture with the footprint, exclusive-ored as the track draws it.
  for (const FootprintPixel& p : pixels) {
    // Relies on each pixel standing once in the list, since a second exclusive-or would restore
    // the old colour. The failed EXPECTs above do not stop this, so a wrong footprint can still be
    // looked at.
    shown.Canvas().SetPixel(p.x, p.y, shown.Canvas().Pixel(p.x, p.y) ^ graphics::kFootprintXor);
  }
  WritePicture(shown.Canvas(), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FootprintPixelsTest,
    ::testing::Values(
        PixelCase{"small_map_europe", Picture::kSmallWorld, 0, 50, -10, 420, 0, false, false},
        PixelCase{"small_map_date_line", Picture::kSmallWorld, 0, -20, 172, 800, 5, true, false},
        PixelCase{"small_map_arctic_pole", Picture::kSmallArctic, 0, 85, -100, 500, 0, false,
                  true},
        PixelCase{"large_map_pole", Picture::kLargeWorld, 0, 72, -30, 1500, 0, false, true},
        PixelCase{"large_map_date_line", Picture::kLargeWorld, 0, 10, -178, 420, 0, true, false},
        PixelCase{"large_map_geostationary", Picture::kLargeWorld, 0, 0, 75, 35786, 0, false,
                  false},
        PixelCase{"close_globe_europe", Picture::kCloseGlobe, 1, 45, -5, 420, 0, false, false},
        PixelCase{"close_globe_limb", Picture::kCloseGlobe, 1, 10, -85, 1500, 0, false, false},
        PixelCase{"close_globe_pole", Picture::kCloseGlobe, 0, 82, 60, 1500, 0, false, true},
        PixelCase{"close_globe_date_line", Picture::kCloseGlobe, 3, 30, 179, 800, 0, true,
                  false}),
    testing::CaseName());

// --- Exclusive-or drawing -----------------------------------------------------------------

struct SceneFixture {
  // Slot 1 is left without a name between the two used ones, so the drawing also has to cope with
  // a gap.
  explicit SceneFixture(Picture picture) : shown(picture) {
    slots[0].name = "ONE";
    slots[2].name = "THREE";
    Place(0, 40, 10, 800);
    Place(2, 30, -5, 1200);  // overlapping the first
  }
  void Place(std::size_t i, double lat, double lon, double altitude) {
    observations[i].latitude_deg = lat;
    observations[i].west_longitude_deg = lon;
    observations[i].point.altitude_km = altitude;
  }
  // selected_slot counts from 1 while the arrays count from 0: Scene(3) selects slots[2], THREE.
  graphics::FootprintScene Scene(int selected = 1) {
    return {.view = shown.view,
            .surface = shown.surface,
            .picture = true,
            .slots = slots,
            .observations = observations,
            .minimum_elevation_rad = 0.0,
            .selected_slot = selected};
  }
  // A copy of the whole canvas, one byte a pixel, so that a later drawing does not change the
  // picture it is compared with.
  std::vector<std::uint8_t> Pixels() {
    const std::uint8_t* p = shown.Canvas().Pixels();
    return {p, p + platform::Canvas::kWidth * platform::Canvas::kHeight};
  }

  ShippedPicture shown;
  graphics::SlotRecords slots{};
  graphics::SlotObservations observations{};
  graphics::Footprints footprints;
};

TEST(FootprintDrawing, ErasingGivesThePictureBackAsTheSatellitesMove) {
  for (const Picture picture : {Picture::kSmallWorld, Picture::kCloseGlobe}) {
    SceneFixture f(picture);
    // The comparison is with the whole canvas, so a stray pixel left anywhere fails, not just one
    // on the last circles.
    const auto before = f.Pixels();
    f.footprints.SetMode(graphics::FootprintMode::kAll);
    f.footprints.Draw(f.shown.gi, f.Scene());
    EXPECT_NE(f.Pixels(), before);
    EXPECT_TRUE(f.footprints.Shown());
    // Steps: the satellites move, a marker comes and goes between the drawings.
    graphics::SatelliteMarker marker;
    // A 7 by 9 marker with all its picture bits set. The image starts with width - 1 and height -
    // 1 as 16-bit words, low byte first, hence 6, 0, 8, 0.
    marker.image.assign(gfx::ImageBytes(7, 9), 0xFF);
    marker.image[0] = 6, marker.image[1] = 0, marker.image[2] = 8, marker.image[3] = 0;
    for (int step = 0; step < 20; ++step) {
      f.Place(0, 40 - step, 10 + 3 * step, 800);
      f.Place(2, 30 + step, -5 - 2 * step, 1200);
      // The marker is put before Draw and taken off after it. Exclusive-or does not depend on
      // order, so the circles may cross the marker and both still come off cleanly; drawing that
      // stored and copied back the background would leave traces.
      graphics::XorMarker(f.shown.gi, marker, 150 + step, 100);
      // No Erase stands between the steps, so Draw has to take off the circles of the previous
      // positions itself, from the pixels it put and not from the positions, which have already
      // changed.
      f.footprints.Draw(f.shown.gi, f.Scene());
      graphics::XorMarker(f.shown.gi, marker, 150 + step, 100);
    }
    f.footprints.Erase(f.shown.gi);
    EXPECT_FALSE(f.footprints.Shown());
    EXPECT_EQ(f.Pixels(), before) << "picture " << static_cast<int>(picture);
  }
}

TEST(FootprintDrawing, EachPixelIsPutOnceAndOffMeansNothing) {
  SceneFixture f(Picture::kSmallWorld);
  const auto before = f.Pixels();
  f.footprints.Draw(f.shown.gi, f.Scene());  // off
  EXPECT_EQ(f.Pixels(), before);
  f.footprints.SetMode(graphics::FootprintMode::kSelected);
  // Slot 3 is the satellite placed at 30 N, 5 E and 1200 km, the same values that give the
  // expected pixels below.
  f.footprints.Draw(f.shown.gi, f.Scene(3));
  const auto after = f.Pixels();
  const std::vector<FootprintPixel> expected = graphics::FootprintPixels(
      f.shown.view, f.shown.surface, 30, -5, graphics::FootprintCentralAngle(1200, 0));
  std::size_t changed = 0;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++changed;
    EXPECT_EQ(after[i], before[i] ^ graphics::kFootprintXor);
  }
  // The counts agree only if each listed pixel was toggled an odd number of times and nothing else
  // was touched; a circle of slot 1 would add to them.
  EXPECT_EQ(changed, expected.size()) << "only the selected slot's circle, every pixel once";
  // A picture drawn anew under them: nothing to take off.
  f.footprints.Forget();
  // The canvas still holds the circle here, so an Erase that had kept its pixels would toggle them
  // and be noticed. On a freshly drawn picture the same toggling would draw a footprint instead of
  // removing one.
  f.footprints.Erase(f.shown.gi);
  EXPECT_EQ(f.Pixels(), after);
}

}  // namespace
}  // namespace orb
