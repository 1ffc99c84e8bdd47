// The next passes of a satellite over an observer in a window over the text screens (the text
// track and its set-up, key P): a page of rows at a time, PgUp and PgDn page, F1 helps, Enter
// or ESC closes it and what it covered comes back. The track waits while it is open, as it
// does for its help.
#pragma once

#include "observation/observation.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

// P or p, the key that opens the list.
inline bool IsPassListKey(char character) { return character == 'P' || character == 'p'; }

// Lists the passes from track_time (in the settings' time scale) on, searched with the model;
// AbortRequested is clear afterwards.
void ShowPassList(core::Core& core, const orbit::WorkingSatellite& satellite,
                  const orbit::WorkingObserver& observer,
                  const observation::SatelliteModel& model, const orbit::TimeRecord& track_time);

}  // namespace orb::track
