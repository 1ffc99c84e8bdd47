/*
 * Checks the pass search against a plain scan of every second, and against synthetic elevation
 * curves whose answer is known. Orbital elements and an observer become a look angle function, and
 * a request adds the time span, the minimum elevation and bounds on the motion. The search and the
 * scan call the same function, so a difference between them comes from the searching and not from
 * the orbit model. Further tests cover satellites that never rise or set, very short passes, model
 * failures and the conversion between pass days and time records.
 */
#include "orbit/passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "support/cases.h"

namespace orb::orbit {
namespace {

// One second as a fraction of a day, the unit in which all pass times are counted.
constexpr double kSecond = 1.0 / 86400.0;

// Mean motion is in revolutions per day and the angles are in degrees; Satellite converts them to
// radians.
struct Elements {
  double mean_motion, eccentricity, inclination_deg, node_deg, perigee_deg, anomaly_deg;
};

WorkingSatellite Satellite(const Elements& el, std::int16_t epoch_year, double epoch_day) {
  WorkingSatellite s;
  s.epoch_year = epoch_year;
  s.epoch_day = epoch_day;
  s.mean_motion_rev_per_day = el.mean_motion;
  s.eccentricity = el.eccentricity;
  s.inclination_rad = el.inclination_deg * RadiansPerDegree;
  s.right_ascension_rad = el.node_deg * RadiansPerDegree;
  s.argument_of_perigee_rad = el.perigee_deg * RadiansPerDegree;
  s.mean_anomaly_rad = el.anomaly_deg * RadiansPerDegree;
  s.revolution_number = 1000.0;
  s.base_frequency_mhz = 145.8;
  return s;
}

// The longitude is counted positive to the west, so a place at 151.2 degrees east is passed as
// -151.2.
WorkingObserver Observer(double latitude_deg, double west_longitude_deg, double min_el_deg) {
  WorkingObserver o;
  o.latitude_rad = latitude_deg * RadiansPerDegree;
  o.longitude_rad = west_longitude_deg * RadiansPerDegree;
  o.minimum_elevation_rad = min_el_deg * RadiansPerDegree;
  o.height_m = 50.0;
  return o;
}

// A pass as a one-second scan sees it: the first and last whole seconds at or above the
// minimum, and the second with the highest elevation.
struct ScanPass {
  double aos = 0.0, tca = 0.0, los = 0.0, tca_el = -10.0;
};

// The slow reference for the search. A pass opens at the first sample at or above the minimum, and
// its end moves along with each further sample until one falls below. A pass still up at the last
// sample ends there.
std::vector<ScanPass> ScanEverySecond(const LookAngleFunction& look, double start, double end,
                                      double min_el) {
  std::vector<ScanPass> passes;
  bool up = false;
  // Rounding to the nearest whole number keeps a product such as 86399.9999 from losing the last
  // second; the loop includes both ends of the span.
  const long long seconds = std::llround((end - start) * 86400.0);
  for (long long i = 0; i <= seconds; ++i) {
    // Each time is computed from the start rather than by adding up seconds, so rounding errors do
    // not accumulate over days.
    const double t = start + static_cast<double>(i) * kSecond;
    LookAngles l;
    EXPECT_TRUE(look(t, false, l));
    if (l.elevation_rad >= min_el) {
      if (!up) passes.push_back(ScanPass{t, t, t, l.elevation_rad});
      up = true;
      ScanPass& p = passes.back();
      p.los = t;
      // The strict comparison keeps the earliest of several equally high samples.
      if (l.elevation_rad > p.tca_el) {
        p.tca_el = l.elevation_rad;
        p.tca = t;
      }
    } else {
      up = false;
    }
  }
  return passes;
}

// One orbit seen from one place over one span. The satellite's epoch is set to the start of the
// span, so the elements describe where it is when the search begins.
struct SearchCase {
  const char* name;
  Elements elements;
  double latitude_deg, west_longitude_deg, min_el_deg;
  std::int16_t year;
  double day;  // start, UTC
  double days;
  bool compare_tca_time;  // long flat culminations have no well-defined second
  bool below_satellite = false;  // west_longitude_deg counted from the satellite's at the start
};

// The west longitude under a satellite at a time, degrees.
double SubSatelliteLongitudeDeg(const WorkingSatellite& satellite, const TimeRecord& time) {
  const WorkingObserver anywhere;
  StationRecord station;
  ComputeStation(anywhere, station);
  OrbitState orbit;
  GroundPoint point;
  SatelliteState state;
  Real6 revolution = 0.0;
  EXPECT_EQ(ComputeSatelliteState(kRederiveEveryStep, revolution, anywhere, satellite, time,
                                  TimeBase::kUtc, station, orbit, point, state),
            OrbitStatus::kOk);
  return point.longitude_rad.ToDouble() * DegreesPerRadian;
}

// GoogleTest finds this overload by argument type and prints a failing case by its name instead of
// its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class PassSearchAgainstScan : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PassSearchAgainstScan, SameTimesWithinASecond) {
  const SearchCase& c = GetParam();
  const WorkingSatellite satellite = Satellite(c.elements, c.year, c.day);
  // The satellite must exist before the observer, whose longitude may be counted from the point
  // below it.
  const double west_longitude_deg =
      c.west_longitude_deg +
      (c.below_satellite ? SubSatelliteLongitudeDeg(satellite, TimeRecord{c.year, c.day}) : 0.0);
  const WorkingObserver observer = Observer(c.latitude_deg, west_longitude_deg, c.min_el_deg);
  StationRecord station;
  ComputeStation(observer, station);
  PassRequest request;
  request.start_day = PassDay(TimeRecord{c.year, c.day});
  request.end_day = request.start_day + c.days;
  // The minimum is read back from the observer's stored field, and the same number goes to the
  // search and the scan, so neither sees a slightly different limit.
  request.minimum_elevation_rad = observer.minimum_elevation_rad.ToDouble();
  request.observer_radius_km = ObserverRadiusKm(station);
  request.bounds = PassBoundsFor(c.elements.mean_motion, c.elements.eccentricity);
  const LookAngleFunction look = SecularLookAngles(satellite, observer);

  const PassSearch found = FindPasses(request, look);
  ASSERT_EQ(found.status, PassSearchStatus::kOk);
  const std::vector<ScanPass> scan =
      ScanEverySecond(look, request.start_day, request.end_day, request.minimum_elevation_rad);
  // Equal counts are required before the loop pairs passes by index.
  ASSERT_EQ(found.passes.size(), scan.size());
  // Two empty lists would agree without testing anything, so each case has to contain at least one
  // pass.
  ASSERT_FALSE(scan.empty());
  for (std::size_t i = 0; i < scan.size(); ++i) {
    SCOPED_TRACE("pass " + std::to_string(i));
    const Pass& p = found.passes[i];
    // The scan's first sample comes at most one second after the true rise, and its last at most
    // one second before the true set, which gives the tolerance.
    EXPECT_NEAR(p.aos_day, scan[i].aos, kSecond);
    EXPECT_NEAR(p.los_day, scan[i].los, kSecond);
    // Near the zenith the elevation turns fast: the highest point between the scan's seconds
    // is looked up every ten milliseconds.
    double highest = scan[i].tca_el;
    for (int k = -100; k <= 100; ++k) {
      LookAngles l;
      ASSERT_TRUE(look(scan[i].tca + k * 0.01 * kSecond, false, l));
      highest = std::max(highest, l.elevation_rad);
    }
    // The search may find a higher point than the scan, since the peak can lie between two
    // seconds, but not a lower one.
    EXPECT_GE(p.tca.elevation_rad, scan[i].tca_el - 1e-9);
    EXPECT_NEAR(p.tca.elevation_rad, highest, 0.01 * RadiansPerDegree);
    if (c.compare_tca_time) {
      EXPECT_NEAR(p.tca_day, scan[i].tca, kSecond);
    }
    // The scan's first sample is exactly the start time, so plain equality tells whether the
    // satellite was already up.
    EXPECT_EQ(p.started, scan[i].aos == request.start_day);
    // The last sample is a sum of the start and many seconds and can differ from the end in its
    // last digits; 1e-9 day is about 0.09 ms.
    EXPECT_EQ(p.unfinished, std::fabs(scan[i].los - request.end_day) < 1e-9);
  }
}

constexpr Elements kLow{15.5, 0.0004, 51.63, 120.0, 40.0, 300.0};
constexpr Elements kPolar{14.2, 0.0012, 98.7, 10.0, 200.0, 160.0};
// With the perigee at 270 degrees the lowest point lies in the south and the high, slow part of
// the orbit over the north. The elevation changes little there, so the time of the highest point
// is not compared.
constexpr Elements kMolniya{2.00563, 0.72, 63.4, 300.0, 270.0, 10.0};
// 86400 / 1.00273791 is about 86164 s, one turn of the Earth against the stars, so the satellite
// keeps its place in the sky.
constexpr Elements kGeostationary{1.00273791, 0.0002, 0.05, 0.0, 0.0, 0.0};
// Swings 10 degrees north and south each day: seen low from the far north it rises and sets.
constexpr Elements kInclinedGeosynchronous{1.00273791, 0.0002, 10.0, 0.0, 0.0, 0.0};

INSTANTIATE_TEST_SUITE_P(
    Orbits, PassSearchAgainstScan,
    ::testing::Values(
        SearchCase{"Low", kLow, 51.48, 0.0, 5.0, 2026, 355.25, 2.0, true},
        SearchCase{"LowAcrossTheYearEnd", kLow, -33.87, -151.2, 10.0, 2026, 365.5, 1.0, true},
        SearchCase{"PolarFarNorth", kPolar, 78.2, -15.6, 0.0, 2025, 100.0, 1.0, true},
        SearchCase{"MolniyaFarNorth", kMolniya, 64.15, 21.94, 5.0, 2026, 200.0, 3.0, false},
        SearchCase{"MolniyaSouth", kMolniya, -45.0, 60.0, 0.0, 2026, 200.0, 2.0, false},
        SearchCase{"GeostationaryNeverSets", kGeostationary, 40.0, 0.0, 5.0, 2026, 100.0, 3.0,
                   false, true},
        SearchCase{"InclinedGeosynchronousFarNorth", kInclinedGeosynchronous, 70.0, 0.0, 11.0,
                   2026, 100.0, 3.0, false, true}),
    orb::testing::CaseName());

// A geostationary satellite over the observer's meridian never sets there, and never rises on
// the other side of the Earth; both end at once with one line of answer, not a long search.
TEST(PassSearchTest, GeostationaryNeverSetsOrNeverRises) {
  const Elements geo{1.00273791, 0.0002, 0.05, 0.0, 0.0, 0.0};
  const WorkingSatellite satellite = Satellite(geo, 2026, 100.0);
  // Where it stands.
  WorkingObserver anywhere = Observer(0.0, 0.0, 0.0);
  StationRecord station;
  ComputeStation(anywhere, station);
  OrbitState orbit;
  GroundPoint point;
  SatelliteState state;
  Real6 revolution = 0.0;
  ASSERT_EQ(ComputeSatelliteState(kRederiveEveryStep, revolution, anywhere, satellite,
                                  TimeRecord{2026, 100.0}, TimeBase::kUtc, station, orbit, point,
                                  state),
            OrbitStatus::kOk);
  const double below_deg = point.longitude_rad.ToDouble() * DegreesPerRadian;
  for (const bool opposite : {false, true}) {
    SCOPED_TRACE(opposite ? "other side" : "below it");
    const WorkingObserver observer = Observer(40.0, below_deg + (opposite ? 180.0 : 0.0), 5.0);
    // The station record is reused, so it has to be computed again for this observer before its
    // radius is read.
    ComputeStation(observer, station);
    PassRequest request;
    request.start_day = PassDay(TimeRecord{2026, 100.0});
    request.end_day = request.start_day + 7.0;
    request.minimum_elevation_rad = observer.minimum_elevation_rad.ToDouble();
    request.observer_radius_km = ObserverRadiusKm(station);
    request.bounds = PassBoundsFor(geo.mean_motion, geo.eccentricity);
    int calls = 0;
    const LookAngleFunction model = SecularLookAngles(satellite, observer);
    // Wraps the model to count its calls, which shows how much work the search does whatever the
    // speed of the machine.
    const LookAngleFunction counted = [&](double day, bool rate, LookAngles& l) {
      ++calls;
      return model(day, rate, l);
    };
    const PassSearch found = FindPasses(request, counted);
    ASSERT_EQ(found.status, PassSearchStatus::kOk);
    if (opposite) {
      EXPECT_TRUE(found.passes.empty());
      // The highest elevation is reported even without a pass; a negative one shows that the
      // satellite stayed below the horizon.
      EXPECT_LT(found.highest_elevation_rad, 0.0);
    } else {
      ASSERT_EQ(found.passes.size(), 1u);
      EXPECT_TRUE(found.passes[0].started);
      EXPECT_TRUE(found.passes[0].unfinished);
      // From 40 degrees north, straight along the meridian, such a satellite stands at nearly 44
      // degrees.
      EXPECT_GT(found.passes[0].tca.elevation_rad, 40.0 * RadiansPerDegree);
    }
    EXPECT_LT(calls, 2000);  // a week of seconds is 604800
  }
}

// A pass that stays above the minimum for less than a second, between samples of a steady
// approach, is still found.
TEST(PassSearchTest, GrazingPassShorterThanASecond) {
  const double peak_day = 9000.5;
  const double min_el = 0.1;
  const LookAngleFunction look = [&](double day, bool, LookAngles& l) {
    const double s = (day - peak_day) * 86400.0;
    l.elevation_rad = min_el + 1e-6 - 1e-5 * s * s;  // above for +-0.316 s
    l.azimuth_rad = 1.0;
    l.range_km = 1000.0;
    return true;
  };
  PassRequest request;
  request.start_day = peak_day - 200.0 * kSecond;
  request.end_day = peak_day + 200.0 * kSecond;
  request.minimum_elevation_rad = min_el;
  request.observer_radius_km = 6378.0;
  // The bounds are set by hand to suit the curve. At the window's edge, 200 s from the peak, the
  // elevation changes by 0.004 rad/s, less than the 0.008 rad/s that 8 km/s gives at 1000 km.
  request.bounds.max_speed_km_s = 8.0;
  request.bounds.period_s = 5400.0;
  request.bounds.apogee_radius_km = 7000.0;
  const PassSearch found = FindPasses(request, look);
  ASSERT_EQ(found.passes.size(), 1u);
  EXPECT_NEAR(found.passes[0].tca_day, peak_day, 0.05 * kSecond);
  // The time above the minimum is twice sqrt(1e-6 / 1e-5), or 0.632 s.
  EXPECT_NEAR((found.passes[0].los_day - found.passes[0].aos_day) * 86400.0, 0.632, 0.02);
}

TEST(PassSearchTest, ModelFailureStopsTheSearchAndSaysWhen) {
  // Succeeds before day 10.25 and fails from then on, always below the horizon, so no pass can end
  // the search early.
  const LookAngleFunction look = [](double day, bool, LookAngles& l) {
    l.elevation_rad = -0.5;
    l.range_km = 8000.0;
    return day < 10.25;
  };
  PassRequest request;
  request.start_day = 10.0;
  request.end_day = 11.0;
  request.bounds = PassBoundsFor(15.0, 0.001);
  const PassSearch found = FindPasses(request, look);
  EXPECT_EQ(found.status, PassSearchStatus::kModelFailed);
  // Each earlier time has an answer, so a reported failure before day 10.25 would name a moment at
  // which the model still worked.
  EXPECT_GE(found.failed_day, 10.25);
  // A model that gives no number is a failure too, not a search that ends with no passes.
  const LookAngleFunction not_a_number = [](double, bool, LookAngles& l) {
    // Comparing NaN with the minimum is false, just as for a satellite that is down, so the search
    // has to test for it even though the model returns true.
    l.elevation_rad = std::nan("");
    l.range_km = 8000.0;
    return true;
  };
  EXPECT_EQ(FindPasses(request, not_a_number).status, PassSearchStatus::kModelFailed);
}

// Pass days count from 2000 day 1.0 as zero. For 2026 day 365.75 that is 26 * 365 days, 7 leap
// days and 364.75 more: 9861.75. Day 365.5 of 1999 gives -0.5, so the way back must round down to
// the earlier year, not towards zero.
TEST(PassTimeTest, DaysAndTimeRecordsAgree) {
  struct Case {
    std::int16_t year;
    double day;
    double pass_day;
  } cases[] = {
      {2000, 1.0, 0.0},       {2000, 366.5, 365.5},    {2001, 1.0, 366.0},
      {2026, 365.75, 9861.75}, {2027, 1.25, 9862.25},   {2028, 60.0, 10286.0},
      {1999, 365.5, -0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + " day " + std::to_string(c.day));
    EXPECT_NEAR(PassDay(TimeRecord{c.year, c.day}), c.pass_day, 1e-9);
    // Converts the expected number rather than the result above, so an error in one direction
    // cannot cancel the same error in the other.
    const TimeRecord back = PassTimeRecord(c.pass_day);
    EXPECT_EQ(back.year, c.year);
    EXPECT_NEAR(static_cast<double>(back.day), c.day, 1e-9);
  }
}

}  // namespace
}  // namespace orb::orbit
