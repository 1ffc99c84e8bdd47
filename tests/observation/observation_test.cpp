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

// Everything Describe reads apart from the values a test sets itself. The records keep their
// defaults, so a test fills in only the fields its result depends on.
struct Fixture {
  orbit::WorkingObserver observer;
  orbit::WorkingSatellite satellite;
  orbit::GroundPoint point;
  orbit::SatelliteState look;
};

TEST(Observation, VisibleOnlyStrictlyAboveTheMinimumElevation) {
  Fixture f;
  f.observer.minimum_elevation_rad = 10.0 * orbit::RadiansPerDegree;
  // The limit is read back from the 6-byte field because 10 degrees in radians is rounded when
  // stored. Comparing with the unrounded double could put the "exactly at the minimum" case on
  // either side.
  const double minimum = f.observer.minimum_elevation_rad.ToDouble();
  // The stored neighbours of the minimum (a 6-byte real keeps 39 fraction bits).
  const double above = Real6(minimum * (1.0 + 0x1p-39)).ToDouble();
  // The minimum is about 1.396 * 2^-3, where stored values lie 2^-42 apart. A relative step of
  // 2^-39 therefore moves it by 1.396 spacings, which rounds to one spacing, the direct neighbour.
  const double below = Real6(minimum * (1.0 - 0x1p-39)).ToDouble();
  // If either product rounded back to the minimum, the neighbour cases would silently repeat the
  // equality case, so the test stops here.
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
  // Storing 145.8 can move it by up to about 1.2e-10 MHz, far more than the 1e-12 allowed below,
  // so the shifts are worked out from the stored value.
  const double base = f.satellite.base_frequency_mhz.ToDouble();  // as stored
  struct Case {
    double range_rate_km_s;  // positive: receding
    // An approach at 5 km/s raises 145.8 MHz by about 0.00243 MHz; receding at the same rate
    // lowers it by as much.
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
  // A base frequency of zero means there is none to shift, so the observation must say so rather
  // than show 0 MHz.
  f.satellite.base_frequency_mhz = 0.0;
  EXPECT_FALSE(Describe(f.point, f.look, f.satellite, f.observer).has_frequency);
}

// Runs the same three steps twice, once through the track and once by calling the orbit functions
// directly with separate state, and requires equal results.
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
  // The track is prepared once from the same satellite, observer and time as the station and orbit
  // state below; both sides must start alike for the exact comparisons to hold.
  observation::BeginObservation(satellite, observer, time, orbit::TimeBase::kUtc, track);
  orbit::StationRecord station;
  orbit::ComputeStation(observer, station);
  orbit::OrbitState orbit_state;
  orbit::PrepareOrbit(satellite, observer, time, orbit::TimeBase::kUtc, orbit_state);
  // This state and the revolution live outside the loop because each step needs what the one
  // before left: the range rate comes from the previous range and time.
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
    // No tolerance is used: both sides go through the same arithmetic and the same stored
    // rounding, so the slightest difference means the steps have diverged.
    EXPECT_EQ(o.point.latitude_rad, point.latitude_rad);
    EXPECT_EQ(o.point.revolution, point.revolution);
    EXPECT_EQ(o.azimuth_deg, look.azimuth_rad.ToDouble() * orbit::DegreesPerRadian);
    EXPECT_EQ(o.range_km, look.range_km);
    EXPECT_EQ(o.range_rate_km_s, look.range_rate_km_s);
    EXPECT_EQ(o.range_rate_km_s.ToDouble() == 0.0, step == 0) << "no range rate before a range";
    EXPECT_TRUE(o.visible);
    EXPECT_EQ(o.frequency_mhz, orbit::DopplerFrequency(satellite.base_frequency_mhz.ToDouble(),
                                                       look.range_rate_km_s.ToDouble()));
    // Ten seconds pass between steps. Without a time difference the range rate would stay 0 and
    // the check on steps 1 and 2 would fail.
    time.day = time.day.ToDouble() + 10.0 / 86400.0;
  }
}

// The model of a name and of ORB21_MODEL: the two names, nothing else; an unset or empty
// variable leaves the model as it was.
TEST(ModelChoice, NamesAndTheEnvironmentVariable) {
  using observation::OrbitModel;
  struct Case {
    const char* value;
    bool taken;
    OrbitModel model;  // after starting from kSecular
  };
  const Case cases[] = {{nullptr, true, OrbitModel::kSecular}, {"", true, OrbitModel::kSecular},
                        {"sgp4", true, OrbitModel::kSgp4},     {"secular", true, OrbitModel::kSecular},
                        {"SGP4", false, OrbitModel::kSecular}, {"sgp4 ", false, OrbitModel::kSecular},
                        {"sdp4", false, OrbitModel::kSecular}};
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so the unset case gets a printable text.
    const std::string shown = c.value ? c.value : "(unset)";
    // The model starts afresh for each case, so a name taken earlier cannot hide a rejected one
    // that changed it.
    OrbitModel model = OrbitModel::kSecular;
    std::string error;
    EXPECT_EQ(observation::ModelFromEnvironment(c.value, model, error), c.taken) << shown;
    EXPECT_EQ(model, c.model) << shown;
    // A rejected value must be reported with both the variable's name and the text that was given.
    if (!c.taken) {
      EXPECT_NE(error.find("ORB21_MODEL"), std::string::npos) << error;
      EXPECT_NE(error.find(shown), std::string::npos) << error;
    }
  }
  // The loop starts from kSecular, where leaving the model alone and resetting it to kSecular look
  // the same. Starting from kSgp4 tells them apart.
  observation::OrbitModel from_sgp4 = observation::OrbitModel::kSgp4;
  std::string error;
  EXPECT_TRUE(observation::ModelFromEnvironment("", from_sgp4, error));
  EXPECT_EQ(from_sgp4, observation::OrbitModel::kSgp4) << "an empty value changes nothing";
}

// Which satellites a run with SGP4 computes with the secular model: those with no set of their
// number, or none of their epoch.
TEST(ModelChoice, SatellitesWithoutAUsableSet) {
  orbit::sgp4::ElementSet iss;
  ASSERT_TRUE(orbit::sgp4::ParseElementLines(
      "1 25544U 98067A   25350.51892361  .00016717  00000+0  29964-3 0  9994",
      "2 25544  51.6312 145.2786 0003915 310.5481  49.5218 15.49815437539129", iss));
  const std::vector<orbit::sgp4::ElementSet> sets = {iss};
  // The year is fixed at 2025 to match the 25 that opens the epoch in the first element line; only
  // the number and day vary.
  auto satellite = [](double number, double day) {
    orbit::WorkingSatellite s;
    s.catalogue_number = number;
    s.epoch_year = 2025;
    s.epoch_day = day;
    return s;
  };
  const std::vector<orbit::WorkingSatellite> satellites = {
      satellite(25544, 350.51892361),  // its set
      satellite(25338, 350.51892361),  // no set of its number
      satellite(25544, 351.0),         // a set of another epoch
  };
  EXPECT_FALSE(observation::LacksSgp4Set(sets, satellites[0]));
  // The answer holds zero-based positions in the satellite list, not catalogue numbers, in list
  // order.
  EXPECT_EQ(observation::SatellitesWithoutSgp4Set(sets, satellites),
            (std::vector<std::size_t>{1, 2}));
  EXPECT_EQ(observation::SatellitesWithoutSgp4Set({}, satellites),
            (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace orb
