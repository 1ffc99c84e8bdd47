// mapmaker: draws the map and globe pictures of ORB21 from Natural Earth land polygons.
#include <chrono>
#include <iostream>
#include <string>

#include "land_data.h"
#include "map_directory.h"

// Returns 2 for a wrong argument count, 1 when reading or writing fails and 0 on success. Errors
// go to the error stream, the summary to standard output.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "Usage: mapmaker LAND.json DIRECTORY\n"
                 "  Writes the small maps, large maps and both globe sets of ORB21 into\n"
                 "  DIRECTORY from a TopoJSON land topology (world-atlas land-50m.json).\n";
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  orb::mapmaker::LandData land;
  std::string error;
  // The land is read completely before the directory is touched, so an unusable source file
  // creates or overwrites nothing.
  if (!orb::mapmaker::ReadLandFile(argv[1], land, error)) {
    std::cerr << "mapmaker: " << error << "\n";
    return 1;
  }
  orb::mapmaker::MapDirectoryReport report;
  if (!orb::mapmaker::WriteMapDirectory(argv[2], orb::mapmaker::StandardLayout(), land, report,
                                        error)) {
    std::cerr << "mapmaker: " << error << "\n";
    return 1;
  }
  // Covers both reading the land and drawing and writing the pictures, on a clock that changes to
  // the system time cannot disturb.
  const auto elapsed = std::chrono::steady_clock::now() - start;
  std::cout << "mapmaker: " << report.files << " files, " << report.bytes << " bytes in "
            << argv[2] << " (image buffer " << report.image_buffer_size << " bytes), "
            << std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() << " ms\n";
  return 0;
}
