/*
 * Rasterises land rings into a grid of land and sea cells with a scanline fill, then answers
 * lookups from that grid alone. The constructor does all the geometry: it unwraps each ring,
 * collects where its edges cross the centre line of each row, sorts those crossings and fills
 * between pairs of them. A lookup only reduces a position to a row and column, so its cost does
 * not depend on the detail of the rings.
 */
#include "land_mask.h"

#include <algorithm>
#include <cmath>

namespace orb::mapmaker {
namespace {

// The ring with continuous longitudes, closed along its pole when it goes round one.
Polyline UnwrappedRing(const Polyline& ring) {
  // The ring must not be empty, as its first point is read at once; the constructor passes only
  // rings of four points or more.
  Polyline out;
  out.reserve(ring.size() + 2);
  double previous = ring.front().lon_east_deg;
  double unwrapped = previous;
  double lat_sum = 0.0;
  for (const GeoPoint& p : ring) {
    // Takes the shorter way round: from 179 to -179 the raw step is -358, which becomes 2, so the
    // longitude continues at 181.
    double step = p.lon_east_deg - previous;
    while (step > 180.0) step -= 360.0;
    while (step < -180.0) step += 360.0;
    unwrapped += step;
    previous = p.lon_east_deg;
    out.push_back({unwrapped, p.lat_deg});
    lat_sum += p.lat_deg;
  }
  const double turn = out.back().lon_east_deg - out.front().lon_east_deg;
  // In a closed ring the turn is near 0 or a multiple of 360, so 180 separates the cases despite
  // rounding. The sign of the latitude sum tells which pole the ring surrounds.
  if (std::fabs(turn) > 180.0) {
    const double pole = lat_sum < 0.0 ? -90.0 : 90.0;
    out.push_back({out.back().lon_east_deg, pole});
    out.push_back({out.front().lon_east_deg, pole});
    out.push_back(out.front());
  }
  return out;
}

}  // namespace

// Rounding the counts matters because a quotient such as 360 / 0.05 may come out just below 7200,
// and truncation would lose a column.
LandMask::LandMask(const std::vector<Polyline>& rings, double cell_deg)
    : cell_deg_(cell_deg),
      columns_(static_cast<int>(std::lround(360.0 / cell_deg))),
      rows_(static_cast<int>(std::lround(180.0 / cell_deg))),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0) {
  // Where each edge crosses each row's centre line, in cell units east of -180.
  std::vector<std::vector<float>> crossings(static_cast<std::size_t>(rows_));
  for (const Polyline& ring : rings) {
    if (ring.size() < 4) continue;
    const Polyline unwrapped = UnwrappedRing(ring);
    // An unwrapped ring may reach past 180, for example to 190; the copy shifted by -360 puts that
    // part at -170, inside the grid.
    for (const double shift : {-360.0, 0.0, 360.0}) {
      for (std::size_t i = 1; i < unwrapped.size(); ++i) {
        const GeoPoint& a = unwrapped[i - 1];
        const GeoPoint& b = unwrapped[i];
        // Row r's centre is at y = r + 0.5 (y = (90 - lat) / cell); an edge takes the rows
        // whose centre lies in [min y, max y).
        const double ya = (90.0 - a.lat_deg) / cell_deg_;
        const double yb = (90.0 - b.lat_deg) / cell_deg_;
        // A level edge crosses no centre line, and it would make the division for t below divide
        // by zero.
        if (ya == yb) continue;
        const double y_low = std::min(ya, yb);
        const double y_high = std::max(ya, yb);
        // With 1 degree cells, an edge from y 2.0 to 4.8 takes rows 2 to 4, whose centres are 2.5,
        // 3.5 and 4.5. The half-open range counts a vertex shared by two edges once where the ring
        // passes through, which keeps the crossings paired.
        const int first = std::max(0, static_cast<int>(std::ceil(y_low - 0.5)));
        const int last = std::min(rows_ - 1, static_cast<int>(std::ceil(y_high - 0.5)) - 1);
        const double xa = (a.lon_east_deg + shift + 180.0) / cell_deg_;
        const double xb = (b.lon_east_deg + shift + 180.0) / cell_deg_;
        for (int r = first; r <= last; ++r) {
          const double t = (r + 0.5 - ya) / (yb - ya);
          crossings[static_cast<std::size_t>(r)].push_back(static_cast<float>(xa + t * (xb - xa)));
        }
      }
    }
  }
  for (int r = 0; r < rows_; ++r) {
    std::vector<float>& xs = crossings[static_cast<std::size_t>(r)];
    std::sort(xs.begin(), xs.end());
    std::uint8_t* row = cells_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
    // Crossings of all rings are pooled, so a hole splits its land: 2, 4, 6 and 9 fill 2 to 4 and
    // 6 to 9.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
      // Cells whose centre (c + 0.5) lies inside [xs[k], xs[k + 1]).
      const int from = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5F)));
      const int to = std::min(columns_ - 1, static_cast<int>(std::ceil(xs[k + 1] - 0.5F)) - 1);
      for (int c = from; c <= to; ++c) row[c] = 1;
    }
  }
}

bool LandMask::IsLand(double lat_deg, double lon_east_deg) const {
  // fmod keeps the sign of its argument, so -190 gives -10 and needs the full turn added to become
  // 350.
  double lon = std::fmod(lon_east_deg + 180.0, 360.0);
  if (lon < 0.0) lon += 360.0;
  // The limits catch the far edges: rounding can bring lon to 360 itself, and latitude -90 gives a
  // row one past the last.
  const int column = std::min(columns_ - 1, static_cast<int>(lon / cell_deg_));
  const int row = std::clamp(static_cast<int>((90.0 - lat_deg) / cell_deg_), 0, rows_ - 1);
  return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column)] != 0;
}

}  // namespace orb::mapmaker
