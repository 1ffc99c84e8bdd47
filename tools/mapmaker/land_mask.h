// Land and sea on a fine longitude/latitude grid, filled once from the land rings and looked up
// for every pixel of every picture, so all maps and globes agree on what is land.
#pragma once

#include <cstdint>
#include <vector>

#include "land_data.h"

namespace orb::mapmaker {

class LandMask {
 public:
  // Fills the rings even-odd on a grid of cell_deg degrees. Each ring's longitudes are unwrapped
  // first (so land that crosses the antimeridian stays whole, drawn again 360 degrees either
  // side); a ring whose unwrapped longitudes end a full turn from where they began goes round a
  // pole and is closed along that pole.
  LandMask(const std::vector<Polyline>& rings, double cell_deg);

  // Whether the cell holding the point is land (longitude positive east, any value).
  bool IsLand(double lat_deg, double lon_east_deg) const;

  int columns() const { return columns_; }
  int rows() const { return rows_; }

 private:
  double cell_deg_;
  int columns_;
  int rows_;
  std::vector<std::uint8_t> cells_;  // row 0 at the north pole
};

}  // namespace orb::mapmaker
