// Decoding the land topology and filling it on the land grid.
#include <gtest/gtest.h>

#include <string>

#include "land_data.h"
#include "land_mask.h"

namespace orb::mapmaker {
namespace {

// Two arcs in quantised, delta-encoded form (scale 1 degree, origin (-180, -90)); the square
// uses arc 0 forwards and arc 1 backwards.
constexpr const char* kSquare = R"({
  "type": "Topology",
  "transform": {"scale": [1, 1], "translate": [-180, -90]},
  "objects": {"land": {"type": "GeometryCollection", "geometries": [
    {"type": "Polygon", "arcs": [[0, -2]]}]}},
  "arcs": [[[190, 100], [10, 0], [0, 10]], [[190, 100], [0, 10], [10, 0]]]
})";

TEST(LandDataTest, DecodesDeltasAndJoinsArcsInBothDirections) {
  LandData land;
  std::string error;
  ASSERT_TRUE(ReadLandTopology(kSquare, land, error)) << error;
  ASSERT_EQ(land.arcs.size(), 2U);
  EXPECT_DOUBLE_EQ(land.arcs[0][2].lon_east_deg, 20.0);
  EXPECT_DOUBLE_EQ(land.arcs[0][2].lat_deg, 20.0);
  ASSERT_EQ(land.rings.size(), 1U);
  const Polyline& ring = land.rings[0];
  // (10,10) (20,10) (20,20), then arc 1 reversed without its shared first point.
  ASSERT_EQ(ring.size(), 5U);
  const double expected[5][2] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_DOUBLE_EQ(ring[i].lon_east_deg, expected[i][0]) << i;
    EXPECT_DOUBLE_EQ(ring[i].lat_deg, expected[i][1]) << i;
  }
}

TEST(LandDataTest, RefusesWhatIsNotALandTopology) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"not json", "not JSON"},
      {R"({"type": "FeatureCollection"})", "not a TopoJSON topology"},
      {R"({"type": "Topology", "arcs": [], "objects": {}})", "no \"land\""},
      {R"({"type": "Topology", "arcs": [[[0, 0], [1, 1]]],
           "objects": {"land": {"type": "Polygon", "arcs": [[5]]}}})", "beyond the arcs"},
  };
  for (const auto& c : cases) {
    LandData land;
    std::string error;
    EXPECT_FALSE(ReadLandTopology(c.text, land, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
  }
}

TEST(LandDataTest, CoastLeavesOutTheAntimeridianCutAndThePoleEdge) {
  LandData land;
  land.arcs = {{{170, -16}, {180, -16}, {180, -17}, {175, -17}},
               {{-30, -80}, {-40, -89.999}, {40, -89.999}, {30, -80}}};
  const std::vector<Polyline> coast = CoastLines(land);
  ASSERT_EQ(coast.size(), 4U);
  EXPECT_EQ(coast[0].size(), 2U);  // up to the cut, then on from it
  EXPECT_EQ(coast[1].size(), 2U);
  EXPECT_EQ(coast[2].size(), 2U);  // down to the pole, then up from it
  EXPECT_EQ(coast[3].size(), 2U);
}

TEST(LandMaskTest, FillsAcrossTheAntimeridianRoundThePoleAndLeavesHoles) {
  const std::vector<Polyline> rings = {
      // An island from 170E to 170W, given with its longitudes jumping at 180.
      {{170, 10}, {-170, 10}, {-170, 20}, {170, 20}, {170, 10}},
      // A continent round the south pole: its coast only, once round the Earth.
      {{-180, -70}, {-60, -70}, {60, -70}, {179.9, -70}, {-180, -70}},
      // A lake in it.
      {{0, -80}, {10, -80}, {10, -75}, {0, -75}, {0, -80}},
  };
  const LandMask mask(rings, 0.5);
  const struct {
    double lat, lon;
    bool land;
  } cases[] = {
      {15, 175, true}, {15, -175, true}, {15, 180, true}, {15, 165, false}, {15, -165, false},
      {-75, 100, true}, {-89.9, -120, true}, {-65, 100, false}, {-77, 5, false}, {-77, 15, true},
      {0, 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mask.IsLand(c.lat, c.lon), c.land) << c.lat << ", " << c.lon;
  }
}

}  // namespace
}  // namespace orb::mapmaker
