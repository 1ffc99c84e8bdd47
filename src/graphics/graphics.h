// The graphics subsystem's state: the map and globe descriptions loaded at start-up (and again
// when the map directory changes). One GraphicsState per program run, owned by the program.
#pragma once

#include "graphics/view_parameters.h"

namespace orb::graphics {

struct GraphicsState {
  MapTable SmallMapTable{};    // "MAP" n ".PRM", n = 0..7
  MapTable LargeMapTable{};    // "MAP" n ".BMP", n = 0..7
  GlobeTable GlobeTableC{};    // "cglobe" n ".prm", n = 0..3
  GlobeTable GlobeTableF{};    // "fglobe" n ".prm", n = 0..3
};

}  // namespace orb::graphics
