// The SGP4 step as the tracks take it: element text, epochs, the Earth-fixed turn, and the
// sine-cosine kernel the step uses.
#include "orbit/sgp4/sgp4_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "orbit/constants.h"
#include "orbit/sgp4/fast_trig.h"
#include "orbit/sgp4/kepler.h"

namespace orb::orbit::sgp4 {
namespace {

constexpr const char* kAo7Text =
    "AO-07\r\n"
    "1 07530U 74089B   25350.06944444 -.00000032  00000+0 -16321-3 0  9995\r\n"
    "2 07530 101.9921 330.5173 0012416 112.0713 248.1692 12.53687415345175\r\n"
    "a line that is no element line\n"
    "2 07530 101.9921 330.5173 0012416 112.0713 248.1692 12.53687415345175\n"
    "1 25544U 98067A   25350.51892361  .00016717  00000+0  29964-3 0  9994\n"
    "2 25544  51.6312 145.2786 0003915 310.5481  49.5218 15.49815437539129";

TEST(Sgp4StepTest, ElementTextGivesEveryWholeSet) {
  const std::vector<ElementSet> sets = ParseElementText(kAo7Text);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].catalogue_number, 7530);
  EXPECT_EQ(sets[1].catalogue_number, 25544);  // the last line without its newline
  EXPECT_TRUE(SameEpoch(sets[0], 2025, 350.06944444));
  EXPECT_TRUE(SameEpoch(sets[0], 2025, 350.06944444 + 0.5e-3 / 86400.0));
  EXPECT_FALSE(SameEpoch(sets[0], 2025, 350.06944444 + 2e-3 / 86400.0));
  EXPECT_FALSE(SameEpoch(sets[0], 2024, 350.06944444));
}

TEST(Sgp4StepTest, GroundPointAndRangeFollowTheTemePosition) {
  PreparedSet prepared;
  prepared.set = ParseElementText(kAo7Text)[0];
  ASSERT_EQ(InitOrbit(prepared.set, prepared.orbit), Sgp4Status::kOk);
  WorkingSatellite satellite;
  satellite.epoch_year = 2025;
  satellite.epoch_day = prepared.set.epoch_day;
  satellite.mean_motion_rev_per_day = prepared.set.mean_motion_rev_per_day;
  satellite.revolution_number = 34517.0;
  WorkingObserver observer;
  observer.time_zone_days = 2.0 / 24.0;
  StationRecord station;
  ComputeStation(observer, station);
  TimeRecord utc{2025, static_cast<double>(satellite.epoch_day) + 0.25};

  TemeState teme;
  // At the minutes the step itself takes (the time record holds its day as a 6-byte real).
  ASSERT_EQ(Propagate(prepared.orbit, MinutesSinceEpoch(prepared.set, utc), teme), Sgp4Status::kOk);
  const double r_km = std::hypot(teme.x_km, teme.y_km, teme.z_km);
  const EarthFixedPosition fixed = TemeToEarthFixed(teme, utc);
  EXPECT_NEAR(std::hypot(fixed.x_km, fixed.y_km, fixed.z_km), r_km, 1e-9);
  EXPECT_EQ(fixed.z_km, teme.z_km);

  // The same instant given as local time (UTC + 2 h) gives the same point, shown in local time.
  TimeRecord local = utc;
  local.day = static_cast<double>(utc.day) + 2.0 / 24.0;
  GroundPoint from_utc, from_local;
  SatelliteState s1, s2;
  Real6 rev1 = 0.0, rev2 = 0.0;
  ASSERT_EQ(ComputeSgp4SatelliteState(prepared, rev1, observer, satellite, utc, TimeBase::kUtc,
                                      station, from_utc, s1),
            Sgp4Status::kOk);
  ASSERT_EQ(ComputeSgp4SatelliteState(prepared, rev2, observer, satellite, local, TimeBase::kLocal,
                                      station, from_local, s2),
            Sgp4Status::kOk);
  EXPECT_NEAR(static_cast<double>(from_utc.altitude_km), r_km - kEarthRadiusKm, 1e-8);
  EXPECT_NEAR(static_cast<double>(from_local.longitude_rad),
              static_cast<double>(from_utc.longitude_rad), 1e-7);
  EXPECT_NEAR(static_cast<double>(from_local.time.day), static_cast<double>(local.day), 1e-9);
  EXPECT_NEAR(static_cast<double>(rev1), 34517.0 + 0.25 * 12.53687415, 1e-6);
  EXPECT_NEAR(static_cast<double>(s1.range_km), static_cast<double>(s2.range_km), 1e-6);
  EXPECT_NEAR(std::sin(static_cast<double>(from_utc.latitude_rad)), teme.z_km / r_km, 1e-9);
}

TEST(Sgp4StepTest, SineAndCosineKernelAgreeWithTheLibrary) {
  const double angles[] = {0.0,  1e-300, -1e-9, 0.3,     0.7853981, 0.7853982, 1.5707963, 3.1416,
                           -2.5, 6.2832, 100.0, -733.25, 12345.678, 999999.0,  2e6,       -3e7};
  for (double x : angles) {
    const detail::SinCos sc = detail::SinCosOf(x);
    EXPECT_NEAR(sc.s, std::sin(x), 1e-15) << x;
    EXPECT_NEAR(sc.c, std::cos(x), 1e-15) << x;
  }
  // Each series on its range, and the choice among them by size.
  struct Series {
    const char* name;
    detail::SinCos (*of)(double);
    double below_rad;
  };
  const Series series[] = {{"small", detail::SmallSinCos, detail::kSmallAngleRad},
                           {"tiny", detail::TinySinCos, detail::kTinyAngleRad},
                           {"micro", detail::MicroSinCos, detail::kMicroAngleRad},
                           {"turn", detail::TurnSinCos, 2.0}};
  for (const Series& f : series) {
    for (double part : {0.0, 1e-9, -0.01, 0.3, -0.5, 0.77, -0.999}) {
      const double d = part * f.below_rad;
      const detail::SinCos sc = f.of(d);
      EXPECT_NEAR(sc.s, std::sin(d), 1e-16) << f.name << " " << d;
      EXPECT_NEAR(sc.c, std::cos(d), 1e-16) << f.name << " " << d;
    }
  }
}

// Kepler's equation E - e sin(E - w) = u for eccentricities up to 0.999, every quarter of
// perigee and many mean anomalies, against bisection (the left side grows with E).
TEST(Sgp4StepTest, KeplerSolutionSatisfiesTheEquation) {
  int cases = 0;
  for (double e : {0.0, 1e-6, 3.9e-4, 0.01, 0.1, 0.3, 0.6877, 0.9, 0.99, 0.999}) {
    for (double w : {0.0, 1.3, 3.0, 4.5}) {
      const double axnl = e * std::cos(w), aynl = e * std::sin(w);
      for (double u = -7.0; u < 20.0; u += 0.173) {
        const auto g = [&](double x) { return x - axnl * std::sin(x) + aynl * std::cos(x) - u; };
        double lo = u - 1.0, hi = u + 1.0;  // |E - u| is below e
        for (int i = 0; i < 200 && hi - lo > 1e-15; ++i) {
          const double mid = 0.5 * (lo + hi);
          (g(mid) < 0.0 ? lo : hi) = mid;
        }
        const double exact = 0.5 * (lo + hi);
        // u given whole, or as a lead angle and a turn (small, or large).
        for (double turn : {0.0, 3e-4, -0.2}) {
          const double lead = u - turn;
          const detail::SinCos sc =
              detail::SolveKepler({std::sin(lead), std::cos(lead)}, turn, axnl, aynl);
          EXPECT_NEAR(sc.s, std::sin(exact), 2e-12) << e << " " << w << " " << u << " " << turn;
          EXPECT_NEAR(sc.c, std::cos(exact), 2e-12) << e << " " << w << " " << u << " " << turn;
          EXPECT_NEAR(sc.s * sc.s + sc.c * sc.c, 1.0, 1e-14);
          ++cases;
        }
      }
    }
  }
  EXPECT_GT(cases, 5000);
}

}  // namespace
}  // namespace orb::orbit::sgp4
