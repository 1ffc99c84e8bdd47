// The graphics track's set-up: the observation point, the map and globe views to start with and
// the satellites of the eight tracking slots.
#pragma once

namespace orb::core {
struct Core;
}
namespace orb::track {
struct TrackShared;
}

namespace orb::graphics {

struct GraphicsState;

// Fills CurrentObserver (its working form: angles in radians, time zone in days) and the
// TrackedObjects slots (catalogue records as stored; a free slot has an empty name), and gives the
// chosen map and globe numbers; a number whose choice was not completed keeps the caller's value.
// The chosen map's image is loaded, so the current view may already be that map. AbortRequested is
// set on return after ESC, or when no slot holds a satellite: the track does not start then.
void GraphicsTrackSetup(core::Core& core, track::TrackShared& shared, GraphicsState& graphics,
                        int& map_number, int& globe_number);

}  // namespace orb::graphics
