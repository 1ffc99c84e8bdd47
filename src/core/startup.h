// Start-up loading, the opening and closing screens.
#pragma once

namespace orb::core {

struct Core;

// The window pairs every screen opens, defined once at start-up.
void DefineStartupWindows(Core& core);
// What a LoadData call reads: kNew everything, once at start-up (windows, opening screen,
// settings, colours, help, catalogues, maps, graphics); kData and kAll the two catalogues;
// kMaps the map and globe descriptions.
enum class LoadSelector { kNew, kData, kMaps, kAll };

void LoadData(Core& core, LoadSelector selector);
void DrawOpeningScreen(Core& core);
void DrawClosingScreen(Core& core);

}  // namespace orb::core
