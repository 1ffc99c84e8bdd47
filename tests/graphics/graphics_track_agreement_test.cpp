// A fast graphics track of three satellites against the separately written computation of the
// same formulas: the printed lines of the selected satellite, every satellite's data row and its
// place in the polar chart, in UTC and local time, metric and English measures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <utility>

#include "app/program.h"
#include "core/record_codec.h"
#include "graphics/track_maps.h"
#include "graphics/track_painter.h"
#include "support/cases.h"
#include "support/program_run.h"
#include "support/records.h"
#include "support/reference_orbit.h"

namespace orb {
namespace {

using testing::ReadFile;
using testing::ScratchDir;

// The keys from the main menu to the running track: t and the first Enter reach the set-up, and
// the other Enters go through it without a change, so the track runs on the settings the test
// wrote.
constexpr const char* kToGraphicsTrack = "\"t\" Enter Enter Enter Enter Enter ";

// Longitude is positive to the west, latitude to the north, and the zone's hours to the east:
// -151.2 with 10 is a place at 151.2 E, ten hours ahead of UTC.
struct Case {
  const char* name;
  bool utc;
  bool metric;
  double lon_w, lat, tz_h;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.utc ? "UTC" : "local time") << (c.metric ? ", metric" : ", English") << " at "
      << c.lon_w << " W " << c.lat << " N";
}

// Three different orbits, so that a row or marker given to the wrong satellite shows. The first is
// the selected one, whose points are printed.
std::vector<core::ObjectRecord> Satellites() {
  core::ObjectRecord a = testing::LowOrbit("ALPHA", 145.8);
  core::ObjectRecord b = testing::LowOrbit("BETA", 437.1);
  b.mean_anomaly_deg = 30.0;
  b.right_ascension_deg = 250.0;
  b.inclination_deg = 97.5;
  b.mean_motion_rev_per_day = 14.2;
  core::ObjectRecord g = testing::LowOrbit("GAMMA", 0.0);
  g.mean_anomaly_deg = 150.0;
  g.right_ascension_deg = 120.0;
  g.eccentricity = 0.01;
  g.mean_motion_rev_per_day = 12.9;
  return {a, b, g};
}

// Takes the numbers out of the record fields, not from the literals above, so both computations
// start from the same stored values.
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

std::string Format(const char* format, double value) {
  // Negative zero equals zero, so this turns -0.0 into 0.0 and keeps a minus sign off the text.
  // Small negative values are left alone: -0.04 still prints as -0.0 with one decimal.
  if (value == 0.0) value = 0.0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}


// The point line the printer gets for a reference point (codes empty), all points in view.
std::string ExpectedLine(const reference::Point& p, double distance) {
  // The day's fraction in hundredths of a second, of which a day has 8640000. Rounding comes
  // before the cut to whole seconds, so a time a hair under a second is not shown one second
  // early, and the remainder turns a rounded-up midnight into 0. A fraction of 0.5 gives 4320000,
  // or 12:00:00.
  const long long hundredths =
      std::llround((p.time.day - std::trunc(p.time.day)) * 8640000.0) % 8640000;
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", hundredths / 360000,
                hundredths / 6000 % 60, hundredths / 100 % 60);
  // From 0..360 west to a signed value: 208.8 becomes -151.2 and prints as 151.2 E, while exactly
  // 180 stays W.
  const double lon = p.lon_w_deg > 180 ? p.lon_w_deg - 360 : p.lon_w_deg;
  std::string line = std::string(20, ' ') + clock + "  " + Format("%6.1f", p.el_deg) + "  " +
                     Format("%6.1f", p.az_deg) + "  " + Format("%6.0f", p.range_km * distance);
  line += "    " + Format("%5.1f", std::fabs(p.lat_deg)) + (p.lat_deg < 0 ? " S" : " N");
  line += "  " + Format("%6.1f", std::fabs(lon)) + (lon < 0 ? " E" : " W");
  line += "  " + Format("%6.0f", p.alt_km * distance);
  line += "  " + Format("%11.6f", p.doppler_mhz);
  return line;
}

class GraphicsAgreementTest : public ::testing::TestWithParam<Case> {};

// Runs the whole program once and checks it in two ways: the printed lines cover every step of the
// selected satellite, and the final screen covers all satellites at the last step.
TEST_P(GraphicsAgreementTest, RowsChartAndPrintedLinesEqualTheFormulas) {
  const Case& c = GetParam();
  ScratchDir dir(std::string("gtrack_agreement_") + c.name);
  testing::WriteTrackMaps(testing::TwoRegions());
  const auto satellites = Satellites();
  testing::WriteCatalogues(satellites, {testing::Site("SITE", c.lon_w, c.lat, c.tz_h, -90, 120)});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.utc = c.utc ? 1 : 0;
  d.metric = c.metric ? 1 : 0;
  for (std::string* code : {&d.cpi12_on, &d.double_width_on, &d.double_width_off, &d.bold_on,
                            &d.bold_off, &d.form_feed}) {
    // With the printer codes empty the file holds plain text that can be compared line by line.
    code->clear();
  }
  for (std::size_t i = 0; i < satellites.size(); ++i) d.default_satellites[i] = satellites[i].name;
  d.default_observer = "SITE";
  testing::WriteSettings(d);
  // Fast track at once, printing from the second step; the script runs out during the track.
  app::Program program;
  // The program object is kept outside the run so that its canvas and markers can be read
  // afterwards. The result 3 is the expected one here, as the script ends while the track is still
  // running.
  ASSERT_EQ(testing::RunHeadless(program, std::string(kToGraphicsTrack) + "F2 F4 wait=3s",
                                 {"--printer=table.prn"}),
            3);
  const auto printed = testing::PrintedPointLines(ReadFile(dir.Path() / "table.prn"));
  // The number of steps depends on how fast the machine is, so only a lower bound is asked for;
  // the expected points are then computed for as many steps as were printed.
  ASSERT_GE(printed.size(), 300u);

  // Kilometres to miles for the English cases; range and height both use it.
  const double distance = c.metric ? 1.0 : reference::Round6(0.62137);
  const reference::Site site{c.lon_w, c.lat, c.tz_h, -90, 120};
  const reference::Time start = reference::FromCalendar(2026, 12, 22, 12, 0, 0, 0);
  const int steps = static_cast<int>(printed.size()) + 1;
  std::vector<std::vector<reference::Point>> expected;
  for (const auto& s : satellites) {
    // Every satellite gets the same start, step of one second and number of steps, so an index
    // means the same moment in all three lists.
    expected.push_back(
        reference::Predict(ElementsOf(s), site, start, reference::kDaysPerSecond, steps, c.utc));
  }
  for (std::size_t i = 0; i < printed.size(); ++i) {
    ASSERT_EQ(printed[i], ExpectedLine(expected[0][i + 1], distance)) << "printed point " << i;
  }

  // The screen as the last step (the last printed one) left it.
  const platform::Canvas& screen = program.platform.canvas;
  // Draws the expected fields on a canvas of its own, which is then compared with the program's
  // screen.
  testing::TrackPainter painter;
  const std::size_t last = printed.size();
  for (std::size_t j = 0; j < satellites.size(); ++j) {
    SCOPED_TRACE(satellites[j].name);
    const reference::Point& p = expected[j][last];
    // The rows are 9 pixels high and start at 229, 238 and 247 for the three satellites.
    const int y = 220 + 9 * static_cast<int>(j + 1);
    const double lon = p.lon_w_deg > 180 ? p.lon_w_deg - 360 : p.lon_w_deg;
    painter.RowField(Format("%5.1f", std::fabs(p.lat_deg)) + (p.lat_deg >= 0 ? " N" : " S"), 99,
                     148, y);
    painter.RowField(Format("%6.1f", std::fabs(lon)) + (lon >= 0 ? " W " : " E "), 149, 198, y);
    painter.RowField(Format("%6.0f", p.alt_km * distance), 204, 253, y);
    painter.RowField(Format("%6.1f", p.az_deg), 254, 303, y);
    painter.RowField(Format("%6.1f", p.el_deg), 304, 353, y);
    painter.RowField(Format("%6.0f", p.range_km * distance), 354, 403, y);
    // Without a positive frequency the field must be blank, not show a zero.
    painter.RowField(p.doppler_mhz > 0 ? Format("%11.6f", p.doppler_mhz) : "", 409, 475, y);
    // The first pair names its type, which lets the others be bare braces. The columns between the
    // fields, such as 199 to 203, are not compared.
    for (const auto& [x1, x2] : {std::pair{99, 148},
                                 {149, 198},
                                 {204, 253},
                                 {254, 303},
                                 {304, 353},
                                 {354, 403},
                                 {409, 475}}) {
      EXPECT_TRUE(testing::SameRegion(screen, painter.canvas, x1, y, x2, y + 8));
    }

    // The chart's radius is the distance from the zenith in degrees: 0 at the centre (528, 85) and
    // 90 at the horizon. Satellites below the horizon are checked as well, with a radius over 90.
    const double r = 90.0 - p.el_deg;
    const double az = p.az_deg * reference::kRadiansPerDegree;
    const graphics::SatelliteMarker& marker = program.graphics.SatelliteMarkers[j];
    EXPECT_EQ(marker.chart_x, 528 + std::lround(r * std::sin(az)));
    // North is up and screen rows grow downwards, hence the minus. The factor flattens the circle
    // for the screen's pixels: a satellite due north on the horizon lies lround(0.75555555 * 90) =
    // 68 rows up, at row 17.
    EXPECT_EQ(marker.chart_y, 85 - std::lround(0.75555555 * r * std::cos(az)));
  }
}

// The first four cases pair both clocks with both measures, at one site north and west and one
// south and east. The fifth adds a zone that is not a whole number of hours, where the local clock
// differs in its minutes too.
INSTANTIATE_TEST_SUITE_P(Sites, GraphicsAgreementTest,
                         ::testing::Values(Case{"utc_metric", true, true, 74.0, 40.7, -5},
                                           Case{"local_metric", false, true, -151.2, -33.9, 10},
                                           Case{"utc_english", true, false, -151.2, -33.9, 10},
                                           Case{"local_english", false, false, 74.0, 40.7, -5},
                                           Case{"local_quarter_hour_zone", false, true, -85.3,
                                                27.7, 5.75}),
                         testing::CaseName());

}  // namespace
}  // namespace orb
