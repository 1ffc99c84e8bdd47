// Small map and globe files for graphics track tests, written into the working directory: a
// world map 0 and regional maps, large map 0 (which sizes the image buffers), and optionally
// large maps and globe views. Each picture is one flat colour, so a test can tell which is shown.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"
#include "views/view_parameters.h"

namespace orb::testing {

// The small maps' place on the screen (left of the chart, above the objects panel).
inline constexpr int kSmallMapLeft = 4, kSmallMapTop = 4, kSmallMapWidth = 416,
                     kSmallMapHeight = 206;

struct MapFixture {
  int number = 0;
  std::string name;
  double west = 180, east = -180, north = 80, south = -80;
  int colour = 1;  // the picture's one colour
};

// The globe frame (and image) of every view.
inline constexpr int kGlobeLeft = 20, kGlobeTop = 10, kGlobeWidth = 280, kGlobeHeight = 280;

struct GlobeFixture {
  bool fglobe = false;
  int number = 0;
  std::string name;
  float central_longitude = 0;
  int colour = 1;
};

// The world map 0 and large map 0; the regional small maps given; large maps 0..n when
// large_maps holds n; the globe views given.
void WriteTrackMaps(const std::vector<MapFixture>& small_maps, int large_maps = -1,
                    const std::vector<GlobeFixture>& globes = {});

// Europe (1) and North America (2) beside the world.
std::vector<MapFixture> TwoRegions();

// The picture snap=NAME wrote in graphics mode.
bool ReadSnapPicture(const std::filesystem::path& dir, const std::string& name,
                     platform::Canvas& canvas);

}  // namespace orb::testing
