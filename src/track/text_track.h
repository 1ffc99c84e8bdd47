// The text track: one satellite from one observer, in real time or fast time, with printing.
#pragma once

#include <string>
#include <vector>

#include "track/track.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

void TextTrack(core::Core& core, TrackShared& shared);

// The attention window with the lines centred in 68 columns from row 2, then a line read from
// the keyboard (typed characters echo until Enter). Used by the tracks when they cannot start.
void ShowTrackProblem(core::Core& core, const std::vector<std::string>& lines);

}  // namespace orb::track
