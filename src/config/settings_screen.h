// The frame both settings screens (system and printer) run in: window pair 14, the fields
// edited until ESC, then the closing question.
#pragma once

#include <functional>

namespace orb::core {
struct Core;
}

namespace orb::config {

// Opens window pair 14 and draws the screen; then edit runs until ESC (AbortRequested set)
// and the closing question is asked, again until it is answered. The pair is closed and the
// window current before selected again; then an accepted screen writes SYSTEM.DEF and gives
// true, and ESC at the question puts the settings back as they were at entry and gives false.
// AbortRequested is clear on return.
bool RunSettingsScreen(core::Core& core, const std::function<void()>& draw,
                       const std::function<void()>& edit);

}  // namespace orb::config
