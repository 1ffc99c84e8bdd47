// The printed table of a fast text track against a separately written computation of the same
// formulas, for the same satellite, observer, start and increment, in UTC and in local time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include <sys/wait.h>
#include <sstream>

#include "support/cases.h"
#include "support/program_run.h"
#include "support/reference_orbit.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;

struct PrintedPoint {
  std::string time;
  double el = 0, az = 0, range = 0, lat = 0, lon = 0, alt = 0, freq = 0;
  bool tracking = false;
};

std::vector<PrintedPoint> ParsePointLines(const std::string& printed) {
  // Control codes are empty in these runs, so the columns stand as they are.
  const std::regex tracked(
      R"(^ {20}(\d\d:\d\d:\d\d)  ([ \-\d.]{6})  ([ \-\d.]{6})  ([ \-\d]{6})    ([ \d.]{5}) ([NS])  ([ \d.]{6}) ([EW])  ([ \-\d]{6})  ([ \-\d.]{11})$)");
  std::vector<PrintedPoint> points;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (!std::regex_match(line, m, tracked)) continue;
    PrintedPoint p;
    p.time = m[1];
    p.el = std::stod(m[2]);
    p.az = std::stod(m[3]);
    p.range = std::stod(m[4]);
    p.lat = std::stod(m[5]) * (m[6] == "S" ? -1 : 1);
    p.lon = std::stod(m[7]) * (m[8] == "E" ? -1 : 1);
    p.alt = std::stod(m[9]);
    p.freq = std::stod(m[10]);
    points.push_back(p);
  }
  return points;
}

// Times are shown rounded to the nearest hundredth of a second, then cut to whole seconds.
std::string Hms(const reference::Time& t) {
  const long long hundredths =
      std::llround((t.day - std::trunc(t.day)) * 8640000.0) % 8640000;  // midnight: 00:00:00
  const int h = static_cast<int>(hundredths / 360000);
  const int mi = static_cast<int>(hundredths / 6000 % 60);
  const int s = static_cast<int>(hundredths / 100 % 60);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", h, mi, s);
  return buffer;
}

// |printed - exact| within half the last printed digit (and a hair for the arithmetic).
void ExpectPrinted(double printed, double exact, int decimals, const char* what, std::size_t i) {
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  EXPECT_LE(std::fabs(printed - exact), half_unit + 1e-6) << what << " of point " << i;
}

struct Case {
  const char* name;
  bool utc;
  double lon_w, lat, tz_h;
};

// What ctest and a failure show of a case: the site and the time base.
void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.utc ? "UTC" : "local time") << " at " << c.lon_w << " W " << c.lat << " N, zone "
      << c.tz_h << " h";
}

class AgreementTest : public ::testing::TestWithParam<Case> {};

TEST_P(AgreementTest, PrintedFastTrackEqualsTheFormulas) {
  const Case& c = GetParam();
  ScratchDir dir(std::string("agreement_") + c.name);
  const core::ObjectRecord sat = testing::LowOrbit("ISS");
  const core::ObserverRecord site = testing::Site("SITE", c.lon_w, c.lat, c.tz_h, -90, 120);
  testing::WriteCatalogues({sat}, {site});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.utc = c.utc ? 1 : 0;
  for (std::string* code : {&d.cpi12_on, &d.double_width_on, &d.double_width_off, &d.bold_on,
                            &d.bold_off, &d.form_feed}) {
    code->clear();
  }
  testing::WriteSettings(d);
  // Print all points; F2 goes to fast track at once, F4 starts printing with the next step.
  ASSERT_EQ(RunHeadless("\"t\" Down Enter Enter Enter Up Enter F2 F4 wait=8s Esc Esc \"q\"",
                        {"--printer=table.prn"}),
            0);
  const auto printed = ParsePointLines(ReadFile(dir.Path() / "table.prn"));
  ASSERT_GE(printed.size(), 700u);

  reference::Elements e;
  e.epoch_year = sat.epoch_year;
  e.epoch_day = sat.epoch_day.ToDouble();
  e.decay_rate = sat.decay_rate.ToDouble();
  e.inclination_deg = sat.inclination_deg.ToDouble();
  e.raan_deg = sat.right_ascension_deg.ToDouble();
  e.eccentricity = sat.eccentricity.ToDouble();
  e.arg_perigee_deg = sat.argument_of_perigee_deg.ToDouble();
  e.mean_anomaly_deg = sat.mean_anomaly_deg.ToDouble();
  e.mean_motion = sat.mean_motion_rev_per_day.ToDouble();
  e.revolution_number = sat.revolution_number.ToDouble();
  e.base_frequency_mhz = sat.base_frequency_mhz.ToDouble();
  reference::Site s{c.lon_w, c.lat, c.tz_h, -90, 120};
  // The clock starts at 12:00:00.00 (UTC, and the machine's local time in these tests); the
  // first point is computed there, printing starts with the second.
  const reference::Time start = reference::FromCalendar(2026, 12, 22, 12, 0, 0, 0);
  const auto expected = reference::Predict(e, s, start, reference::kDaysPerSecond,
                                           static_cast<int>(printed.size()) + 1, c.utc);
  // orbtool predict --format=print --track-steps prints the same lines from the same start and
  // increment (the track's increment is the stored DaysPerSecond, given here in seconds).
  char step[64];
  std::snprintf(step, sizeof step, "%.17g", reference::kDaysPerSecond * 86400.0);
  const std::string orbtool = std::string(std::getenv("ORB21_BINARY_DIR")) + "/tools/orbtool/orbtool";
  const std::string command = "'" + orbtool + "' predict --objects OBJECTS.DAT --observers "
                              "OBSERVER.DAT --sat ISS --observer SITE --start 2026-12-22T12:00:00 "
                              "--step " + step + " --count " + std::to_string(printed.size() + 1) +
                              " --format=print --codes=none --all --track-steps" + (c.utc ? "" : " --local") +
                              " > orbtool.prn";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const auto track_lines = testing::PrintedPointLines(ReadFile(dir.Path() / "table.prn"));
  const auto tool_lines = testing::PrintedPointLines(ReadFile(dir.Path() / "orbtool.prn"));
  ASSERT_EQ(tool_lines.size(), track_lines.size() + 1);
  for (std::size_t i = 0; i < track_lines.size(); ++i) {
    ASSERT_EQ(tool_lines[i + 1], track_lines[i]) << "point " << i;
  }

  for (std::size_t i = 0; i < printed.size(); ++i) {
    const reference::Point& x = expected[i + 1];
    const PrintedPoint& p = printed[i];
    ASSERT_EQ(p.time, Hms(x.time)) << "point " << i;
    ExpectPrinted(p.el, x.el_deg, 1, "elevation", i);
    ExpectPrinted(p.az, x.az_deg, 1, "azimuth", i);
    ExpectPrinted(p.range, x.range_km, 0, "range", i);
    ExpectPrinted(p.lat, x.lat_deg, 1, "latitude", i);
    const double lon = x.lon_w_deg > 180 ? x.lon_w_deg - 360 : x.lon_w_deg;
    ExpectPrinted(p.lon, lon, 1, "longitude", i);
    ExpectPrinted(p.alt, x.alt_km, 0, "altitude", i);
    if (i > 0) ExpectPrinted(p.freq, x.doppler_mhz, 6, "frequency", i);
  }
}

INSTANTIATE_TEST_SUITE_P(Sites, AgreementTest,
                         ::testing::Values(Case{"utc_west_north", true, 74.0, 40.7, -5},
                                           Case{"local_west_north", false, 74.0, 40.7, -5},
                                           Case{"utc_east_south", true, -151.2, -33.9, 10},
                                           Case{"local_east_south", false, -151.2, -33.9, 10},
                                           Case{"local_quarter_hour_zone", false, -85.3, 27.7,
                                                5.75}),
                         testing::CaseName());

}  // namespace
}  // namespace orb

namespace orb {
namespace {

TEST(OrbtoolPrint, ControlCodesAndUsage) {
  ScratchDir dir("orbtool_print");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("SITE", 0, 51, 0, -90, 0)});
  const std::string orbtool = std::string(std::getenv("ORB21_BINARY_DIR")) + "/tools/orbtool/orbtool";
  const std::string base = "'" + orbtool + "' predict --objects OBJECTS.DAT --observers OBSERVER.DAT "
                           "--sat ISS --observer SITE --start 2026-12-22T12:00:00 --step 60 "
                           "--count 50 --format=print";
  ASSERT_EQ(std::system((base + " > escp.prn").c_str()), 0);
  const std::string escp = ReadFile(dir.Path() / "escp.prn");
  EXPECT_EQ(escp.substr(0, 2), "\x1BM") << "12 CPI on starts the page";
  EXPECT_NE(escp.find('\f'), std::string::npos) << "50 points pass 45 counted lines";
  ASSERT_EQ(std::system((base + " --codes=none > none.prn").c_str()), 0);
  EXPECT_EQ(ReadFile(dir.Path() / "none.prn").find('\x1B'), std::string::npos);
  EXPECT_EQ(WEXITSTATUS(std::system((base + " --codes=ibm 2>/dev/null").c_str())), 2);
  EXPECT_EQ(WEXITSTATUS(std::system((base + "x 2>/dev/null").c_str())), 2);
}

}  // namespace
}  // namespace orb
