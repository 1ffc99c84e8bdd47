// The text track: one satellite from one observer, in real time or fast time, with printing.
#pragma once

#include "track/track.h"

namespace orb::core {
struct Core;
}

namespace orb::track {

void TextTrack(core::Core& core, TrackShared& shared);

}  // namespace orb::track
