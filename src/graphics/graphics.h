// The graphics subsystem's state: the map and globe descriptions loaded at start-up (and again
// when the map directory changes), the satellite markers, the tracked slots. One GraphicsState
// per program run, owned by the program.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/records.h"
#include "graphics/view_parameters.h"

namespace orb::graphics {

// One satellite slot's marker: the digit's image for exclusive-or drawing and where it was last
// drawn; (0, 0) = not drawn.
struct SatelliteMarker {
  std::vector<std::uint8_t> image;
  bool visible = false;  // drawn on the globe (globe display only)
  std::int16_t map_x = 0, map_y = 0;
  std::int16_t chart_x = 0, chart_y = 0;
};

struct GraphicsState {
  MapTable SmallMapTable{};    // "MAP" n ".PRM", n = 0..7
  MapTable LargeMapTable{};    // "MAP" n ".BMP", n = 0..7
  GlobeTable GlobeTableC{};    // "cglobe" n ".prm", n = 0..3
  GlobeTable GlobeTableF{};    // "fglobe" n ".prm", n = 0..3
  std::array<SatelliteMarker, 8> SatelliteMarkers{};  // slots 1..8, index slot - 1
  std::array<core::ObjectRecord, 8> TrackedObjects{};  // slots 1..8, index slot - 1
};

}  // namespace orb::graphics
