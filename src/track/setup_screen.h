// The text track's set-up: one satellite, one observer and whether every point is printed.
#pragma once

#include "track/track.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

// Fills the working satellite and CurrentObserver from the chosen entries (angles in radians,
// time zone in days). ESC leaves AbortRequested set.
void SelectObjectAndObserver(core::Core& core, TrackShared& shared,
                             orbit::WorkingSatellite& satellite);

}  // namespace orb::track
