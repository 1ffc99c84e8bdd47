/*
 * Turns the text of a TopoJSON topology into closed land rings for filling and open coast lines
 * for drawing. Arcs are decoded first, because the geometry refers to them by index; the rings are
 * then joined from those arcs, polygon by polygon, down through nested collections. The decoding
 * helpers return false and put the reason in a shared error string, and the first failure ends the
 * whole read. Coast lines are cut later from the same arcs, not from the rings.
 */
#include "land_data.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace orb::mapmaker {
namespace {

using nlohmann::json;

// An edge the source made, not a coast: along the antimeridian or at the pole.
bool ArtificialEdge(const GeoPoint& a, const GeoPoint& b) {
  // Slightly under 180 and 90, so that positions rebuilt from scaled integers still count when
  // rounding leaves them just short of the exact value.
  constexpr double kMeridianDeg = 179.9999;
  constexpr double kPoleDeg = -89.99;
  // The longitudes must also be equal, so an edge from 180 to -180 does not count here. Exact
  // comparison works because a longitude difference of zero leaves the running sum in DecodeArcs
  // unchanged.
  const bool on_antimeridian = std::fabs(a.lon_east_deg) >= kMeridianDeg &&
                               std::fabs(b.lon_east_deg) >= kMeridianDeg &&
                               a.lon_east_deg == b.lon_east_deg;
  const bool at_pole = a.lat_deg <= kPoleDeg && b.lat_deg <= kPoleDeg;
  return on_antimeridian || at_pole;
}

// Elements after the second are ignored, so a position with a height is accepted. On failure a and
// b keep their old values.
bool ReadNumberPair(const json& pair, double& a, double& b) {
  if (!pair.is_array() || pair.size() < 2 || !pair[0].is_number() || !pair[1].is_number()) {
    return false;
  }
  a = pair[0].get<double>();
  b = pair[1].get<double>();
  return true;
}

// Leaves arcs partly filled on failure; ReadLandTopology passes in a local result, so the caller's
// data never sees that.
bool DecodeArcs(const json& topology, std::vector<Polyline>& arcs, std::string& error) {
  double scale_x = 1.0, scale_y = 1.0, translate_x = 0.0, translate_y = 0.0;
  const bool quantised = topology.contains("transform");
  if (quantised) {
    const json& transform = topology["transform"];
    if (!transform.is_object() || !transform.contains("scale") || !transform.contains("translate") ||
        !ReadNumberPair(transform["scale"], scale_x, scale_y) ||
        !ReadNumberPair(transform["translate"], translate_x, translate_y)) {
      error = "the transform is not two number pairs \"scale\" and \"translate\"";
      return false;
    }
  }
  const json& source = topology["arcs"];
  if (!source.is_array()) {
    error = "there are no \"arcs\"";
    return false;
  }
  arcs.clear();
  arcs.reserve(source.size());
  for (const json& arc : source) {
    if (!arc.is_array()) {
      error = "an arc is not a list of positions";
      return false;
    }
    Polyline line;
    line.reserve(arc.size());
    // The sums start again at zero for each arc, since its first position is absolute and only the
    // later ones are differences.
    double x = 0.0, y = 0.0;
    for (const json& position : arc) {
      double a = 0.0, b = 0.0;
      if (!ReadNumberPair(position, a, b)) {
        error = "an arc position is not a number pair";
        return false;
      }
      if (quantised) {  // positions are differences from the previous one
        // Summing in source units and scaling afterwards keeps rounding errors from building up
        // along the arc. With scale 0.01 and translate -180, the x values 100 and 50 give sums 100
        // and 150, so longitudes -179 and -178.5.
        x += a;
        y += b;
        line.push_back({x * scale_x + translate_x, y * scale_y + translate_y});
      } else {
        line.push_back({a, b});
      }
    }
    arcs.push_back(std::move(line));
  }
  return true;
}

// Joins the arcs in the order of their references. With arc 0 = A B C and arc 1 = A D C, the
// references 0 and -2 give A B C, then C D A without its first C: the closed ring A B C D A.
bool AssembleRing(const json& references, const std::vector<Polyline>& arcs, Polyline& ring,
                  std::string& error) {
  ring.clear();
  for (const json& reference : references) {
    if (!reference.is_number_integer()) {
      error = "an arc reference is not an integer";
      return false;
    }
    const long long value = reference.get<long long>();
    // The complement maps -1 to arc 0 and -3 to arc 2, so arc 0 can be reversed too, which a plain
    // minus sign could not express.
    const long long index = value >= 0 ? value : ~value;
    if (index >= static_cast<long long>(arcs.size())) {
      error = "an arc reference " + std::to_string(value) + " is beyond the arcs";
      return false;
    }
    const Polyline& arc = arcs[static_cast<std::size_t>(index)];
    Polyline piece(arc);
    // Copies from arc, not from piece itself, because assign must not be given iterators into the
    // vector it is replacing.
    if (value < 0) piece.assign(arc.rbegin(), arc.rend());
    // Consecutive arcs share their joining position.
    const std::size_t skip = ring.empty() || piece.empty() ? 0 : 1;
    ring.insert(ring.end(), piece.begin() + static_cast<long>(skip), piece.end());
  }
  if (ring.size() < 4) return true;  // too short to enclose anything; the caller drops it
  // Closes the ring when the last arc does not end exactly where the first began; a ring that is
  // already closed gets no duplicate point.
  if (ring.front().lon_east_deg != ring.back().lon_east_deg ||
      ring.front().lat_deg != ring.back().lat_deg) {
    ring.push_back(ring.front());
  }
  return true;
}

// Outer rings and holes go into the same flat list without a mark, because the even-odd fill of
// LandMask needs no distinction between them.
bool AddPolygon(const json& polygon, const std::vector<Polyline>& arcs,
                std::vector<Polyline>& rings, std::string& error) {
  if (!polygon.is_array()) {
    error = "a polygon is not a list of rings";
    return false;
  }
  for (const json& references : polygon) {
    if (!references.is_array()) {
      error = "a ring is not a list of arc references";
      return false;
    }
    Polyline ring;
    if (!AssembleRing(references, arcs, ring, error)) return false;
    // Keeps the rule that a stored ring has at least four points: a triangle with its first point
    // repeated.
    if (ring.size() >= 4) rings.push_back(std::move(ring));
  }
  return true;
}

// Calls itself for the parts of a collection, so collections may be nested. Rings are appended to
// what is already there, never cleared.
bool AddGeometry(const json& geometry, const std::vector<Polyline>& arcs,
                 std::vector<Polyline>& rings, std::string& error) {
  if (!geometry.is_object() || !geometry.contains("type")) {
    error = "a geometry has no type";
    return false;
  }
  const std::string type = geometry["type"].is_string() ? geometry["type"].get<std::string>() : "";
  if (type == "GeometryCollection") {
    if (!geometry.contains("geometries") || !geometry["geometries"].is_array()) {
      error = "a geometry collection has no geometries";
      return false;
    }
    for (const json& part : geometry["geometries"]) {
      if (!AddGeometry(part, arcs, rings, error)) return false;
    }
    return true;
  }
  // Points, lines and unknown types count as success and add no rings. If nothing else supplies a
  // polygon, ReadLandTopology reports that at the end.
  if (type != "Polygon" && type != "MultiPolygon") return true;  // nothing to fill
  if (!geometry.contains("arcs") || !geometry["arcs"].is_array()) {
    error = "a " + type + " has no arcs";
    return false;
  }
  if (type == "Polygon") return AddPolygon(geometry["arcs"], arcs, rings, error);
  // A MultiPolygon nests its arcs one level deeper than a Polygon: each element here is a whole
  // polygon with its own list of rings.
  for (const json& polygon : geometry["arcs"]) {
    if (!AddPolygon(polygon, arcs, rings, error)) return false;
  }
  return true;
}

}  // namespace

bool ReadLandTopology(std::string_view json_text, LandData& land, std::string& error) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value and
  // is reported like the other errors.
  const json topology = json::parse(json_text.begin(), json_text.end(), nullptr, false);
  if (topology.is_discarded() || !topology.is_object()) {
    error = "not JSON";
    return false;
  }
  if (!topology.contains("type") || topology["type"] != "Topology") {
    error = "not a TopoJSON topology";
    return false;
  }
  // Everything is built here and moved to land only at the end, so a failed read leaves the
  // caller's land as it was.
  LandData result;
  if (!DecodeArcs(topology, result.arcs, error)) return false;
  if (!topology.contains("objects") || !topology["objects"].is_object() ||
      !topology["objects"].contains("land")) {
    error = "the topology has no \"land\" object";
    return false;
  }
  if (!AddGeometry(topology["objects"]["land"], result.arcs, result.rings, error)) return false;
  if (result.rings.empty()) {
    error = "the \"land\" object holds no polygon";
    return false;
  }
  land = std::move(result);
  return true;
}

// Takes the whole file into memory before decoding, and puts the path in front of any decoding
// error so that the message names its source.
bool ReadLandFile(const std::string& path, LandData& land, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!ReadLandTopology(text, land, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Works on the arcs because two rings may share one, which would then be drawn twice. For an arc
// P0 P1 P2 P3 whose middle edge is artificial, the result is the two lines P0 P1 and P2 P3.
std::vector<Polyline> CoastLines(const LandData& land) {
  std::vector<Polyline> lines;
  for (const Polyline& arc : land.arcs) {
    Polyline current;
    for (std::size_t i = 0; i < arc.size(); ++i) {
      if (i > 0 && ArtificialEdge(arc[i - 1], arc[i])) {
        // A single point left between two artificial edges has no length to draw and is dropped.
        // The clear that follows is needed in both cases: it drops that point and gives the
        // moved-from vector a known empty state.
        if (current.size() >= 2) lines.push_back(std::move(current));
        current.clear();
      }
      current.push_back(arc[i]);
    }
    if (current.size() >= 2) lines.push_back(std::move(current));
  }
  return lines;
}

}  // namespace orb::mapmaker
