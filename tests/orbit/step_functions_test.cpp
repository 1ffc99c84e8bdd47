// The step's own sine, cosine and arctangent against the C library's, and the whole secular
// step with them against the same step with the library's functions: over many made-up orbits
// and observers the results agree to the last unit of the 6-byte reals they are kept in, and to
// every digit the tracks, printouts and pass lists show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "orbit/constants.h"
#include "orbit/functions.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/real6.h"
#include "orbit/step_math.h"

namespace orb::orbit {
namespace {

// The distance of a from b in units in the last place of b.
double Ulps(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return 0.0;
  const double b_abs = std::fabs(b);
  return std::fabs(a - b) / (std::nextafter(b_abs, INFINITY) - b_abs);
}

TEST(StepFunctionsTest, SineAndCosineWithinAnUlpOfTheLibrary) {
  std::mt19937_64 random(7);
  struct Range {
    double from, to;
  };
  for (const Range range :
       {Range{-0.8, 0.8}, Range{-7.0, 7.0}, Range{-500.0, 500.0}, Range{-7.0e5, 7.0e5}}) {
    std::uniform_real_distribution<double> angle(range.from, range.to);
    for (int i = 0; i < 200000; ++i) {
      const double x = angle(random);
      const detail::SinCosValue both = detail::StepSinCos(x);
      ASSERT_LE(Ulps(both.sin, std::sin(x)), 1.0) << x;
      ASSERT_LE(Ulps(both.cos, std::cos(x)), 1.0) << x;
      ASSERT_EQ(detail::StepSin(x), both.sin) << x;
      ASSERT_EQ(detail::StepCos(x), both.cos) << x;
    }
  }
  // Multiples of a quarter turn, the ends of the reduction, and what goes to the library.
  for (const double x : std::initializer_list<double>{0.0, -0.0, kPi / 2, -kPi / 2, 3.0 * kPi / 2,
                                                      1.0e-300, 7.9e5, 1.0e6, 1.0e300, INFINITY}) {
    EXPECT_LE(Ulps(detail::StepSin(x), std::sin(x)), 1.0) << x;
    EXPECT_LE(Ulps(detail::StepCos(x), std::cos(x)), 1.0) << x;
  }
  EXPECT_TRUE(std::isnan(detail::StepSin(NAN)));
  EXPECT_TRUE(std::isnan(detail::StepSinCos(INFINITY).cos));
}

TEST(StepFunctionsTest, ArctangentsWithinUlpsOfTheLibrary) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_real_distribution<double> exponent(-30.0, 30.0);
  for (int i = 0; i < 400000; ++i) {
    const double x = unit(random) * std::exp2(exponent(random));
    ASSERT_LE(Ulps(detail::StepAtan(x), std::atan(x)), 1.0) << x;
    // Without the rounding of the quotient the angle may be one ulp nearer the true one.
    const double y = unit(random) * std::exp2(exponent(random));
    ASSERT_LE(Ulps(detail::StepAtanOfQuotient(y, x), std::atan(y / x)), 2.0) << y << " / " << x;
  }
  for (const double x :
       std::initializer_list<double>{0.0, -0.0, 1.0e-300, 7.0e-9, 0.4375, 0.6875, 1.0, 1.1875,
                                     2.4375, 1.0e19, 1.0e20, 1.0e300, INFINITY, -INFINITY}) {
    EXPECT_LE(Ulps(detail::StepAtan(x), std::atan(x)), 1.0) << x;
  }
  EXPECT_EQ(detail::StepAtan(-0.0), -0.0);
  EXPECT_TRUE(std::signbit(detail::StepAtan(-0.0)));
  EXPECT_TRUE(std::isnan(detail::StepAtan(NAN)));
  EXPECT_EQ(detail::StepAtanOfQuotient(1.0, 0.0),
            std::atan(std::numeric_limits<double>::infinity()));
}

// Units in the last place of a 6-byte real (39 fraction bits) between two stored values, at
// the size of the values or of the quantities they are formed from, whichever is larger: a
// latitude or an elevation from the sine of unit vectors (1), a longitude or an azimuth as an
// angle turned by 2 pi, an altitude or a range from positions of the orbit's radius. Near zero
// such a value holds fewer digits than its 6 bytes, and its last units differ.
double Real6Units(double a, double b, double scale) {
  if (a == b) return 0.0;
  int exponent = 0;
  std::frexp(std::fmax(std::fmax(std::fabs(a), std::fabs(b)), scale), &exponent);
  return std::fabs(a - b) / std::ldexp(1.0, exponent - 40);
}

std::string Shown(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Made-up orbits from low and near-circular to highly eccentric and geostationary, observers
// anywhere, a day of steps each: every output of the step against the library's step.
TEST(StepFunctionsTest, StepAgreesWithTheLibraryStepToTheStoredAndShownDigits) {
  std::mt19937_64 random(2027);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long values = 0, differing = 0;
  double worst = 0.0;
  std::map<std::string, long> differing_by_name;
  for (int orbit_index = 0; orbit_index < 300; ++orbit_index) {
    WorkingSatellite s;
    s.epoch_year = 2026;
    s.epoch_day = 1.0 + 360.0 * unit(random);
    const int kind = orbit_index % 4;
    const double n = kind == 0   ? 11.0 + 5.5 * unit(random)
                     : kind == 1 ? 1.0 + 10.0 * unit(random)
                     : kind == 2 ? 2.0 + 0.02 * unit(random)
                                 : 1.0027 + 0.0001 * unit(random);
    const double e = kind == 0   ? 0.02 * unit(random)
                     : kind == 2 ? 0.6 + 0.15 * unit(random)
                     : kind == 1 ? 0.5 * unit(random)
                                 : 0.001 * unit(random);
    s.mean_motion_rev_per_day = n;
    s.eccentricity = e;
    s.decay_rate = 1.0e-5 * unit(random);
    s.inclination_rad = kPi * unit(random);
    s.right_ascension_rad = TwoPi * unit(random);
    s.argument_of_perigee_rad = TwoPi * unit(random);
    s.mean_anomaly_rad = TwoPi * unit(random);
    s.revolution_number = 100000.0 * unit(random);
    WorkingObserver o;
    o.latitude_rad = (unit(random) - 0.5) * kPi;
    o.longitude_rad = TwoPi * unit(random);
    o.height_m = 3000.0 * unit(random);
    StationRecord station;
    ComputeStation(o, station);
    SatelliteState own_look, library_look;
    Real6 own_revolution = 0.0, library_revolution = 0.0;
    const double start = s.epoch_day.ToDouble() + 40.0 * (unit(random) - 0.5);
    for (int step = 0; step < 300; ++step) {
      const TimeRecord t{2026, start + step * 30.0 / 86400.0 + (step % 7) * 0.013};
      GroundPoint own_point, library_point;
      const OrbitStatus own =
          ComputeSatelliteState(kRederiveEveryStep, own_revolution, o, s, t, TimeBase::kUtc,
                                station, OrbitState{}, own_point, own_look);
      const OrbitStatus library = detail::ComputeSatelliteStateWithLibrary(
          kRederiveEveryStep, library_revolution, o, s, t, TimeBase::kUtc, station, OrbitState{},
          library_point, library_look);
      ASSERT_EQ(own, library) << orbit_index << " " << step;
      if (own != OrbitStatus::kOk) continue;
      const double radius_km = library_point.altitude_km.ToDouble() + 6378.16;
      const struct {
        const char* name;
        double own, library, scale, shown_factor;
        int decimals;
      } outputs[] = {
          {"longitude", own_point.longitude_rad.ToDouble(), library_point.longitude_rad.ToDouble(),
           TwoPi, DegreesPerRadian, 2},
          {"latitude", own_point.latitude_rad.ToDouble(), library_point.latitude_rad.ToDouble(),
           1.0, DegreesPerRadian, 2},
          {"altitude", own_point.altitude_km.ToDouble(), library_point.altitude_km.ToDouble(),
           radius_km, 1.0, 1},
          {"revolution", own_point.revolution.ToDouble(), library_point.revolution.ToDouble(), 0.0,
           1.0, 0},
          {"azimuth", own_look.azimuth_rad.ToDouble(), library_look.azimuth_rad.ToDouble(), TwoPi,
           DegreesPerRadian, 1},
          {"elevation", own_look.elevation_rad.ToDouble(), library_look.elevation_rad.ToDouble(),
           1.0, DegreesPerRadian, 2},
          {"range", own_look.range_km.ToDouble(), library_look.range_km.ToDouble(), radius_km, 1.0,
           1},
          {"range rate", own_look.range_rate_km_s.ToDouble(),
           library_look.range_rate_km_s.ToDouble(), 0.0, 1.0, 5},
      };
      for (const auto& out : outputs) {
        ++values;
        const double units = Real6Units(out.own, out.library, out.scale);
        if (units > 0.0) {
          ++differing;
          ++differing_by_name[out.name];
        }
        worst = std::fmax(worst, units);
        // The range rate is a difference of two stored ranges over the step: a last unit of a
        // range is a few of it.
        ASSERT_LE(units, out.name == std::string("range rate") ? 1.0e4 : 1.0)
            << out.name << " orbit " << orbit_index << " step " << step << ": " << out.own
            << " against " << out.library;
        ASSERT_EQ(Shown(out.own * out.shown_factor, out.decimals),
                  Shown(out.library * out.shown_factor, out.decimals))
            << out.name << " orbit " << orbit_index << " step " << step;
      }
    }
  }
  // Most values are the very same 6-byte real.
  EXPECT_LT(static_cast<double>(differing), 0.002 * static_cast<double>(values))
      << differing << " of " << values << " differ, by at most " << worst << " units";
  std::printf("%ld of %ld stored values differ in their last units:", differing, values);
  for (const auto& [name, count] : differing_by_name) std::printf(" %s %ld", name.c_str(), count);
  std::printf("\n");
}

}  // namespace
}  // namespace orb::orbit
