// Sanity checks of the reference orbit model against known values, so that the track tests that
// compare the program with it stand on checked ground.
#include "support/reference_orbit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ref = orb::reference;

namespace {

// ----------------------------------------------------------------------------------------------
// 6-byte rounding

struct RoundCase {
  double in;
  double out;
};

TEST(ReferenceRound6, RoundsToFortyBitsHalfwayAwayFromZero) {
  // With 40 significant bits, neighbouring values just above 1 are 2^-39 apart, so 2^-40 is
  // exactly half a step.
  const double half_ulp_at_one = std::ldexp(1.0, -40);
  const std::vector<RoundCase> cases = {
      {0.0, 0.0},
      {-0.0, 0.0},
      {1.0, 1.0},
      {-2.0, -2.0},
      {1.0 + half_ulp_at_one, 1.0 + 2 * half_ulp_at_one},      // halfway: up
      {-(1.0 + half_ulp_at_one), -(1.0 + 2 * half_ulp_at_one)},  // halfway: away from zero
      {1.0 + half_ulp_at_one / 2, 1.0},                       // below halfway: down
      {2.0 - half_ulp_at_one / 2, 2.0},                       // carry into the exponent
      {1.0 / 3.0, 0.3333333333334849},
      {3.141592653589793, ref::kPi},
      {2 * 3.141592653589793, ref::kTwoPi},
      {3.141592653589793 / 2, ref::kHalfPi},
      {std::ldexp(1.0, -128), std::ldexp(1.0, -128)},  // smallest stored magnitude
      {std::ldexp(1.0, -129), 0.0},                    // below it: zero
  };
  for (const RoundCase& c : cases) {
    // Compared without tolerance, because a result that is off by one bit in the last place is
    // already wrong here.
    EXPECT_EQ(ref::Round6(c.in), c.out) << "in " << c.in;
  }
}

// A constant that changed under Round6 would carry more bits than a 6-byte value can hold, and
// results computed with it would no longer match stored values.
TEST(ReferenceRound6, StoredConstantsAreFixedPoints) {
  for (double v : {ref::kHalfPi, ref::kTwoPi, ref::kDegreesPerRadian, ref::kRadiansPerDegree,
                   ref::kDaysPerSecond, ref::kOneThird}) {
    EXPECT_EQ(ref::Round6(v), v) << v;
  }
}

// ----------------------------------------------------------------------------------------------
// Time records

struct CalendarCase {
  int year, month, day, hour, minute, second, hundredths;
  // Counted from 1.0 at midnight on 1 January, with the time of day as the fraction: 1 February
  // 06:00 is 32.25.
  double day_of_year;
};

TEST(ReferenceTime, CalendarDatesGiveDayNumbers) {
  const std::vector<CalendarCase> cases = {
      {1992, 3, 1, 0, 0, 0, 0, 61.0},  {1992, 2, 29, 0, 0, 0, 0, 60.0},
      {1992, 12, 31, 0, 0, 0, 0, 366.0}, {1991, 3, 1, 0, 0, 0, 0, 60.0},
      {1990, 1, 1, 0, 0, 0, 0, 1.0},   {1990, 1, 1, 12, 0, 0, 0, 1.5},
      {1990, 2, 1, 6, 0, 0, 0, 32.25},
  };
  for (const CalendarCase& c : cases) {
    const ref::Time t = ref::FromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second, c.hundredths);
    EXPECT_EQ(t.year, c.year) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(t.day, c.day_of_year) << c.year << "-" << c.month << "-" << c.day;
  }
  const ref::Time t = ref::FromCalendar(1990, 1, 2, 12, 30, 15, 0);
  EXPECT_NEAR(t.day, 2.52100694, 1e-8);
  // 12:30:15 is 750.25 minutes. The exact check fixes the method: the time is summed in minutes,
  // divided by 1440, added to the day and rounded once.
  EXPECT_EQ(t.day, ref::Round6(2.0 + 750.25 / 1440.0));
  const ref::Time h = ref::FromCalendar(1990, 1, 1, 0, 0, 0, 50);  // half a second
  EXPECT_EQ(h.day, ref::Round6(1.0 + (0.5 / 60.0) / 1440.0));
}

struct NormaliseCase {
  int year;
  double day;
  int year_out;
  double day_out;
};

// A year's days run from 1.0 up to, but not including, its length plus 1. Too large a day loses
// the length of its own year (366.25 - 365 = 1.25 in 1992), while one below 1 gains the length of
// the year before (0.5 + 366 = 366.5 in 1992). A single call moves the year by at most one, so
// callers must not be further out than that.
TEST(ReferenceTime, NormaliseMakesOneCorrection) {
  const std::vector<NormaliseCase> cases = {
      {1991, 366.25, 1992, 1.25}, {1992, 367.5, 1993, 1.5}, {1993, 0.5, 1992, 366.5},
      {1992, 0.5, 1991, 365.5},   {1992, 366.5, 1992, 366.5}, {1991, 365.75, 1991, 365.75},
      {1991, 800.0, 1992, 435.0},  // more than a year out: still out after one call
  };
  for (const NormaliseCase& c : cases) {
    const ref::Time t = ref::Normalise({c.year, c.day});
    EXPECT_EQ(t.year, c.year_out) << c.year << " " << c.day;
    EXPECT_EQ(t.day, c.day_out) << c.year << " " << c.day;
  }
}

// The first two fields are the input; the rest are the calendar fields expected from it.
struct DateCase {
  int year;
  double day;
  int y, mo, d, h, mi, s;
};

// In 1992 January and February take up 60 days, so day 60.75 is still 29 February, and the
// fraction 0.75 gives 18:00.
TEST(ReferenceTime, TimeRecordsGiveCalendarDates) {
  const std::vector<DateCase> cases = {
      {1992, 60.75, 1992, 2, 29, 18, 0, 0}, {1992, 61.0, 1992, 3, 1, 0, 0, 0},
      {1991, 60.0, 1991, 3, 1, 0, 0, 0},    {1991, 365.5, 1991, 12, 31, 12, 0, 0},
      {1992, 366.25, 1992, 12, 31, 6, 0, 0}, {1990, 32.0, 1990, 2, 1, 0, 0, 0},
      {1990, 31.875, 1990, 1, 31, 21, 0, 0},
  };
  for (const DateCase& c : cases) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ref::ToCalendar({c.year, c.day}, y, mo, d, h, mi, s);
    // Gathering the six fields into a vector makes a failure print the whole date instead of one
    // field.
    const std::vector<int> got = {y, mo, d, h, mi, s};
    const std::vector<int> want = {c.y, c.mo, c.d, c.h, c.mi, c.s};
    EXPECT_EQ(got, want) << c.year << " day " << c.day;
  }
}

TEST(ReferenceTime, DaysBetweenCountsLeapDays) {
  // The result is the first time minus the second, so a later first argument gives a positive
  // count. The span from 1992 to 1993 has 366 days because it covers the leap year 1992.
  EXPECT_EQ(ref::DaysBetween({1993, 1.0}, {1992, 1.0}), 366.0);
  EXPECT_EQ(ref::DaysBetween({1992, 1.0}, {1993, 1.0}), -366.0);
  EXPECT_EQ(ref::DaysBetween({1992, 1.0}, {1991, 1.0}), 365.0);
  EXPECT_EQ(ref::DaysBetween({1997, 1.0}, {1990, 1.0}), 7 * 365.0 + 2);  // 1992, 1996
  EXPECT_EQ(ref::DaysBetween({1990, 10.5}, {1990, 10.0}), 0.5);
}

TEST(ReferenceTime, YearStartSiderealAngle) {
  // Counted from 1981, 1990 is nine years on: two four-year cycles and one common year. That gives
  // 0.2765959911 + 2 * 8.54333e-05 - 0.000663119 = 0.27610374.
  EXPECT_NEAR(ref::YearStartSiderealAngle(1990), 0.27610373, 1e-8);
  EXPECT_DOUBLE_EQ(ref::YearStartSiderealAngle(1981), 0.2765959911);
  EXPECT_DOUBLE_EQ(ref::YearStartSiderealAngle(1985), 0.2765959911 + 8.54333e-05);
  // Before 1981 the quotient truncates towards zero: 1980 is one common year back.
  EXPECT_DOUBLE_EQ(ref::YearStartSiderealAngle(1980), 0.2765959911 + 0.000663119);
}

// ----------------------------------------------------------------------------------------------
// Helpers

struct AngleCase {
  double x, y, angle;
};

// Angles run from 0 up to a full turn, unlike std::atan2, which gives negative angles below the x
// axis. The origin has no direction of its own and is defined as a quarter turn; the overhead case
// of LookAngles expects the same value.
TEST(ReferenceHelpers, Atan2FullCoversTheCircle) {
  const double quarter = std::atan(1.0);
  const std::vector<AngleCase> cases = {
      {1, 0, 0.0},
      {0, 0, ref::kHalfPi},
      {0, 2, ref::kHalfPi},
      {0, -2, 3 * ref::kHalfPi},
      {-1, 0, ref::kPi},
      {1, 1, quarter},
      {-1, 1, ref::kPi - quarter},
      {-1, -1, ref::kPi + quarter},
      {1, -1, ref::kTwoPi - quarter},
  };
  for (const AngleCase& c : cases) {
    // The function takes y first, while the table lists x first.
    EXPECT_DOUBLE_EQ(ref::Atan2Full(c.y, c.x), c.angle) << c.x << ", " << c.y;
  }
}

TEST(ReferenceHelpers, DopplerShift) {
  // A negative range rate means approaching, which raises the frequency: 145.8 * 5 / 299792.458 is
  // about 0.002432 MHz.
  EXPECT_NEAR(ref::DopplerFrequency(145.8, -5.0), 145.802432, 1e-6);
  EXPECT_NEAR(ref::DopplerFrequency(145.8, 5.0), 145.797568, 1e-6);
  EXPECT_EQ(ref::DopplerFrequency(145.8, 0.0), 145.8);
  // A base frequency of zero stays zero whatever the range rate.
  EXPECT_EQ(ref::DopplerFrequency(0.0, -5.0), 0.0);
}

TEST(ReferenceHelpers, WorkingCopiesAreInRadiansAndDays) {
  const ref::WorkingObserver o = ref::MakeWorkingObserver({-75.0, 45.0, -5.0, 10.0, 120.0});
  EXPECT_NEAR(o.latitude_rad, std::atan(1.0), 1e-11);
  // The exact comparison shows that the stored radians have been rounded to 6-byte precision,
  // which the tolerance above would not reveal.
  EXPECT_EQ(o.latitude_rad, ref::Round6(45.0 * ref::kRadiansPerDegree));
  EXPECT_EQ(o.time_zone_days, ref::Round6(-5.0 / 24.0));
  EXPECT_NEAR(o.longitude_w_rad, -75.0 * ref::kRadiansPerDegree, 1e-11);
  EXPECT_EQ(o.height_m, 120.0);
}

// ----------------------------------------------------------------------------------------------
// Orbit

ref::WorkingSatellite Satellite(double inclination_deg, double eccentricity, double mean_motion) {
  // Builds a working satellite with its epoch at the start of 1990, the time the orbit tests
  // prepare for. Node and perigee are non-zero, so a drift has to be added to them and cannot
  // simply replace them.
  ref::Elements e;
  e.epoch_year = 1990;
  e.epoch_day = 1.0;
  e.inclination_deg = inclination_deg;
  e.eccentricity = eccentricity;
  e.mean_motion = mean_motion;
  e.raan_deg = 40.0;
  e.arg_perigee_deg = 70.0;
  return ref::MakeWorkingSatellite(e);
}

TEST(ReferenceOrbit, SizeAndDriftRateFromMeanMotion) {
  const ref::Orbit o = ref::PrepareOrbit(Satellite(51.6, 0.0, 14.2), {}, {1990, 1.0}, true);
  // The size follows from the mean motion by Kepler's third law: 14.2 revolutions a day take about
  // 101 minutes each, which needs a semi-major axis near 7203 km.
  EXPECT_NEAR(o.a_km, 7203.44, 0.005);
  EXPECT_NEAR(o.k_deg_per_day, 6.499, 0.0005);
  EXPECT_EQ(o.sqrt_one_minus_e2, 1.0);
  // P and Q are unit vectors at right angles.
  EXPECT_NEAR(o.px * o.px + o.py * o.py + o.pz * o.pz, 1.0, 1e-12);
  EXPECT_NEAR(o.qx * o.qx + o.qy * o.qy + o.qz * o.qz, 1.0, 1e-12);
  EXPECT_NEAR(o.px * o.qx + o.py * o.qy + o.pz * o.qz, 0.0, 1e-12);
}

// The node moves by -k cos i and the perigee by k (5 cos² i - 1) / 2 degrees a day. An inclination
// of 0 therefore gives -1 and 2, and 90 degrees gives 0 and -0.5.
TEST(ReferenceOrbit, NodeAndPerigeeDrift) {
  const ref::Time epoch{1990, 1.0};
  const ref::Time one_day_later{1990, 2.0};
  // The perigee stands still where 5 cos² i = 1, at about 63.43 degrees; there cos i is the square
  // root of 0.2, which is the node's factor in the table.
  const double critical_deg = std::acos(std::sqrt(0.2)) * 180.0 / 3.141592653589793;
  struct Case {
    double inclination_deg;
    double node_deg_per_k;     // node motion per day in units of k
    double perigee_deg_per_k;  // perigee motion per day in units of k
  };
  for (const Case& c : std::vector<Case>{{0.0, -1.0, 2.0}, {90.0, 0.0, -0.5}, {critical_deg, -std::sqrt(0.2), 0.0}}) {
    const ref::WorkingSatellite sat = Satellite(c.inclination_deg, 0.0, 14.2);
    const ref::Orbit at_epoch = ref::PrepareOrbit(sat, {}, epoch, true);
    const ref::Orbit later = ref::PrepareOrbit(sat, {}, one_day_later, true);
    EXPECT_EQ(at_epoch.dt_days, 0.0);
    EXPECT_NEAR(at_epoch.node_rad, sat.raan_rad, 1e-12);
    EXPECT_NEAR(at_epoch.perigee_rad, sat.arg_perigee_rad, 1e-12);
    EXPECT_EQ(later.dt_days, 1.0);
    // Exactly one day has passed, so the drift in degrees can be compared with the daily rate
    // directly.
    const double k = later.k_deg_per_day;
    EXPECT_NEAR((later.node_rad - sat.raan_rad) * ref::kDegreesPerRadian, c.node_deg_per_k * k, 1e-7)
        << "i " << c.inclination_deg;
    EXPECT_NEAR((later.perigee_rad - sat.arg_perigee_rad) * ref::kDegreesPerRadian, c.perigee_deg_per_k * k, 1e-7)
        << "i " << c.inclination_deg;
  }
}

TEST(ReferenceOrbit, KeplerSolutions) {
  // Circular: E = M after the first pass.
  const ref::KeplerSolution circular = ref::SolveKepler(1.25, 0.0);
  EXPECT_EQ(circular.passes, 1);
  EXPECT_EQ(circular.eccentric_anomaly_rad, 1.25);
  EXPECT_EQ(circular.cos_e, std::cos(1.25));
  EXPECT_EQ(circular.d, 1.0);
  for (double e : {0.001, 0.1, 0.5, 0.7, 0.9}) {
    // The mean anomalies include negative values and values close to a full turn, so the solver
    // has to converge without the caller reducing the angle first.
    for (double m : {-6.0, -3.0, -0.1, 0.0, 0.3, 2.0, 3.1, 6.2}) {
      const ref::KeplerSolution k = ref::SolveKepler(m, e);
      const double big_e = k.eccentric_anomaly_rad;
      // Putting E back into Kepler's equation, E - e sin E = M, checks the solution without a
      // table of answers. It also requires E to stay in the same turn as M.
      EXPECT_NEAR(big_e - e * std::sin(big_e), m, 1e-6) << "e " << e << " M " << m;
      EXPECT_LT(k.passes, 50);
      // The value d is 1 - e cos E, the derivative of Kepler's equation and also the orbit radius
      // divided by the semi-major axis.
      EXPECT_DOUBLE_EQ(k.d, 1.0 - e * k.cos_e);
    }
  }
}

// ----------------------------------------------------------------------------------------------
// Observer geometry

TEST(ReferenceGeometry, StationOnTheOblateEarth) {
  const ref::Station equator = ref::ComputeStation(ref::MakeWorkingObserver({0.0, 0.0, 0.0, 0.0, 0.0}));
  EXPECT_NEAR(equator.radius_km, 6378.16, 1e-9);
  EXPECT_EQ(equator.geocentric_lat_rad, 0.0);
  EXPECT_NEAR(equator.x_km, 6378.16, 1e-9);
  EXPECT_EQ(equator.y_km, 0.0);
  EXPECT_EQ(equator.z_km, 0.0);

  // Longitudes count positive to the west, so -30 places the station east of Greenwich.
  const ref::Station mid = ref::ComputeStation(ref::MakeWorkingObserver({-30.0, 45.0, 0.0, 0.0, 0.0}));
  EXPECT_NEAR(mid.radius_km, 6367.47, 0.005);
  // The flattening pulls the geocentric latitude below the 45 degrees entered, which is measured
  // from the local vertical.
  EXPECT_NEAR(mid.geocentric_lat_rad * ref::kDegreesPerRadian, 44.81, 0.005);
  EXPECT_NEAR(std::hypot(std::hypot(mid.x_km, mid.y_km), mid.z_km), mid.radius_km, 1e-9);
  EXPECT_GT(mid.y_km, 0.0);  // 30 degrees east

  const ref::Station high = ref::ComputeStation(ref::MakeWorkingObserver({0.0, 0.0, 0.0, 0.0, 1500.0}));
  // The height is given in metres: 1500 m adds 1.5 km to 6378.16.
  EXPECT_NEAR(high.radius_km, 6379.66, 1e-9);
}

TEST(ReferenceGeometry, LookAnglesAndRangeRate) {
  // At latitude and longitude 0 the station lies on the x axis, so x points up, y east and z
  // north, and the expected angles can be read off the coordinates.
  const ref::Station st = ref::ComputeStation(ref::MakeWorkingObserver({0.0, 0.0, 0.0, 0.0, 0.0}));
  // Carries the range and time of one call over to the next, where the range rate is formed from
  // the differences. The calls below therefore depend on their order and must share this object.
  ref::LookState ls;
  // Straight overhead: elevation pi/2, azimuth pi/2 (no horizontal remainder); first step rate 0.
  ref::LookAngles(st, 7000.0, 0.0, 0.0, {1990, 1.0}, ls);
  EXPECT_NEAR(ls.range_km, 7000.0 - 6378.16, 1e-9);
  EXPECT_EQ(ls.elevation_rad, ref::kHalfPi);
  EXPECT_EQ(ls.azimuth_rad, ref::kHalfPi);
  EXPECT_EQ(ls.range_rate_km_s, 0.0);
  // Same time again: rate 0, no division by zero.
  ref::LookAngles(st, 7010.0, 0.0, 0.0, {1990, 1.0}, ls);
  EXPECT_EQ(ls.range_rate_km_s, 0.0);
  // Ten seconds later, 50 km further: receding at 5 km/s.
  ref::LookAngles(st, 7060.0, 0.0, 0.0, {1990, 1.0 + 10.0 / 86400.0}, ls);
  // The range grows by 50 km in 10 s; the previous call supplied the 7010 km it is measured from.
  EXPECT_NEAR(ls.range_rate_km_s, 5.0, 1e-6);
  // North of the station and below its horizon: azimuth 0, negative elevation.
  ref::LookAngles(st, 0.0, 0.0, 7000.0, {1990, 1.0 + 20.0 / 86400.0}, ls);
  EXPECT_NEAR(ls.azimuth_rad, 0.0, 1e-12);
  // The satellite is above the pole while the station is on the equator, so its upward component
  // is -6378.16 km.
  EXPECT_LT(ls.elevation_rad, 0.0);
  // Due east, on a tangent: azimuth 90 degrees, elevation 0.
  ref::LookAngles(st, 6378.16, 1000.0, 0.0, {1990, 1.0 + 30.0 / 86400.0}, ls);
  EXPECT_NEAR(ls.azimuth_rad, ref::kHalfPi, 1e-12);
  // An x equal to the station's radius leaves no upward component, which puts the satellite
  // exactly on the horizon.
  EXPECT_NEAR(ls.elevation_rad, 0.0, 1e-12);
}

// ----------------------------------------------------------------------------------------------
// Prediction sequences

ref::Elements IssLike() {
  // A low, nearly circular orbit with a non-zero decay rate, shared by the prediction tests. Its
  // epoch is day 100.5, so tests starting at day 101 or later predict forward from it.
  ref::Elements e;
  e.epoch_year = 1990;
  e.epoch_day = 100.5;
  e.decay_rate = 1.2e-4;
  e.inclination_deg = 51.6;
  e.raan_deg = 247.5;
  e.eccentricity = 0.0007;
  e.arg_perigee_deg = 130.5;
  e.mean_anomaly_deg = 325.0;
  e.mean_motion = 15.5;
  e.revolution_number = 12345.0;
  e.base_frequency_mhz = 145.8;
  return e;
}

// The first value is a west longitude, and the time zone of -5 hours is what the local time test
// relies on.
const ref::Site kSite{75.0, 40.0, -5.0, 5.0, 100.0};

TEST(ReferencePredict, AtEpochTheStoredRevolutionNumber) {
  const ref::Elements e = IssLike();
  // Starting exactly at the epoch leaves no elapsed time, so the revolution number must come back
  // unchanged.
  const std::vector<ref::Point> p = ref::Predict(e, kSite, {1990, 100.5}, ref::kDaysPerSecond, 1, true);
  ASSERT_EQ(p.size(), 1U);
  EXPECT_EQ(p[0].revolution, 12345.0);
  // A first point has no predecessor to form a rate from; it gets 0, and the Doppler value is then
  // the base frequency itself.
  EXPECT_EQ(p[0].range_rate_km_s, 0.0);
  EXPECT_EQ(p[0].doppler_mhz, ref::Round6(145.8));  // the stored base frequency
  EXPECT_EQ(p[0].time.year, 1990);
  EXPECT_EQ(p[0].time.day, 100.5);
}

TEST(ReferencePredict, CircularOrbitKeepsItsRadius) {
  ref::Elements e = IssLike();
  e.eccentricity = 0.0;
  e.inclination_deg = 0.0;
  // The decay rate stays at 1.2e-4, so comparing later points with this one size also requires
  // that decay does not alter the radius during the run.
  const double a_km = ref::PrepareOrbit(ref::MakeWorkingSatellite(e), {}, {1990, 101.0}, true).a_km;
  for (const ref::Point& p : ref::Predict(e, kSite, {1990, 101.0}, 600 * ref::kDaysPerSecond, 20, true)) {
    EXPECT_NEAR(p.alt_km, a_km - 6378.16, 1e-9);
    EXPECT_NEAR(p.lat_deg, 0.0, 1e-9);  // equatorial orbit
  }
}

TEST(ReferencePredict, ValuesStayInTheirRanges) {
  const ref::Elements e = IssLike();
  const ref::WorkingSatellite sat = ref::MakeWorkingSatellite(e);
  const double a_km = ref::PrepareOrbit(sat, {}, {1990, 101.0}, true).a_km;
  const double increment = 60 * ref::kDaysPerSecond;
  // 1500 steps of 60 s cover 25 hours, about 16 revolutions.
  const std::vector<ref::Point> points = ref::Predict(e, kSite, {1990, 101.0}, increment, 1500, true);
  ASSERT_EQ(points.size(), 1500U);
  double max_lat = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const ref::Point& p = points[i];
    // Longitude excludes 0 and includes 360, whereas azimuth includes 0 and excludes 360.
    EXPECT_GT(p.lon_w_deg, 0.0);
    EXPECT_LE(p.lon_w_deg, 360.0);
    EXPECT_LE(std::fabs(p.lat_deg), 51.6 + 1e-9);
    EXPECT_GE(p.az_deg, 0.0);
    EXPECT_LT(p.az_deg, 360.0);
    EXPECT_LE(std::fabs(p.el_deg), 90.0);
    // The distance from the Earth's centre lies between a(1 - e) at perigee and a(1 + e) at
    // apogee; 6378.16 km is subtracted to give the altitude.
    EXPECT_GE(p.alt_km, a_km * (1 - 0.0007) - 6378.16 - 1e-6);
    EXPECT_LE(p.alt_km, a_km * (1 + 0.0007) - 6378.16 + 1e-6);
    EXPECT_EQ(p.doppler_mhz, ref::DopplerFrequency(ref::Round6(145.8), p.range_rate_km_s));
    if (i > 0) {
      const ref::Point& q = points[i - 1];
      const double dt_days = ref::DaysBetween(p.time, q.time);
      EXPECT_NEAR(dt_days, increment, 1e-9);
      // The range rate is the mean over the last step, not the velocity at the instant, so it can
      // be recomputed from two neighbouring points.
      EXPECT_NEAR(p.range_rate_km_s, (p.range_km - q.range_km) / dt_days / 86400.0, 1e-9);
      EXPECT_GT(p.revolution, q.revolution);
      // 15.5 revolutions a day come to about 0.0108 for each 60 s step.
      EXPECT_NEAR(p.revolution - q.revolution, 15.5 * increment, 1e-4);
      EXPECT_LT(std::fabs(p.range_rate_km_s), 8.0);  // below orbital speed
    }
    max_lat = std::fmax(max_lat, std::fabs(p.lat_deg));
  }
  EXPECT_GT(max_lat, 51.0);  // a day of steps reaches the top of the ground track
  EXPECT_EQ(points.front().range_rate_km_s, 0.0);
}

TEST(ReferencePredict, ZeroIncrementRepeatsTheTimeWithRangeRateZero) {
  const std::vector<ref::Point> p = ref::Predict(IssLike(), kSite, {1990, 101.25}, 0.0, 3, true);
  ASSERT_EQ(p.size(), 3U);
  for (const ref::Point& point : p) {
    EXPECT_EQ(point.time.day, 101.25);
    EXPECT_EQ(point.range_rate_km_s, 0.0);
    // With no time passing, the satellite and the station must both stay where they are.
    EXPECT_EQ(point.range_km, p[0].range_km);
  }
}

TEST(ReferencePredict, TimeRunsAcrossTheYearEnd) {
  const double increment = ref::Round6(3600 * ref::kDaysPerSecond);
  const std::vector<ref::Point> p = ref::Predict(IssLike(), kSite, {1990, 365.5}, increment, 14, true);
  ASSERT_EQ(p.size(), 14U);  // 13 hours after 12:00 on 31 December: 01:00 on 1 January
  EXPECT_EQ(p.back().time.year, 1991);
  // Each step rounds the day to 40 bits (about 5e-10 day near day 365), so the sum drifts a little.
  EXPECT_NEAR(p.back().time.day, 1.0 + 1.0 / 24.0, 1e-8);
  // DaysBetween bridges the change of year, so the step that crosses midnight on 31 December is
  // held to the same tolerance as the others.
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_NEAR(ref::DaysBetween(p[i].time, p[i - 1].time), increment, 1e-9);
  }
}

TEST(ReferencePredict, LocalTimeIsUtcPlusTheTimeZone) {
  const ref::Elements e = IssLike();
  const ref::Time utc_start{1990, 101.125};
  // Five hours before day 101.125 (03:00) is 22:00 on day 100. The offset and the sum are each
  // rounded, as stored 6-byte values would be.
  const ref::Time local_start = ref::Normalise({1990, ref::Round6(101.125 + ref::Round6(-5.0 / 24.0))});
  const double increment = 30 * ref::kDaysPerSecond;
  const std::vector<ref::Point> utc = ref::Predict(e, kSite, utc_start, increment, 40, true);
  // The final false makes Predict take the start time, and return the times of its points, as
  // local time.
  const std::vector<ref::Point> local = ref::Predict(e, kSite, local_start, increment, 40, false);
  ASSERT_EQ(utc.size(), local.size());
  for (std::size_t i = 0; i < utc.size(); ++i) {
    EXPECT_NEAR(ref::DaysBetween(local[i].time, utc[i].time), -5.0 / 24.0, 1e-9) << i;
    // Rounding the local time and the zone to 40 bits shifts the instant slightly, so the
    // positions agree closely but not exactly.
    EXPECT_NEAR(local[i].az_deg, utc[i].az_deg, 1e-5) << i;
    EXPECT_NEAR(local[i].el_deg, utc[i].el_deg, 1e-5) << i;
    EXPECT_NEAR(local[i].range_km, utc[i].range_km, 1e-3) << i;
    EXPECT_NEAR(local[i].lon_w_deg, utc[i].lon_w_deg, 1e-5) << i;
    EXPECT_NEAR(local[i].revolution, utc[i].revolution, 1e-8) << i;
  }
}

}  // namespace
