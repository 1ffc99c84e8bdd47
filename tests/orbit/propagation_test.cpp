/*
 * Checks the orbit step from its parts up to the whole: the power and arctangent helpers, the
 * derivation of an orbit from its elements, the Kepler solver, and the full step to ground point
 * and look angles. Satellites come from one helper that gives a circular orbit with a fixed epoch,
 * which a test then alters. Data runs in a fixed order: the station from the observer, the orbit
 * state from elements and time, then the step, which takes both. Expected values are closed forms
 * or a second run by another route. The failure tests also fix which outputs are cleared and which
 * stay untouched.
 */
#include "orbit/propagation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"

namespace orb::orbit {
namespace {

// The epoch is day 100.0 of 1990, so a time of 101.0 means one day of drift. Eccentricity, node,
// perigee and mean anomaly keep their defaults; several tests count on these being zero, so a
// changed default shifts their expected values.
WorkingSatellite Circular(double mean_motion, double inclination_deg) {
  WorkingSatellite s;
  s.epoch_year = 1990;
  s.epoch_day = 100.0;
  s.inclination_rad = inclination_deg * RadiansPerDegree;
  s.mean_motion_rev_per_day = mean_motion;
  s.revolution_number = 1234.0;
  return s;
}

TEST(PowerAndAtan2FullTest, Values) {
  EXPECT_DOUBLE_EQ(Power(8.0, 1.0 / 3.0), 2.0);
  EXPECT_DOUBLE_EQ(Power(2.0, 3.5), std::pow(2.0, 3.5));
  struct Case {
    double x, y, expected;
  } cases[] = {
      {1.0, 0.0, 0.0},  // positive x axis: 0, so a point over Greenwich has longitude 2 pi - 0
      {1.0, 1.0, kPi / 4},
      {0.0, 1.0, HalfPi},
      {0.0, 0.0, HalfPi},                 // the zero vector
      {-1.0, 1.0, kPi - kPi / 4},
      {-1.0, 0.0, kPi},
      {-1.0, -1.0, kPi + kPi / 4},
      {0.0, -1.0, HalfPi * 3},
      {1.0, -1.0, TwoPi - kPi / 4},
      {1.0, -1e-300, TwoPi},
  };
  // The table lists x before y, but the function takes y first. The upper bound includes 2 pi
  // itself: for (1, -1e-300) the angle 2 pi - 1e-300 rounds to 2 pi as a double.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
    const double a = Atan2Full(c.y, c.x);
    EXPECT_NEAR(a, c.expected, 1e-15);
    EXPECT_GE(a, 0.0);
    EXPECT_LE(a, TwoPi);
  }
}

TEST(PrepareOrbitTest, SemiMajorAxisAndDriftFor14Point2RevolutionsPerDay) {
  OrbitState orbit;
  ASSERT_EQ(PrepareOrbit(Circular(14.2, 0.0), WorkingObserver{}, TimeRecord{1990, 100.0},
                         TimeBase::kUtc, orbit),
            OrbitStatus::kOk);
  EXPECT_NEAR(orbit.semi_major_axis_km.ToDouble(), 7203.44, 0.005);
  // The same axis by another route: 14.2 * 14.2 = 201.64, and the cube root of 7.5369793e13 /
  // 201.64 is about 7203.44 km.
  EXPECT_NEAR(orbit.semi_major_axis_km.ToDouble(), std::cbrt(7.5369793e13 / (14.2 * 14.2)), 1e-6);
  EXPECT_NEAR(orbit.drift_deg_per_day, 6.499, 0.0005);
  EXPECT_DOUBLE_EQ(orbit.sqrt_one_minus_e2.ToDouble(), 1.0);
  EXPECT_EQ(static_cast<double>(orbit.semi_major_axis_km),
            RoundToReal6(orbit.semi_major_axis_km.ToDouble()));
}

// The node and perigee of a derived orbit: the perigee from Pz = sin i sin w, Qz = sin i cos w,
// the node from the node vector P cos w - Q sin w = (cos W, sin W, 0).
struct NodeAndPerigee {
  double node_rad;
  double perigee_rad;
};
// Needs sin i > 0. In the equator plane pz and qz are both 0, so the perigee would come out as 0
// and the node as the sum of both angles.
NodeAndPerigee Angles(const OrbitState& o) {
  const double w = std::atan2(static_cast<double>(o.pz), static_cast<double>(o.qz));
  const double nx = o.px.ToDouble() * std::cos(w) - o.qx.ToDouble() * std::sin(w);
  const double ny = o.py.ToDouble() * std::cos(w) - o.qy.ToDouble() * std::sin(w);
  return {std::atan2(ny, nx), w};
}

// Brings an angle difference into -pi..pi, so that two angles on either side of a full turn
// compare as close: 2 pi - 0.01 becomes -0.01.
double Wrap(double a) { return std::remainder(a, 2 * kPi); }

// The expected rates are -cos i for the node and 2.5 cos^2 i - 0.5 for the perigee, in units of k.
// At 30 deg, with k about 6.5 deg per day, the node goes back by 0.866 k = 5.6 deg and the perigee
// forward by 1.375 k = 8.9 deg.
TEST(PrepareOrbitTest, NodeAndPerigeeDriftWithInclination) {
  struct Case {
    double inclination_deg;
    double node_per_k;     // node change per day, in units of k
    double perigee_per_k;  // perigee change per day, in units of k
  } cases[] = {
      {0.0, -1.0, 2.0},
      {90.0, 0.0, -0.5},
      {std::acos(std::sqrt(0.2)) * 180 / kPi, -std::sqrt(0.2), 0.0},  // about 63.4 deg
      {30.0, -std::cos(kPi / 6), 2.5 * 0.75 - 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inclination_deg);
    WorkingSatellite sat = Circular(14.2, c.inclination_deg);
    sat.right_ascension_rad = 40.0 * RadiansPerDegree;
    sat.argument_of_perigee_rad = 70.0 * RadiansPerDegree;
    OrbitState at_epoch, a_day_later;
    ASSERT_EQ(PrepareOrbit(sat, {}, TimeRecord{1990, 100.0}, TimeBase::kUtc, at_epoch),
              OrbitStatus::kOk);
    ASSERT_EQ(PrepareOrbit(sat, {}, TimeRecord{1990, 101.0}, TimeBase::kUtc, a_day_later),
              OrbitStatus::kOk);
    // The two states are exactly one day apart, so the change between them is the daily rate
    // itself. The factor k is read from the orbit under test; its size is checked in the test
    // before.
    const double k_rad = at_epoch.drift_deg_per_day * RadiansPerDegree;
    if (c.inclination_deg == 0.0) {
      // In the equator plane only the sum of node and perigee is seen: x of P is cos(W + w).
      const double sum0 = std::atan2(static_cast<double>(at_epoch.py), static_cast<double>(at_epoch.px));
      const double sum1 = std::atan2(static_cast<double>(a_day_later.py), static_cast<double>(a_day_later.px));
      EXPECT_NEAR(Wrap(sum0 - 110.0 * RadiansPerDegree), 0.0, 1e-10);
      // The node's -1 k and the perigee's +2 k leave a net +1 k, about 6.5 deg, for the sum that
      // can be seen.
      EXPECT_NEAR(Wrap(sum1 - sum0), (c.node_per_k + c.perigee_per_k) * k_rad, 1e-10);
      continue;
    }
    const NodeAndPerigee a0 = Angles(at_epoch);
    const NodeAndPerigee a1 = Angles(a_day_later);
    EXPECT_NEAR(Wrap(a0.node_rad - 40.0 * RadiansPerDegree), 0.0, 1e-10);  // dt = 0
    EXPECT_NEAR(Wrap(a0.perigee_rad - 70.0 * RadiansPerDegree), 0.0, 1e-10);
    EXPECT_NEAR(Wrap(a1.node_rad - a0.node_rad), c.node_per_k * k_rad, 1e-10);
    EXPECT_NEAR(Wrap(a1.perigee_rad - a0.perigee_rad), c.perigee_per_k * k_rad, 1e-10);
  }
}

// The zone is what is added to UTC to get local time, so UTC 101.5 at -5 h is local 101.2917. A
// wrong sign would put the two orbits 10 hours of drift apart.
TEST(PrepareOrbitTest, LocalTimeIsTakenBackToUtc) {
  WorkingSatellite sat = Circular(14.2, 51.6);
  WorkingObserver obs;
  obs.time_zone_days = -5.0 / 24.0;
  OrbitState utc, local;
  ASSERT_EQ(PrepareOrbit(sat, obs, TimeRecord{1990, 101.5}, TimeBase::kUtc, utc), OrbitStatus::kOk);
  TimeRecord local_time{1990, static_cast<double>(101.5) - 5.0 / 24.0};
  ASSERT_EQ(PrepareOrbit(sat, obs, local_time, TimeBase::kLocal, local), OrbitStatus::kOk);
  EXPECT_NEAR(local.px.ToDouble(), utc.px.ToDouble(), 1e-9);
  EXPECT_NEAR(local.qy.ToDouble(), utc.qy.ToDouble(), 1e-9);
  EXPECT_NEAR(local.pz.ToDouble(), utc.pz.ToDouble(), 1e-9);
}

// With e = 0 the equation is E = M, so the starting value is already the solution and one pass
// must find that out. Negative M is included because times before the epoch give it.
TEST(SolveKeplerTest, CircularOrbitEndsAfterTheFirstPass) {
  for (double m : {-6.0, -1.0, 0.0, 0.5, 3.0, 6.2}) {
    SCOPED_TRACE(m);
    KeplerSolution s;
    ASSERT_TRUE(SolveKepler(m, 0.0, s));
    EXPECT_EQ(s.passes, 1);
    EXPECT_DOUBLE_EQ(s.sin_e, std::sin(m));
    EXPECT_DOUBLE_EQ(s.cos_e, std::cos(m));
    EXPECT_DOUBLE_EQ(s.d, 1.0);
  }
}

TEST(SolveKeplerTest, EccentricOrbitsSolveTheEquation) {
  for (double e : {0.01, 0.3, 0.7, 0.95}) {
    for (double m = -6.2; m < 6.3; m += 0.1) {
      SCOPED_TRACE(testing::Message() << "e " << e << " M " << m);
      KeplerSolution s;
      ASSERT_TRUE(SolveKepler(m, e, s));
      EXPECT_LE(s.passes, 8);
      // The values are those before the last correction: the residual there is below 1e-6.
      const double ecc_anomaly = std::atan2(s.sin_e, s.cos_e);
      // atan2 returns E within one turn around 0 while M runs from -6.2 to 6.3, so the residual is
      // taken modulo 2 pi.
      EXPECT_LT(std::fabs(std::remainder(ecc_anomaly - e * s.sin_e - m, 2 * kPi)), 1e-6);
      EXPECT_DOUBLE_EQ(s.d, 1.0 - e * s.cos_e);
    }
  }
}

TEST(SolveKeplerTest, BoundedPassesReportFailureNeverLoop) {
  // Newton passes from the second-order start cycle for some mean anomalies near perigee once
  // e is close to 1, and for many when e >= 1: each call ends, failing or not, and never NaN.
  struct Case {
    double e, first_m, m_step;
  } cases[] = {{0.999, -0.04, 1e-5}, {5.0, -6.2, 1e-3}, {9.999999, -6.2, 1e-3}};
  for (const Case& c : cases) {
    const double e = c.e;
    int failures = 0;
    // The 8001 values cover M from -0.04 to 0.04 for e = 0.999, a fine sweep across perigee, and
    // from -6.2 to 1.8 for the other two eccentricities.
    for (int i = 0; i <= 8000; ++i) {
      const double m = c.first_m + i * c.m_step;
      KeplerSolution s;
      if (!SolveKepler(m, e, s)) {
        ++failures;
        continue;
      }
      ASSERT_LE(s.passes, kKeplerMaxPasses);
      ASSERT_TRUE(std::isfinite(s.sin_e) && std::isfinite(s.cos_e) && std::isfinite(s.d));
    }
    // At least one failure is required for each e; without it the sweep would not show that the
    // pass limit ends a cycle.
    EXPECT_GT(failures, 0) << "e " << e;
  }
}

TEST(CheckOrbitElementsTest, ElementsOutsideTheModel) {
  struct Case {
    double eccentricity, mean_motion;
    OrbitStatus expected;
  } cases[] = {
      {0.0, 14.2, OrbitStatus::kOk},
      {0.999999, 2.0, OrbitStatus::kOk},
      {-0.5, 2.0, OrbitStatus::kOk},  // 1 - e^2 > 0: computable
      {1.0, 2.0, OrbitStatus::kEccentricityOutOfRange},
      {9.999999, 2.0, OrbitStatus::kEccentricityOutOfRange},
      {-1.0, 2.0, OrbitStatus::kEccentricityOutOfRange},
      {0.1, 0.0, OrbitStatus::kMeanMotionNotPositive},
      {0.1, -1.0, OrbitStatus::kMeanMotionNotPositive},
      {2.0, 0.0, OrbitStatus::kMeanMotionNotPositive},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "e " << c.eccentricity << " n " << c.mean_motion);
    WorkingSatellite sat = Circular(c.mean_motion, 10.0);
    sat.eccentricity = c.eccentricity;
    // The last case breaks both rules, e = 2 and n = 0, and fixes the order of the checks: the
    // mean motion is reported before the eccentricity.
    EXPECT_EQ(CheckOrbitElements(sat), c.expected);

    OrbitState orbit;
    // A marker that differs from the cleared state. On bad elements PrepareOrbit resets the orbit,
    // so px must read 0 and not 0.5; the step further down behaves differently and leaves its
    // outputs alone.
    orbit.px = 0.5;
    EXPECT_EQ(PrepareOrbit(sat, {}, TimeRecord{1990, 100.0}, TimeBase::kUtc, orbit), c.expected);
    if (c.expected != OrbitStatus::kOk) {
      EXPECT_EQ(static_cast<double>(orbit.px), 0.0);
    }

    Real6 revolution = 77.0;
    GroundPoint point;
    point.altitude_km = 123.0;
    SatelliteState state;
    // Half a day at 2 revolutions per day is one whole turn, so for e = 0.999999 the mean anomaly
    // is back at perigee. At other times so high an eccentricity may end in kNoConvergence, as the
    // sweep with e = 0.999 shows, and the expected kOk would not hold.
    EXPECT_EQ(ComputeSatelliteState(kRederiveEveryStep, revolution, {}, sat,
                                    TimeRecord{1990, 100.5}, TimeBase::kUtc, StationRecord{},
                                    orbit, point, state),
              c.expected);
    if (c.expected != OrbitStatus::kOk) {  // nothing written
      EXPECT_EQ(static_cast<double>(revolution), 77.0);
      EXPECT_EQ(static_cast<double>(point.altitude_km), 123.0);
    } else {
      EXPECT_TRUE(std::isfinite(point.latitude_rad.ToDouble()));
    }
  }
}

// A step of a satellite for a given time, from a fresh orbit.
struct Step {
  OrbitStatus status = OrbitStatus::kOk;
  Real6 revolution = 0.0;
  GroundPoint point;
  SatelliteState state;
};
// The status of PrepareOrbit is dropped on purpose of order only: the step checks the elements
// again and reports the same status. The revolution in the result starts at 0 and is filled by the
// step.
Step RunStep(const WorkingSatellite& sat, const WorkingObserver& obs, const TimeRecord& t,
         TimeBase base = TimeBase::kUtc) {
  StationRecord station;
  ComputeStation(obs, station);
  OrbitState orbit;
  PrepareOrbit(sat, obs, t, base, orbit);
  Step s;
  s.status = ComputeSatelliteState(kRederiveEveryStep, s.revolution, obs, sat, t, base, station,
                                   orbit, s.point, s.state);
  return s;
}

TEST(ComputeSatelliteStateTest, CircularOrbitStaysAtItsRadius) {
  WorkingSatellite sat = Circular(14.2, 51.6);
  // The radius is rounded to 6 bytes as the stored axis is; the unrounded value could miss the
  // tight 1e-8 km tolerance below.
  const double a_km = RoundToReal6(std::exp(kOneThird * std::log(7.5369793e13 / (14.2 * 14.2))));
  for (double day : {100.0, 100.3, 101.7, 250.0}) {
    SCOPED_TRACE(day);
    const Step s = RunStep(sat, {}, TimeRecord{1990, day});
    ASSERT_EQ(s.status, OrbitStatus::kOk);
    // Altitude is the distance from the Earth's centre less one fixed radius, whatever the
    // latitude: 7203.44 - 6378.16 is about 825.28 km at each of the times.
    EXPECT_NEAR(s.point.altitude_km.ToDouble(), a_km - 6378.16, 1e-8);
  }
}

TEST(ComputeSatelliteStateTest, AtEpochTheRevolutionNumberIsTheStoredOne) {
  WorkingSatellite sat = Circular(14.2, 51.6);
  sat.decay_rate = 1e-4;
  const Step at_epoch = RunStep(sat, {}, TimeRecord{1990, 100.0});
  EXPECT_EQ(static_cast<double>(at_epoch.revolution), 1234.0);
  EXPECT_EQ(static_cast<double>(at_epoch.point.revolution), 1234.0);
  const Step later = RunStep(sat, {}, TimeRecord{1990, 110.0});
  // Revolutions grow as n dt + decay * dt^2: after 10 days 1234 + 142 + 0.01 = 1376.01.
  EXPECT_NEAR(later.point.revolution.ToDouble(), 1234.0 + 142.0 + 1e-4 * 100.0, 1e-6);
  const Step earlier = RunStep(sat, {}, TimeRecord{1990, 99.0});
  // One day before the epoch the linear term turns negative but the squared one stays positive:
  // 1234 - 14.2 + 0.0001 = 1219.8001.
  EXPECT_NEAR(earlier.point.revolution.ToDouble(), 1234.0 - 14.2 + 1e-4, 1e-6);
}

TEST(ComputeSatelliteStateTest, AtEpochThePositionIsThatOfTheElements) {
  // i = 0, node, perigee and mean anomaly 0, at epoch: the satellite is on the x axis of the
  // equatorial frame, Earth-fixed at (a cos theta, -a sin theta): theta west of Greenwich.
  WorkingSatellite sat = Circular(1.00273791, 0.0);
  const Step s = RunStep(sat, {}, TimeRecord{1990, 100.0});
  ASSERT_EQ(s.status, OrbitStatus::kOk);
  // The sidereal angle is counted in turns here; the next statement keeps the fraction of a turn
  // and converts it to radians.
  double theta = YearStartSiderealAngle(1990) + 1.0027379 * 100.0;
  theta = TwoPi * (theta - std::trunc(theta));
  EXPECT_NEAR(s.point.longitude_rad.ToDouble(), theta, 1e-9);
  EXPECT_NEAR(s.point.latitude_rad.ToDouble(), 0.0, 1e-12);
}

TEST(ComputeSatelliteStateTest, ValidRevolutionNumberSkipsTheDerivation) {
  WorkingSatellite sat = Circular(14.2, 51.6);
  WorkingObserver obs;
  StationRecord station;
  ComputeStation(obs, station);
  const TimeRecord epoch{1990, 100.0};
  const TimeRecord later{1990, 100.25};
  OrbitState orbit_at_epoch;
  // Derived for day 100.0 while the steps below are for day 100.25, so that reusing this orbit and
  // deriving a new one give results that can be told apart.
  PrepareOrbit(sat, obs, epoch, TimeBase::kUtc, orbit_at_epoch);

  // 99999.0: the orbit of the step's time is derived again, as from a fresh PrepareOrbit.
  Real6 rev = 0.0;
  GroundPoint rederived;
  SatelliteState state;
  ComputeSatelliteState(kRederiveEveryStep, rev, obs, sat, later, TimeBase::kUtc, station,
                        orbit_at_epoch, rederived, state);
  const Step fresh = RunStep(sat, obs, later);
  EXPECT_EQ(static_cast<double>(rederived.longitude_rad), static_cast<double>(fresh.point.longitude_rad));
  EXPECT_EQ(static_cast<double>(rederived.latitude_rad), static_cast<double>(fresh.point.latitude_rad));

  // The step's own revolution number as the valid one: the orbit passed in (of the epoch) is
  // used as it is, so the drift of the quarter day is missing.
  GroundPoint kept;
  SatelliteState state2;
  Real6 rev2 = 0.0;
  ComputeSatelliteState(rev, rev2, obs, sat, later, TimeBase::kUtc, station, orbit_at_epoch, kept,
                        state2);
  EXPECT_EQ(static_cast<double>(rev2), static_cast<double>(rev));
  EXPECT_NE(static_cast<double>(kept.latitude_rad), static_cast<double>(rederived.latitude_rad));
  // The missing node drift turns the orbit about the polar axis and leaves latitude alone. What
  // remains is a quarter day of perigee drift, (2.5 * 0.386 - 0.5) * 6.5 / 4 = 0.75 deg or 0.013
  // rad, well within the bound.
  EXPECT_NEAR(kept.latitude_rad.ToDouble(), rederived.latitude_rad.ToDouble(), 0.05);
  // The caller's orbit state is not changed by the step.
  EXPECT_EQ(static_cast<double>(orbit_at_epoch.mean_anomaly_rad), 0.0);
}

TEST(ComputeSatelliteStateTest, LocalTimeGivesThePointInLocalTime) {
  WorkingSatellite sat = Circular(14.2, 51.6);
  WorkingObserver obs;
  obs.time_zone_days = 2.0 / 24.0;
  obs.latitude_rad = 0.5;
  const Step utc = RunStep(sat, obs, TimeRecord{1990, 365.95});
  // Day 365.95 plus 2 hours is 366.033, and 1990 has 365 days, so the local time is day 1.033 of
  // 1991. The step has to go back over the year end to reach UTC and forward again for the point
  // it returns.
  const Step local = RunStep(sat, obs, TimeRecord{1991, 365.95 + 2.0 / 24.0 - 365.0}, TimeBase::kLocal);
  ASSERT_EQ(local.status, OrbitStatus::kOk);
  EXPECT_EQ(utc.point.time.year, 1990);
  EXPECT_EQ(local.point.time.year, 1991);  // carried over the year end
  EXPECT_NEAR(local.point.time.day.ToDouble(), 365.95 + 2.0 / 24.0 - 365.0, 1e-9);
  EXPECT_NEAR(local.point.longitude_rad.ToDouble(), utc.point.longitude_rad.ToDouble(), 1e-8);
  EXPECT_NEAR(local.state.elevation_rad.ToDouble(), utc.state.elevation_rad.ToDouble(), 1e-8);
}

TEST(ComputeSatelliteStateTest, UnsolvableKeplerStepsReportAndWriteNothing) {
  // e = 0.999: near perigee a few mean anomalies make the Newton passes cycle. Every step ends;
  // the failing ones say so and leave the outputs as they were, the others are finite.
  WorkingSatellite sat = Circular(2.0, 63.4);
  sat.eccentricity = 0.999;
  WorkingObserver obs;
  StationRecord station;
  ComputeStation(obs, station);
  OrbitState orbit;
  ASSERT_EQ(PrepareOrbit(sat, obs, TimeRecord{1990, 100.0}, TimeBase::kUtc, orbit), OrbitStatus::kOk);
  int failures = 0;
  for (int i = -3000; i <= 3000; ++i) {
    // Steps of 1e-6 day reach 0.003 day to each side of the epoch. At 2 revolutions per day that
    // is 0.006 turn, or about 0.038 rad of mean anomaly around perigee, where the cycling values
    // lie.
    const TimeRecord t{1990, 100.0 + i * 1e-6};
    // The -1 markers cannot be mistaken for results: the revolution number near the epoch is about
    // 1234.
    Real6 rev = -1.0;
    GroundPoint point;
    point.altitude_km = -1.0;
    SatelliteState state;
    const OrbitStatus status = ComputeSatelliteState(kRederiveEveryStep, rev, obs, sat, t,
                                                     TimeBase::kUtc, station, orbit, point, state);
    if (status == OrbitStatus::kNoConvergence) {
      ++failures;
      ASSERT_EQ(static_cast<double>(rev), -1.0);
      ASSERT_EQ(static_cast<double>(point.altitude_km), -1.0);
    } else {
      ASSERT_EQ(status, OrbitStatus::kOk);
      ASSERT_TRUE(std::isfinite(point.altitude_km.ToDouble()) &&
                  std::isfinite(state.azimuth_rad.ToDouble()));
    }
  }
  EXPECT_GT(failures, 0);
}

TEST(ComputeSatelliteStateTest, ExtremeStoredValuesGiveFiniteResults) {
  // Values a corrupt catalogue can hold: every computable step is finite, nothing is undefined.
  struct Case {
    double mean_motion, eccentricity, decay, time_zone_days;
    int epoch_year;
  } cases[] = {
      {1e-38, 0.5, 0.0, 0.0, 1990},  {1e38, 0.5, 0.0, 0.0, 1990},
      {14.2, 0.9999999, 0.0, 0.0, 1990}, {14.2, 0.1, 1e38, 0.0, 1990},
      {14.2, 0.1, 0.0, 1e30, 1990},  {14.2, 0.1, 0.0, -1e30, 1990},
      {14.2, 0.1, 0.0, 0.0, -32768}, {14.2, 0.1, 0.0, 0.0, 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "n " << c.mean_motion << " e " << c.eccentricity
                                    << " decay " << c.decay << " zone " << c.time_zone_days
                                    << " epoch " << c.epoch_year);
    WorkingSatellite sat = Circular(c.mean_motion, 45.0);
    sat.eccentricity = c.eccentricity;
    sat.decay_rate = c.decay;
    sat.epoch_year = static_cast<std::int16_t>(c.epoch_year);
    WorkingObserver obs;
    obs.time_zone_days = c.time_zone_days;
    for (TimeBase base : {TimeBase::kUtc, TimeBase::kLocal}) {
      const Step s = RunStep(sat, obs, TimeRecord{1992, 200.5}, base);
      // These elements all pass the element check, since the mean motion is above 0 and the
      // eccentricity below 1, so an unsolved Kepler equation is the one failure allowed.
      if (s.status != OrbitStatus::kOk) {
        EXPECT_EQ(s.status, OrbitStatus::kNoConvergence);
        continue;
      }
      for (double v : {static_cast<double>(s.point.longitude_rad),
                       static_cast<double>(s.point.latitude_rad),
                       static_cast<double>(s.point.altitude_km), static_cast<double>(s.revolution),
                       static_cast<double>(s.state.range_km), static_cast<double>(s.state.azimuth_rad),
                       static_cast<double>(s.state.elevation_rad)}) {
        EXPECT_TRUE(std::isfinite(v));
      }
    }
  }
}

}  // namespace
}  // namespace orb::orbit
