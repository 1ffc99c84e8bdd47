// Printed orbital predictions: one line per computed point of the selected satellite, with page
// and date headings, an empty line after every sixth counted line and a form feed after 45.
#pragma once

#include "orbit/propagation.h"
#include "track/track.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

// The page state a track keeps while it prints.
struct PrintState {
  orbit::TimeRecord last_printed{1970, 1.0};
  bool printer_error = false;
  bool printing = false;
  int line_counter = 1;  // 1: the next printed point starts a new page
};

void PrintPredictionPoint(core::Core& core, const TrackShared& shared, PrintState& state,
                          Real6 increment_days, const SatelliteCopy& satellite,
                          const ObserverCopy& observer, const orbit::GroundPoint& point,
                          const orbit::SatelliteState& look);

// Applied right after each PrintPredictionPoint while printing is on and no error is set.
void ApplyPageRule(core::Core& core, PrintState& state);

}  // namespace orb::track
