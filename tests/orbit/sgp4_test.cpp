// SGP4/SDP4 beyond the published run: element lines, bad input as status values, never NaN.
#include "orbit/sgp4/sgp4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orb::orbit::sgp4 {
namespace {

const char* kIssLine1 = "1 25544U 98067A   24001.50000000  .00016717  00000-0  10270-3 0  9005";
const char* kIssLine2 = "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.50377579 10001";

// The epoch field 24001.5 is a two-digit year and a day of the year, giving 2024 and 1.5. The drag
// field 10270-3 has an implied leading point and a power of ten, giving 0.10270e-3.
TEST(Sgp4ElementsTest, ReadsTheFieldsOfTheTwoLines) {
  ElementSet set;
  ASSERT_TRUE(ParseElementLines(kIssLine1, kIssLine2, set));
  EXPECT_EQ(set.catalogue_number, 25544);
  EXPECT_EQ(set.epoch_year, 2024);
  EXPECT_DOUBLE_EQ(set.epoch_day, 1.5);
  EXPECT_DOUBLE_EQ(set.bstar_per_earth_radius, 0.10270e-3);
  EXPECT_NEAR(set.inclination_rad * 180.0 / M_PI, 51.6416, 1e-12);
  EXPECT_DOUBLE_EQ(set.eccentricity, 0.0006703);
  EXPECT_DOUBLE_EQ(set.mean_motion_rev_per_day, 15.50377579);
}

// In order, the cases are swapped lines, a first line cut short, catalogue numbers 25544 and 25545
// that disagree, a drag field reading 10270x3, and a mean motion beginning 15q.
TEST(Sgp4ElementsTest, RefusesBadLinesAndLeavesTheSetAlone) {
  struct Bad {
    std::string line1, line2;
  };
  const std::string l1 = kIssLine1, l2 = kIssLine2;
  std::string other_number = l2;
  other_number[6] = '5';
  std::string bad_bstar = l1;
  bad_bstar[59] = 'x';
  std::string bad_motion = l2;
  bad_motion[55] = ' ';
  bad_motion[54] = 'q';
  const Bad cases[] = {
      {l2, l1}, {l1.substr(0, 40), l2}, {l1, other_number}, {bad_bstar, l2}, {l1, bad_motion}};
  for (const Bad& c : cases) {
    ElementSet set;
    // A marker value: the parser must not write this field before it has accepted both lines.
    set.catalogue_number = 7;
    EXPECT_FALSE(ParseElementLines(c.line1, c.line2, set)) << c.line1 << "\n" << c.line2;
    EXPECT_EQ(set.catalogue_number, 7);
  }
}

TEST(Sgp4Test, ElementsOutsideTheTheoryAreRefusedNotPropagated) {
  ElementSet good;
  ASSERT_TRUE(ParseElementLines(kIssLine1, kIssLine2, good));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    // A pointer to member lets each case spoil one field of an otherwise good set, so a refusal
    // can come from that field alone.
    double ElementSet::*field;
    double value;
  };
  const Case cases[] = {
      {"e = 1", &ElementSet::eccentricity, 1.0},
      {"e < 0", &ElementSet::eccentricity, -0.1},
      {"n = 0", &ElementSet::mean_motion_rev_per_day, 0.0},
      {"n < 0", &ElementSet::mean_motion_rev_per_day, -1.0},
      {"NaN inclination", &ElementSet::inclination_rad, nan},
      {"infinite drag", &ElementSet::bstar_per_earth_radius,
       std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    ElementSet set = good;
    set.*c.field = c.value;
    Sgp4Orbit orbit;
    EXPECT_EQ(InitOrbit(set, orbit), Sgp4Status::kBadElements) << c.what;
  }
}

// Times are minutes from the epoch, so 1440 is one day and 1e7 about 19 years. A time may be
// refused with a status, but a state returned with kOk must be finite.
TEST(Sgp4Test, NeverGivesNanWhateverTheTime) {
  ElementSet set;
  ASSERT_TRUE(ParseElementLines(kIssLine1, kIssLine2, set));
  set.bstar_per_earth_radius = 0.5;  // heavy drag: the orbit decays within days
  Sgp4Orbit orbit;
  ASSERT_EQ(InitOrbit(set, orbit), Sgp4Status::kOk);
  const double times[] = {0.0, 60.0, 1440.0, 1e4,
                          1e5, 1e7,  -1e5,   std::numeric_limits<double>::quiet_NaN()};
  int failed = 0;
  for (double t : times) {
    TemeState s;
    const Sgp4Status status = Propagate(orbit, t, s);
    if (status != Sgp4Status::kOk) {
      ++failed;
      continue;
    }
    EXPECT_TRUE(std::isfinite(s.x_km) && std::isfinite(s.vz_km_s)) << t;
  }
  // Without this count the test would also pass if decay and the NaN time were reported as
  // ordinary finite states.
  EXPECT_GE(failed, 3);
}

// The resonance integration goes on from the last whole step it reached: states at times in
// any order, on both sides of the epoch, are those of a fresh orbit at each time alone.
TEST(Sgp4Test, ResonantOrbitsGiveTheSameStatesInAnyOrderOfTimes) {
  const struct {
    const char* what;
    const char* line1;
    const char* line2;
  } sets[] = {
      {"half-day (Molniya)",
       "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
       "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
      {"one-day (geostationary)",
       "1 28626U 05008A   06176.46683397 -.00000205  00000-0  10000-3 0  2190",
       "2 28626   0.0019 286.9433 0000335  13.7918  55.6504  1.00271289  1819"},
  };
  // The order jumps about on purpose. 30000 then 29999 steps back inside one 720-minute step,
  // 43200 is exactly 60 steps and 43201 just past them, and -719 after -20000 lies short of the
  // first whole step before the epoch.
  const double times[] = {0.0,    5000.0,  30000.0,  29999.0, 1440.0, -720.5, -20000.0,
                          -719.0, 43200.0, 100000.0, 43201.0, 721.0,  -1e5,   1e5};
  for (const auto& c : sets) {
    SCOPED_TRACE(c.what);
    ElementSet set;
    ASSERT_TRUE(ParseElementLines(c.line1, c.line2, set));
    Sgp4Orbit orbit;
    ASSERT_EQ(InitOrbit(set, orbit), Sgp4Status::kOk);
    // A set without resonance has no integration to resume, and the comparison below would then
    // prove nothing.
    ASSERT_NE(orbit.resonance, 0);
    // The copy has to be taken before the first Propagate call, since propagating moves the
    // integration state kept in the orbit.
    const Sgp4Orbit fresh = orbit;
    for (double t : times) {
      Sgp4Orbit alone = fresh;
      TemeState in_turn, by_itself;
      ASSERT_EQ(Propagate(orbit, t, in_turn), Sgp4Status::kOk) << t;
      ASSERT_EQ(Propagate(alone, t, by_itself), Sgp4Status::kOk) << t;
      // Equality is exact because resuming must run through the same steps as starting from the
      // epoch; a tolerance would hide a path that depends on earlier calls.
      EXPECT_EQ(in_turn.x_km, by_itself.x_km) << t;
      EXPECT_EQ(in_turn.y_km, by_itself.y_km) << t;
      EXPECT_EQ(in_turn.z_km, by_itself.z_km) << t;
      EXPECT_EQ(in_turn.vx_km_s, by_itself.vx_km_s) << t;
      EXPECT_EQ(in_turn.vy_km_s, by_itself.vy_km_s) << t;
      EXPECT_EQ(in_turn.vz_km_s, by_itself.vz_km_s) << t;
    }
  }
}

TEST(Sgp4Test, SiderealAngleAtJ2000) {
  // 2000 January 1 12h UT1: 280.46061837 degrees.
  EXPECT_NEAR(GreenwichSiderealRad(2451545.0) * 180.0 / M_PI, 280.46061837, 1e-8);
  // The day of the year counts from 1, so 1.5 is noon on January 1.
  EXPECT_DOUBLE_EQ(JulianDate(2000, 1.5), 2451545.0);
}

}  // namespace
}  // namespace orb::orbit::sgp4
