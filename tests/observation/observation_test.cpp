// One observation of a satellite: visible strictly above the minimum elevation, the Doppler
// shift's sign, and the steps against the orbit computation.
#include "observation/observation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.h"

namespace orb {
namespace {

using observation::Describe;
using observation::Observation;

struct Fixture {
  orbit::WorkingObserver observer;
  orbit::WorkingSatellite satellite;
  orbit::GroundPoint point;
  orbit::SatelliteState look;
};

TEST(Observation, VisibleOnlyStrictlyAboveTheMinimumElevation) {
  Fixture f;
  f.observer.minimum_elevation_rad = 10.0 * orbit::RadiansPerDegree;
  const double minimum = f.observer.minimum_elevation_rad.ToDouble();
  // The stored neighbours of the minimum (a 6-byte real keeps 39 fraction bits).
  const double above = Real6(minimum * (1.0 + 0x1p-39)).ToDouble();
  const double below = Real6(minimum * (1.0 - 0x1p-39)).ToDouble();
  ASSERT_GT(above, minimum);
  ASSERT_LT(below, minimum);
  struct Case {
    const char* name;
    double elevation_rad;
    bool visible;
  } cases[] = {
      {"exactly at the minimum", minimum, false},
      {"the next stored value above", above, true},
      {"the next stored value below", below, false},
      {"at the zenith", orbit::HalfPi, true},
      {"below the horizon", -0.1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.look.elevation_rad = c.elevation_rad;
    const Observation o = Describe(f.point, f.look, f.satellite, f.observer);
    EXPECT_EQ(o.visible, c.visible);
    // The degrees shown order the same way: the screens' texts agree with the test.
    EXPECT_EQ(o.elevation_deg > observation::Degrees(minimum), c.visible);
  }
}

TEST(Observation, AnApproachingSatelliteIsHeardAboveItsFrequency) {
  Fixture f;
  f.satellite.base_frequency_mhz = 145.8;
  const double base = f.satellite.base_frequency_mhz.ToDouble();  // as stored
  struct Case {
    double range_rate_km_s;  // positive: receding
    double shift_mhz;
  } cases[] = {{-5.0, base * 5.0 / orbit::kSpeedOfLightKmPerS},
               {5.0, -base * 5.0 / orbit::kSpeedOfLightKmPerS},
               {0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range_rate_km_s);
    f.look.range_rate_km_s = c.range_rate_km_s;
    const Observation o = Describe(f.point, f.look, f.satellite, f.observer);
    EXPECT_TRUE(o.has_frequency);
    EXPECT_NEAR(o.frequency_mhz - base, c.shift_mhz, 1e-12);
  }
  f.satellite.base_frequency_mhz = 0.0;
  EXPECT_FALSE(Describe(f.point, f.look, f.satellite, f.observer).has_frequency);
}

TEST(Observation, StepsGiveWhatTheOrbitComputationGives) {
  orbit::WorkingSatellite satellite;
  satellite.epoch_year = 2026;
  satellite.epoch_day = 100.5;
  satellite.inclination_rad = 51.6 * orbit::RadiansPerDegree;
  satellite.right_ascension_rad = 1.0;
  satellite.eccentricity = 0.0005;
  satellite.argument_of_perigee_rad = 2.0;
  satellite.mean_anomaly_rad = 3.0;
  satellite.mean_motion_rev_per_day = 15.5;
  satellite.base_frequency_mhz = 437.8;
  orbit::WorkingObserver observer;
  observer.latitude_rad = 0.7;
  observer.longitude_rad = 1.3;
  observer.minimum_elevation_rad = -1.0;  // every step visible
  orbit::TimeRecord time{2026, 101.25};

  observation::ObservationTrack track;
  observation::BeginObservation(satellite, observer, time, orbit::TimeBase::kUtc, track);
  orbit::StationRecord station;
  orbit::ComputeStation(observer, station);
  orbit::OrbitState orbit_state;
  orbit::PrepareOrbit(satellite, observer, time, orbit::TimeBase::kUtc, orbit_state);
  orbit::SatelliteState look;
  Real6 revolution = 0.0;
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    Observation o;
    ASSERT_EQ(observation::Observe(track, satellite, observer, time, orbit::TimeBase::kUtc, o),
              orbit::OrbitStatus::kOk);
    orbit::GroundPoint point;
    ASSERT_EQ(orbit::ComputeSatelliteState(orbit::kRederiveEveryStep, revolution, observer,
                                           satellite, time, orbit::TimeBase::kUtc, station,
                                           orbit_state, point, look),
              orbit::OrbitStatus::kOk);
    EXPECT_EQ(o.point.latitude_rad, point.latitude_rad);
    EXPECT_EQ(o.point.revolution, point.revolution);
    EXPECT_EQ(o.azimuth_deg, look.azimuth_rad.ToDouble() * orbit::DegreesPerRadian);
    EXPECT_EQ(o.range_km, look.range_km);
    EXPECT_EQ(o.range_rate_km_s, look.range_rate_km_s);
    EXPECT_EQ(o.range_rate_km_s.ToDouble() == 0.0, step == 0) << "no range rate before a range";
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.frequency_mhz, orbit::DopplerFrequency(satellite.base_frequency_mhz.ToDouble(),
                                                       look.range_rate_km_s.ToDouble()));
    time.day = time.day.ToDouble() + 10.0 / 86400.0;
  }
}

}  // namespace
}  // namespace orb
