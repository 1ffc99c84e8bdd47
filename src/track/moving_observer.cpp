/*
 * Keeps the working observer on the latest GPS fix during a track, and on the stored place when
 * there is no fix. A track calls BeginMovingObserver, then UpdateMovingObserver at each step, then
 * EndMovingObserver; in between, ApplyFix rebuilds the observer from Stored and the fix.
 * Generation tells a new fix from one already taken, and Tracking makes UpdateMovingObserver and
 * ChangeStoredObserver do nothing outside a track.
 */
#include "track/moving_observer.h"

#include "orbit/constants.h"

namespace orb::track {

using platform::gps::GpsFix;
using platform::gps::GpsState;

void BeginMovingObserver(MovingObserver& moving, const orbit::WorkingObserver& observer) {
  moving.Stored = observer;
  moving.Tracking = true;
  moving.Generation = UINT64_MAX;
  moving.State = GpsState::kConnecting;
  if (moving.Reader) moving.Reader->Start();
}

bool UpdateMovingObserver(MovingObserver& moving, orbit::WorkingObserver& observer) {
  if (!moving.Reader || !moving.Tracking) return false;
  return ApplyFix(moving, moving.Reader->Latest(), observer);
}

bool ApplyFix(MovingObserver& moving, const GpsFix& fix, orbit::WorkingObserver& observer) {
  // Cleared before the generation test, so a jump is reported for one step only, even when no new
  // fix follows.
  moving.Jumped = false;
  if (fix.generation == moving.Generation) return false;
  const bool was_fix = moving.State == GpsState::kFix;
  moving.Generation = fix.generation;
  moving.State = fix.state;
  moving.Jumped = was_fix != (fix.state == GpsState::kFix);
  // Starting from Stored rather than the last position means a fix without height gets the stored
  // height, and losing the fix brings the whole stored place back.
  orbit::WorkingObserver next = moving.Stored;
  if (fix.state == GpsState::kFix) {
    // The working observer's longitude is west positive.
    next.latitude_rad = fix.latitude_deg * orbit::RadiansPerDegree;
    next.longitude_rad = -fix.longitude_deg * orbit::RadiansPerDegree;
    if (fix.has_height) next.height_m = fix.height_m;
  }
  observer = next;
  return true;
}

void ChangeStoredObserver(MovingObserver& moving, const orbit::WorkingObserver& observer) {
  if (!moving.Tracking) return;
  moving.Stored = observer;
  moving.Generation = UINT64_MAX;  // the next step puts the fix into it again
}

void EndMovingObserver(MovingObserver& moving, orbit::WorkingObserver& observer) {
  // Without this test a second call would overwrite observer with an old Stored.
  if (!moving.Tracking) return;
  observer = moving.Stored;
  moving.Tracking = false;
}

std::string ObserverLabel(const MovingObserver& moving, const std::string& description,
                          bool brief) {
  if (!moving.Reader) return description;
  const char* words = "";
  switch (moving.State) {
    case GpsState::kFix: words = brief ? "GPS" : "GPS FIX"; break;
    case GpsState::kNoFix: words = brief ? "NO FIX" : "NO GPS FIX: STORED PLACE"; break;
    case GpsState::kConnecting: words = brief ? "GPS WAIT" : "GPS WAIT: STORED PLACE"; break;
    case GpsState::kNoGpsd: words = brief ? "NO GPSD" : "NO GPSD: STORED PLACE"; break;
  }
  return description + " (" + words + ")";
}

orbit::WorkingObserver ShownObserver(const MovingObserver& moving,
                                     const orbit::WorkingObserver& observer, bool brief) {
  orbit::WorkingObserver shown = observer;
  shown.description = ObserverLabel(moving, observer.description, brief);
  return shown;
}

}  // namespace orb::track
