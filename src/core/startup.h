// Start-up loading, the opening and closing screens.
#pragma once

#include <string_view>

namespace orb::core {

struct Core;

// The window pairs every screen opens, defined once at start-up.
void DefineStartupWindows(Core& core);
// selector: "new", "data", "maps" or "all".
void LoadData(Core& core, std::string_view selector);
void DrawOpeningScreen(Core& core);
void DrawClosingScreen(Core& core);

}  // namespace orb::core
