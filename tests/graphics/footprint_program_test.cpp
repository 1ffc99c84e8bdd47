// Footprints and marker sizes in the whole program, on the shipped maps and globes, driven by
// headless key scripts: each run beside the same run without the key, so that whatever differs
// between the two pictures is the footprint (or the marker) alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/program.h"
#include "core/record_codec.h"
#include "graphics/footprint_reference.h"
#include "graphics/footprints.h"
#include "graphics/track_maps.h"
#include "platform/gfx/image.h"
#include "platform/gfx/png.h"
#include "support/cases.h"
#include "support/image_pixel.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/reference_orbit.h"

namespace orb {
namespace {

using testing::ScratchDir;

constexpr const char* kStart = "\"t\" Enter Enter Enter Enter Enter ";
constexpr double kRad = 3.14159265358979323846 / 180.0;

core::ObjectRecord Satellite(const std::string& name, double inclination, double mean_motion,
                             double raan, double mean_anomaly) {
  core::ObjectRecord s = testing::LowOrbit(name);
  s.inclination_deg = inclination;
  s.mean_motion_rev_per_day = mean_motion;
  s.right_ascension_deg = raan;
  s.mean_anomaly_deg = mean_anomaly;
  return s;
}

reference::Elements ElementsOf(const core::ObjectRecord& s) {
  reference::Elements e;
  e.epoch_year = s.epoch_year;
  e.epoch_day = s.epoch_day.ToDouble();
  e.decay_rate = s.decay_rate.ToDouble();
  e.inclination_deg = s.inclination_deg.ToDouble();
  e.raan_deg = s.right_ascension_deg.ToDouble();
  e.eccentricity = s.eccentricity.ToDouble();
  e.arg_perigee_deg = s.argument_of_perigee_deg.ToDouble();
  e.mean_anomaly_deg = s.mean_anomaly_deg.ToDouble();
  e.mean_motion = s.mean_motion_rev_per_day.ToDouble();
  e.revolution_number = s.revolution_number.ToDouble();
  e.base_frequency_mhz = s.base_frequency_mhz.ToDouble();
  return e;
}

constexpr double kMinElevationDeg = 5.0;
const reference::Site kSite{-10.0, 45.0, 0, kMinElevationDeg, 20};

// One headless run in a directory of its own that holds the shipped map directory, the
// satellites and an observer; the settings name the world map and the Atlantic-facing globe.
struct TrackRun {
  TrackRun(const std::string& name, const std::vector<core::ObjectRecord>& satellites,
      const std::string& keys, const std::vector<std::string>& extra = {})
      : dir(name) {
    for (const auto& entry : std::filesystem::directory_iterator(ORB21_READY_DIR)) {
      const std::string file = entry.path().filename().string();
      const std::string upper = [&] {
        std::string u = file;
        for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return u;
      }();
      if (upper.rfind("MAP", 0) == 0 || upper.rfind("CGLOBE", 0) == 0 ||
          upper.rfind("FGLOBE", 0) == 0) {
        std::filesystem::create_symlink(entry.path(), dir.Path() / file);
      }
    }
    testing::WriteCatalogues(satellites, {testing::Site("HERE", kSite.longitude_w_deg,
                                                        kSite.latitude_deg, 0, kMinElevationDeg,
                                                        20)});
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.default_map = "WORLD";
    d.default_globe = "EUROPE AFRICA";
    d.default_observer = "HERE";
    for (std::size_t i = 0; i < satellites.size(); ++i) d.default_satellites[i] = satellites[i].name;
    for (std::string* code : {&d.cpi12_on, &d.double_width_on, &d.double_width_off, &d.bold_on,
                              &d.bold_off, &d.form_feed}) {
      code->clear();
    }
    testing::WriteSettings(d);
    std::vector<std::string> arguments = {"--printer=table.prn"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    exit_code = testing::RunHeadless(program, keys, arguments);
  }
  platform::Canvas Snap(const std::string& name) const {
    platform::Canvas canvas;
    EXPECT_TRUE(testing::ReadSnapPicture(dir.Path(), name, canvas)) << name;
    return canvas;
  }
  // The track step of the last printed line: seconds since the start at 12:00:00.
  int LastStep() const {
    const auto lines = testing::PrintedPointLines(testing::ReadFile(dir.Path() / "table.prn"));
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return 0;
    int h = 0, m = 0, s = 0;
    std::sscanf(lines.back().c_str() + 20, "%d:%d:%d", &h, &m, &s);
    return (h - 12) * 3600 + m * 60 + s;
  }

  ScratchDir dir;
  app::Program program;
  int exit_code = -1;
};

// The pixels where two pictures differ, and whether every difference is the footprint's
// exclusive-or colour.
std::vector<graphics::FootprintPixel> Difference(const platform::Canvas& a,
                                                 const platform::Canvas& b, bool& only_xor) {
  std::vector<graphics::FootprintPixel> pixels;
  only_xor = true;
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) {
      const int d = a.Pixel(x, y) ^ b.Pixel(x, y);
      if (d == 0) continue;
      if (d != graphics::kFootprintXor) only_xor = false;
      pixels.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
  }
  return pixels;
}

// Where the pictures of these runs are kept for a person to look at.
void KeepPicture(const platform::Canvas& canvas, const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::path(ORB21_TEST_BINARY_DIR) / "footprint-pictures";
  std::filesystem::create_directories(dir);
  const std::vector<std::uint8_t> png = platform::gfx::EncodePng(canvas);
  std::ofstream out(dir / (name + ".png"), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

struct TrackCase {
  const char* name;
  const char* display_keys;  // from the small map to the display
  double inclination, mean_motion, raan, mean_anomaly;
  bool date_line, pole;
};
void PrintTo(const TrackCase& c, std::ostream* os) { *os << c.name; }

class FootprintTrackTest : public ::testing::TestWithParam<TrackCase> {};

// A fast track of some 300 steps with the selected satellite's footprint on, beside the same
// track with a key that does nothing: the two final pictures differ by the footprint of the last
// step alone (none of the earlier ones is left, the tracks drawn under them are whole), and it
// lies on the circle computed here for the satellite's place at that step.
TEST_P(FootprintTrackTest, TheLastStepsCircleIsAllThatDiffers) {
  const TrackCase& c = GetParam();
  const std::vector<core::ObjectRecord> satellites = {
      Satellite("SAT", c.inclination, c.mean_motion, c.raan, c.mean_anomaly)};
  auto keys = [&](const char* key) {
    return std::string(kStart) + "F2 " + c.display_keys + " F6 F6 F6 " + key + " F4 wait=3s";
  };
  TrackRun with(std::string("footprint_with_") + c.name, satellites, keys("\"o\""));
  TrackRun without(std::string("footprint_without_") + c.name, satellites, keys("\"x\""));
  ASSERT_EQ(with.exit_code, 3);
  ASSERT_EQ(without.exit_code, 3);
  const int step = with.LastStep();
  ASSERT_EQ(step, without.LastStep());
  ASSERT_GT(step, 100);

  bool only_xor = false;
  const auto pixels = Difference(with.program.platform.canvas, without.program.platform.canvas,
                                 only_xor);
  EXPECT_TRUE(only_xor) << "the pictures differ by more than the footprint";
  ASSERT_FALSE(pixels.empty());
  KeepPicture(with.program.platform.canvas, std::string("track_") + c.name);

  const auto points = reference::Predict(ElementsOf(satellites[0]), kSite,
                                         reference::FromCalendar(2026, 12, 22, 12, 0, 0, 0),
                                         reference::kDaysPerSecond, step + 1, true);
  const reference::Point& p = points[static_cast<std::size_t>(step)];
  const double lon = p.lon_w_deg > 180 ? p.lon_w_deg - 360 : p.lon_w_deg;
  const double psi = graphics::FootprintCentralAngle(p.alt_km, kMinElevationDeg * kRad);
  const orbit::ProjectionView view = with.program.graphics.CurrentView.Projection();
  const bool globe = std::string(c.display_keys) == "Ctrl+F7";
  const graphics::FootprintSurface surface =
      globe ? graphics::FootprintSurface::kGlobe : graphics::FootprintSurface::kMap;
  testing::ExpectOnProjectedCircle(pixels, view, surface, p.lat_deg, lon, psi);
  // What the case is about holds at that step.
  if (c.date_line) {
    EXPECT_GT(std::fabs(lon) + psi / kRad, 180.0) << lon;
  }
  if (c.pole) {
    EXPECT_GT(std::fabs(p.lat_deg) + psi / kRad, 90.0) << p.lat_deg;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FootprintTrackTest,
    ::testing::Values(TrackCase{"small_map_date_line", "", 51.64, 15.5, 120, 45, true, false},
                      TrackCase{"large_map_pole", "Alt+F7", 97.5, 12.9, 0, 0, false, true},
                      TrackCase{"close_globe", "Ctrl+F7", 51.64, 15.5, 240, 135, false, false}),
    testing::CaseName());

// A low satellite over Europe whose ground track runs over the edge of the footprint of a
// geostationary one at 58.8 degrees west some 200 steps after the start.
std::vector<core::ObjectRecord> TwoSatellites() {
  core::ObjectRecord geostationary = Satellite("TWO", 0.0, 1.0027, 121.2, 0);
  geostationary.eccentricity = 0.0;
  return {Satellite("ONE", 51.64, 15.5, 240, 135), geostationary};
}

struct DisplayCase {
  const char* name;
  const char* display_keys;
};
void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class FootprintKeyTest : public ::testing::TestWithParam<DisplayCase> {};

// While the track pauses: O shows the selected satellite's footprint, again both, a third time
// none, and the picture is back byte for byte; PgDn moves a selected footprint to the next
// satellite. The footprint of both is the two single ones together.
TEST_P(FootprintKeyTest, OCyclesSelectedAllOffAndOffIsThePictureAsItWas) {
  const DisplayCase& c = GetParam();
  TrackRun run(std::string("footprint_keys_") + c.name, TwoSatellites(),
          std::string(kStart) + c.display_keys +
              " wait=3s F3 snap=before \"o\" snap=one \"O\" snap=both \"o\" snap=off \"o\" PgDn "
              "snap=two Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  const platform::Canvas before = run.Snap("before");
  const platform::Canvas off = run.Snap("off");
  EXPECT_TRUE(std::equal(before.Pixels(), before.Pixels() + 640 * 350, off.Pixels()))
      << "O three times leaves the picture as it was";
  bool only_xor = false;
  const auto one = Difference(before, run.Snap("one"), only_xor);
  EXPECT_TRUE(only_xor);
  EXPECT_FALSE(one.empty());
  const auto both = Difference(before, run.Snap("both"), only_xor);
  EXPECT_TRUE(only_xor);
  const platform::Canvas two_picture = run.Snap("two");
  // Slot 2's footprint alone: the picture as "before" (the highlight of the slot names moved,
  // outside it).
  std::vector<graphics::FootprintPixel> two;
  const graphics::ShownView& view = run.program.graphics.CurrentView;
  for (const auto& px : Difference(before, two_picture, only_xor)) {
    if (px.x > view.left && px.x < view.left + view.width && px.y > view.top &&
        px.y < view.top + view.height) {
      two.push_back(px);
    }
  }
  EXPECT_FALSE(two.empty());
  std::set<graphics::FootprintPixel> expected_both(one.begin(), one.end());
  for (const auto& px : two) {
    if (!expected_both.erase(px)) expected_both.insert(px);
  }
  EXPECT_EQ(std::vector<graphics::FootprintPixel>(expected_both.begin(), expected_both.end()),
            both);
  KeepPicture(run.Snap("both"), std::string("keys_both_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Displays, FootprintKeyTest,
                         ::testing::Values(DisplayCase{"small_map", ""},
                                           DisplayCase{"large_map", "Alt+F7"},
                                           DisplayCase{"close_globe", "Ctrl+F7"}),
                         testing::CaseName());

// Footprints on and off while both satellites move, the picture redrawn (F5) on the way, the
// low one's ground track drawn over the other's footprint: at the end the picture is the one of
// the same track without them.
TEST_P(FootprintKeyTest, FootprintsOnAndOffWhileMovingLeaveNothingBehind) {
  const DisplayCase& c = GetParam();
  auto keys = [&](const char* k) {
    const std::string key = std::string("\"") + k + "\" ";
    return std::string(kStart) + "F2 " + c.display_keys + " " + key + "wait=500ms F5 wait=500ms " +
           key + "wait=2s " + key + "wait=1s Esc Esc \"q\"";
  };
  TrackRun with(std::string("footprint_moving_with_") + c.name, TwoSatellites(), keys("o") + "");
  TrackRun without(std::string("footprint_moving_without_") + c.name, TwoSatellites(), keys("x"));
  ASSERT_EQ(with.exit_code, 0);
  ASSERT_EQ(without.exit_code, 0);
  const platform::Canvas& a = with.program.platform.canvas;
  const platform::Canvas& b = without.program.platform.canvas;
  bool only_xor = false;
  EXPECT_TRUE(Difference(a, b, only_xor).empty());
}

// --- Markers at twice the size --------------------------------------------------------------

// The marker images: 7 x 9 by default, 14 x 18 with --marker-scale=2, each pixel two by two.
TEST(MarkerScale, TwoDoublesEveryPixelOfTheDigit) {
  TrackRun small("marker_scale_1", {testing::LowOrbit("ONE")}, "Esc \"q\"");
  TrackRun large("marker_scale_2", {testing::LowOrbit("ONE")}, "Esc \"q\"", {"--marker-scale=2"});
  ASSERT_EQ(small.exit_code, 0);
  ASSERT_EQ(large.exit_code, 0);
  for (std::size_t slot = 0; slot < 8; ++slot) {
    const auto& one = small.program.graphics.SatelliteMarkers[slot].image;
    const auto& two = large.program.graphics.SatelliteMarkers[slot].image;
    ASSERT_EQ(platform::gfx::ImageExtentOf(one.data()).width, 7);
    ASSERT_EQ(platform::gfx::ImageExtentOf(one.data()).height, 9);
    ASSERT_EQ(platform::gfx::ImageExtentOf(two.data()).width, 14);
    ASSERT_EQ(platform::gfx::ImageExtentOf(two.data()).height, 18);
    int ink = 0;
    for (int r = 0; r < 18; ++r) {
      for (int col = 0; col < 14; ++col) {
        EXPECT_EQ(testing::ImagePixel(two.data(), col, r),
                  testing::ImagePixel(one.data(), col / 2, r / 2));
        ink += testing::ImagePixel(two.data(), col, r) != 0;
      }
    }
    EXPECT_GT(ink, 0) << "slot " << slot + 1;
  }
}

TEST(MarkerScale, OnlyOneAndTwoAreTaken) {
  for (const char* bad : {"--marker-scale=3", "--marker-scale=0", "--marker-scale=",
                          "--marker-scale"}) {
    app::Options options;
    std::string error;
    EXPECT_FALSE(app::ParseOptions({bad}, options, error)) << bad;
    EXPECT_NE(error.find("marker-scale"), std::string::npos) << error;
  }
  app::Options options;
  std::string error;
  ASSERT_TRUE(app::ParseOptions({"--marker-scale=2"}, options, error));
  EXPECT_EQ(options.marker_scale, 2);
  app::Options plain;
  EXPECT_EQ(plain.marker_scale, 1);
}

// The paused track with --marker-scale=2 beside the same track without it: the pictures differ
// only where the markers stand, by the small marker put at (x - 4, y - 5) and the large one at
// (x - 8, y - 10) around the same point, on the map and in the polar chart; and each marker
// drawn twice with exclusive-or goes again (the footprint keys show it: the pictures before and
// after are the same at both sizes).
TEST(MarkerScale, LargeMarkersStandAroundTheSamePoint) {
  const std::string keys = std::string(kStart) + "wait=3s F3 snap=paused Esc Esc \"q\"";
  TrackRun small("marker_place_1", {testing::LowOrbit("ONE")}, keys);
  TrackRun large("marker_place_2", {testing::LowOrbit("ONE")}, keys, {"--marker-scale=2"});
  ASSERT_EQ(small.exit_code, 0);
  ASSERT_EQ(large.exit_code, 0);
  const graphics::SatelliteMarker& m1 = small.program.graphics.SatelliteMarkers[0];
  const graphics::SatelliteMarker& m2 = large.program.graphics.SatelliteMarkers[0];
  ASSERT_EQ(m1.map_x, m2.map_x);
  ASSERT_EQ(m1.map_y, m2.map_y);
  KeepPicture(large.Snap("paused"), "marker_scale_2");
  ASSERT_NE(m1.map_x, 0);
  // What the two markers differ by, as a picture: each image exclusive-ored at its place.
  platform::Canvas expected;
  auto put = [&](const std::vector<std::uint8_t>& image, int x, int y) {
    const auto e = platform::gfx::ImageExtentOf(image.data());
    for (int r = 0; r < e.height; ++r) {
      for (int col = 0; col < e.width; ++col) {
        expected.SetPixel(x + col, y + r,
                          expected.Pixel(x + col, y + r) ^ testing::ImagePixel(image.data(), col, r));
      }
    }
  };
  put(m1.image, m1.map_x - 4, m1.map_y - 5);
  put(m2.image, m2.map_x - 8, m2.map_y - 10);
  if (m1.chart_x != 0) {
    ASSERT_EQ(m1.chart_x, m2.chart_x);
    put(m1.image, m1.chart_x - 4, m1.chart_y - 5);
    put(m2.image, m2.chart_x - 8, m2.chart_y - 10);
  }
  const platform::Canvas a = small.Snap("paused");
  const platform::Canvas b = large.Snap("paused");
  int differing = 0;
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) {
      EXPECT_EQ(a.Pixel(x, y) ^ b.Pixel(x, y), expected.Pixel(x, y)) << x << ", " << y;
      differing += a.Pixel(x, y) != b.Pixel(x, y);
    }
  }
  EXPECT_GT(differing, 20);
  KeepPicture(b, "marker_scale_2");
}

}  // namespace
}  // namespace orb
