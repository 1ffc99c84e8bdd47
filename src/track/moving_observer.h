// A moving observer: with --gpsd the tracks take the current observer's latitude, longitude
// and height from gpsd's latest fix, step by step; without a fix they use the stored observer.
// The stored catalogue is never changed: the track begins from the stored observer and goes
// back to it when it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orbit/working_records.h"
#include "platform/gps/gps_reader.h"

namespace orb::track {

struct MovingObserver {
  std::shared_ptr<platform::gps::GpsReader> Reader;  // none without --gpsd
  orbit::WorkingObserver Stored;                      // the observer chosen for this track
  platform::gps::GpsState State = platform::gps::GpsState::kConnecting;
  std::uint64_t Generation = UINT64_MAX;  // of the fix last taken
  bool Tracking = false;
  // The last update moved the observer between the stored place and a fix (either way): the
  // range rate across that step would be the jump's, not the satellite's.
  bool Jumped = false;

  bool Enabled() const { return Reader != nullptr; }
};

// observer is the track's current observer (TrackShared::CurrentObserver).
void BeginMovingObserver(MovingObserver& moving, const orbit::WorkingObserver& observer);
// Once a step, before the satellites are observed: puts gpsd's latest fix (or the stored
// place) into observer; true when the fix or its state changed since the last step (the
// station, its panel and the shown label follow).
bool UpdateMovingObserver(MovingObserver& moving, orbit::WorkingObserver& observer);
// The same with the fix given (what UpdateMovingObserver does with the reader's latest).
bool ApplyFix(MovingObserver& moving, const platform::gps::GpsFix& fix,
              orbit::WorkingObserver& observer);
// Another observer was chosen during the track: it is the stored one from now on.
void ChangeStoredObserver(MovingObserver& moving, const orbit::WorkingObserver& observer);
// The track ends: observer is the stored one again.
void EndMovingObserver(MovingObserver& moving, orbit::WorkingObserver& observer);

// The observer's description as the screens show it: as stored without --gpsd; with it, the
// fix or why the stored place is used: "HOME (GPS FIX)", "HOME (NO GPS FIX: STORED PLACE)",
// "HOME (NO GPSD: STORED PLACE)"; brief for the graphics station panel: "HOME (GPS)",
// "HOME (NO FIX)", "HOME (NO GPSD)".
std::string ObserverLabel(const MovingObserver& moving, const std::string& description,
                          bool brief);
// The observer with that label as its description, for the screens that draw it.
orbit::WorkingObserver ShownObserver(const MovingObserver& moving,
                                     const orbit::WorkingObserver& observer, bool brief);

}  // namespace orb::track
