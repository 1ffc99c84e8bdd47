// What the tracks' set-up screens add for the satellite on show: the notice about its elements
// at the foot of the window, under the hint rows, and (text track set-up) its next passes on P.
#pragma once

#include "core/records.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"
#include "track/track.h"
#include "track/track_notice.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

// The row of the set-up window (36 columns) the notice goes in.
inline constexpr int kSetupNoticeRow = 24;

class SetupNotes {
 public:
  // Reads the clock (the time a track would start at: the notices' time) and, for SGP4, the
  // side file's sets.
  SetupNotes(core::Core& core, TrackShared& shared);

  // The notice of the satellite, or none.
  void Show(const core::ObjectRecord& satellite);
  // P or p: the next passes of the satellite over the observer, from the clock's time then.
  void Key(char character, const orbit::WorkingSatellite& satellite,
           const orbit::WorkingObserver& observer);
  // The observer the set-up offers first: the last one named like the default, else the first
  // (an empty table: a default observer).
  orbit::WorkingObserver OfferedObserver() const;

 private:
  core::Core& core_;
  TrackShared& shared_;
  orbit::TimeRecord now_;
  NoticeLine notice_{1, kSetupNoticeRow, 35, true};
};

}  // namespace orb::track
