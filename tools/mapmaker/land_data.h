// The land of the Earth as Natural Earth gives it (TopoJSON from the world-atlas package): the
// polygon rings for filling and the coastline for drawing, in degrees.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::mapmaker {

struct GeoPoint {
  double lon_east_deg = 0.0;  // -180..180, positive east as the source has it
  double lat_deg = 0.0;
};
using Polyline = std::vector<GeoPoint>;

struct LandData {
  std::vector<Polyline> rings;  // every ring of every land polygon, closed (first = last)
  std::vector<Polyline> arcs;   // the topology's arcs, each once: the shared coastline
};

// Decodes a TopoJSON topology holding a "land" object of polygons: quantised, delta-encoded
// arcs (the transform applied), rings assembled from arc references (~i = arc i reversed).
// False with the reason when the text is not such a topology.
bool ReadLandTopology(std::string_view json_text, LandData& land, std::string& error);
bool ReadLandFile(const std::string& path, LandData& land, std::string& error);

// The coastline: the arcs without the edges the source adds where it cuts land along the
// antimeridian and closes it at the south pole, split where such an edge was taken out.
std::vector<Polyline> CoastLines(const LandData& land);

}  // namespace orb::mapmaker
