// The Doppler-shifted frequency and the polar chart places of the graphics track.
#include "graphics/track_panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "observation/observation.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "ui/format.h"

namespace orb {
namespace {

using graphics::ChartPosition;

// A negative range rate means approach and raises the frequency. At 7 km/s of recession, 437 loses
// 437 * 7 / 299792.5, about 0.010204.
TEST(DopplerFrequency, FallsWhileTheSatelliteRecedes) {
  EXPECT_DOUBLE_EQ(orbit::DopplerFrequency(100.0, -3.0), 100.0 + 100.0 * 3.0 / 299792.5);
  EXPECT_NEAR(orbit::DopplerFrequency(437.0, 7.0), 436.989796, 1e-6);
}

// Elevation and minimum stay in degrees; only the azimuth is converted to radians for the call.
struct ChartCase {
  const char* name;
  double az_deg, el_deg, min_deg;
  int x, y;
};

class ChartTest : public ::testing::TestWithParam<ChartCase> {};

TEST_P(ChartTest, PlacesTheSatellite) {
  const ChartCase& c = GetParam();
  const graphics::ChartPoint p =
      ChartPosition(c.az_deg * orbit::RadiansPerDegree, c.el_deg, c.min_deg);
  EXPECT_EQ(p.x, c.x);
  EXPECT_EQ(p.y, c.y);
}

// The zenith is at (528, 85). Distance from it grows with 90 minus the elevation, by 1 pixel per
// degree across and 68/90 down: elevation 10 due north gives 80 * 68 / 90 = 60.4, so 60 rows up.
// Below the minimum the result is (0, 0), while a negative minimum lets points fall outside the
// horizon ellipse.
INSTANTIATE_TEST_SUITE_P(
    Places, ChartTest,
    ::testing::Values(ChartCase{"zenith", 0, 90, 0, 528, 85},
                      ChartCase{"north_horizon", 0, 0, 0, 528, 85 - 68},
                      ChartCase{"east_at_30", 90, 30, 0, 528 + 60, 85},
                      ChartCase{"south_at_45", 180, 45, 0, 528, 85 + 34},
                      ChartCase{"west_at_60", 270, 60, 0, 528 - 30, 85},
                      ChartCase{"exactly_at_the_minimum_is_plotted", 0, 10, 10, 528, 85 - 60},
                      ChartCase{"below_the_minimum_is_not", 0, 9.9, 10, 0, 0},
                      ChartCase{"below_the_horizon_with_a_negative_minimum", 90, -5, -10, 528 + 95,
                                85}),
    [](const ::testing::TestParamInfo<ChartCase>& info) { return std::string(info.param.name); });

// West is positive, so 200 degrees west comes back as -160, which is 160 east.
TEST(GroundPointDegrees, LongitudeAbove180IsEast) {
  orbit::GroundPoint p;
  p.longitude_rad = 200.0 * orbit::RadiansPerDegree;
  p.latitude_rad = -0.5;
  EXPECT_NEAR(observation::WestLongitudeDeg(p.longitude_rad.ToDouble()), -160.0, 1e-9);
  EXPECT_NEAR(observation::Degrees(p.latitude_rad.ToDouble()), -0.5 * orbit::DegreesPerRadian,
              1e-9);
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// The fixed seed makes a failure repeatable, and the hexfloat output shows the exact double that
// differed.
TEST(FixedText, AgreesWithPrintfEverywhere) {
  std::mt19937_64 random(21);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  const double magnitudes[] = {1e-3, 0.1, 1, 90, 400, 5000, 4.4e5, 1e9, 1e12};
  int checked = 0;
  for (double magnitude : magnitudes) {
    for (int decimals = 0; decimals <= 7; ++decimals) {
      for (int i = 0; i < 2000; ++i) {
        const double x = unit(random) * magnitude;
        ASSERT_EQ(graphics::FixedText(x, 6, decimals), ui::Fixed(x, 6, decimals))
            << std::hexfloat << x << " with " << decimals;
        ++checked;
      }
    }
  }
  // Halves, ties, zeros and signs.
  for (double x : {0.05, 0.15, 0.25, 2.5, -2.5, 0.0, -0.0, -0.04, 0.04, 1e-300, 145.8000005, 99.95,
                   -99.95, 12.34, 160.0}) {
    for (int decimals = 0; decimals <= 6; ++decimals) {
      EXPECT_EQ(graphics::FixedText(x, 5, decimals), ui::Fixed(x, 5, decimals)) << x;
    }
  }
  // Guards against loops that silently run short: 9 magnitudes, 8 decimal counts and 2000 draws
  // give 144000.
  EXPECT_GT(checked, 100000);
}

}  // namespace
}  // namespace orb
