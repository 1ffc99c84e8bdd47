// The set-up editors of the catalogues: the observation points and the satellites.
#pragma once

namespace orb::core {
struct Core;
}

namespace orb::setup {

// SETUP OBSERVERS: pages through the observer table and edits it in place; ESC sorts it by
// description and rewrites the observer file.
void ObserverEditor(core::Core& core);
// SETUP SATELLITES: the same over the satellite table, sorted by name.
void SatelliteEditor(core::Core& core);

}  // namespace orb::setup
