// The moving observer step by step: a table of gpsd's states and fixes, each with the observer
// the tracks then use, whether the step crossed between the stored place and a fix, and the
// label the screens show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbit/constants.h"
#include "track/moving_observer.h"

namespace orb::track {
namespace {

using platform::gps::GpsFix;
using platform::gps::GpsState;

// The place to fall back on. Its values differ clearly from those of the fixes, so a field taken
// from the wrong source shows up in the comparisons.
orbit::WorkingObserver Stored() {
  orbit::WorkingObserver o;
  o.description = "SYDNEY";
  o.latitude_rad = -33.9 * orbit::RadiansPerDegree;
  o.longitude_rad = -151.2 * orbit::RadiansPerDegree;  // west positive: 151.2 E
  o.height_m = 40.0;
  o.minimum_elevation_rad = 5.0 * orbit::RadiansPerDegree;
  // The zone is a fraction of a day: 10 hours is 10/24, which the loop turns back with * 24.
  o.time_zone_days = 10.0 / 24.0;
  return o;
}

TEST(MovingObserver, TakesEachFixAndTheStoredPlaceWithoutOne) {
  struct Step {
    // Fields in order: state, latitude, longitude (east positive), has_height, height, generation.
    // The expected longitude is west positive, so -0.1 in a fix becomes 0.1 in the observer.
    GpsFix fix;
    bool changed;
    double latitude_deg, west_longitude_deg, height_m;
    bool jumped;
    std::string label;
  };
  // The rows build on each other. The fourth repeats the third, generation included, and must
  // report no change and clear the jump. The fifth moves over two degrees of longitude but goes
  // from fix to fix, so it is no jump; only the third and the last cross between stored place and
  // fix.
  const std::vector<Step> steps = {
      {{GpsState::kConnecting, 0, 0, false, 0, 0}, true, -33.9, -151.2, 40, false,
       "SYDNEY (GPS WAIT: STORED PLACE)"},
      {{GpsState::kNoFix, 0, 0, false, 0, 1}, true, -33.9, -151.2, 40, false,
       "SYDNEY (NO GPS FIX: STORED PLACE)"},
      {{GpsState::kFix, 51.5, -0.1, true, 20, 2}, true, 51.5, 0.1, 20, true, "SYDNEY (GPS FIX)"},
      {{GpsState::kFix, 51.5, -0.1, true, 20, 2}, false, 51.5, 0.1, 20, false, "SYDNEY (GPS FIX)"},
      {{GpsState::kFix, 51.51, 2.0, true, 21, 3}, true, 51.51, -2.0, 21, false, "SYDNEY (GPS FIX)"},
      // A 2D fix: its place with the stored height.
      {{GpsState::kFix, 51.52, 2.0, false, 0, 4}, true, 51.52, -2.0, 40, false, "SYDNEY (GPS FIX)"},
      {{GpsState::kNoGpsd, 0, 0, false, 0, 5}, true, -33.9, -151.2, 40, true,
       "SYDNEY (NO GPSD: STORED PLACE)"},
  };
  MovingObserver moving;
  // The table supplies the fixes by hand, so the reader needs no gpsd and its address is not
  // contacted.
  moving.Reader = std::make_shared<platform::gps::GpsReader>("127.0.0.1", "1");  // never started
  orbit::WorkingObserver observer = Stored();
  moving.Stored = observer;
  moving.Tracking = true;
  // One observer is carried through all rows, so anything a step fails to restore shows in a later
  // one: the 2D fix must bring back 40 m, not keep the 21 m of the fix before it.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    // ApplyFix updates the observer in place, so it has to run before the comparisons below.
    EXPECT_EQ(ApplyFix(moving, s.fix, observer), s.changed) << "step " << i;
    EXPECT_NEAR(observer.latitude_rad.ToDouble() * orbit::DegreesPerRadian, s.latitude_deg, 1e-9)
        << "step " << i;
    EXPECT_NEAR(observer.longitude_rad.ToDouble() * orbit::DegreesPerRadian,
                s.west_longitude_deg, 1e-9)
        << "step " << i;
    EXPECT_NEAR(observer.height_m.ToDouble(), s.height_m, 1e-6) << "step " << i;
    // Jumped describes the latest step alone, hence the check after every row.
    EXPECT_EQ(moving.Jumped, s.jumped) << "step " << i;
    EXPECT_EQ(ObserverLabel(moving, observer.description, false), s.label) << "step " << i;
    // What the receiver cannot tell stays the stored observer's.
    EXPECT_EQ(observer.description, "SYDNEY");
    EXPECT_NEAR(observer.minimum_elevation_rad.ToDouble() * orbit::DegreesPerRadian, 5.0, 1e-9);
    EXPECT_NEAR(observer.time_zone_days.ToDouble() * 24.0, 10.0, 1e-9);
  }
  // The last row has already returned to the stored place, and ending the track must leave the
  // observer there.
  EndMovingObserver(moving, observer);
  EXPECT_NEAR(observer.latitude_rad.ToDouble() * orbit::DegreesPerRadian, -33.9, 1e-9)
      << "the track ends on the stored observer";
}

// No Reader is assigned here, which stands for a run without gpsd: begin, update and end must all
// accept that and leave the observer alone.
TEST(MovingObserver, WithoutGpsdNothingChangesAndTheLabelIsTheName) {
  MovingObserver moving;
  orbit::WorkingObserver observer = Stored();
  BeginMovingObserver(moving, observer);
  EXPECT_FALSE(UpdateMovingObserver(moving, observer));
  // With no reader the label carries no GPS note, whichever value the last argument has.
  EXPECT_EQ(ObserverLabel(moving, "SYDNEY", false), "SYDNEY");
  EXPECT_EQ(ObserverLabel(moving, "SYDNEY", true), "SYDNEY");
  EndMovingObserver(moving, observer);
  EXPECT_NEAR(observer.latitude_rad.ToDouble() * orbit::DegreesPerRadian, -33.9, 1e-9);
}

}  // namespace
}  // namespace orb::track
