// The display colour screen: the seven colour categories in a grid, their text and background
// colours stepped through the 16 colour numbers, COLORS.DEF rewritten on the way out.
#pragma once

namespace orb::core {
struct Core;
}

namespace orb::config {

// Runs the screen until ESC. Changes go into the colour set at once; COLORS.DEF is written
// each time the screen is left, changed or not. Returns with AbortRequested clear, so the
// menu stays up even when the user gave up a failed save.
void ColourConfiguration(core::Core& core);

}  // namespace orb::config
