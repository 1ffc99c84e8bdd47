// Writes a complete map directory: the parameter records and the images of the small maps,
// the large maps (in two halves) and both globe sets.
#pragma once

#include <cstddef>
#include <string>

#include "land_data.h"
#include "map_layout.h"

namespace orb::mapmaker {

struct MapDirectoryReport {
  int files = 0;
  std::size_t bytes = 0;
  std::size_t image_buffer_size = 0;
};

// The file names, without directory.
std::string SmallMapImageFile(int n);       // MAPn.IMG
std::string LargeMapUpperFile(int n);       // MAPn.MGT
std::string LargeMapLowerFile(int n);       // MAPn.MGB
std::string CloseGlobeImageFile(int n);     // CGLOBEn.IMG
std::string FarGlobeImageFile(int n);       // FGLOBEn.IMG

// Draws every picture of the layout and writes it with its record into directory (created when
// missing). False with the reason when an image would not fit the buffer or a file cannot be
// written.
bool WriteMapDirectory(const std::string& directory, const MapDirectoryLayout& layout,
                       const LandData& land, MapDirectoryReport& report, std::string& error);

}  // namespace orb::mapmaker
