// AUTOMAP: the best small map and globe view for a ground position, and when the picture on show
// is kept.
#include "graphics/view_selection.h"

#include <gtest/gtest.h>

#include "orbit/constants.h"
#include "orbit/propagation.h"

namespace orb {
namespace {

using views::MapTable;

views::MapParameters Map(const char* name, double west, double east, double north,
                            double south) {
  views::MapParameters m;
  m.name = name;
  m.west_deg = west, m.east_deg = east, m.north_deg = north, m.south_deg = south;
  return m;
}

// Map 0 the world; 1 North America, 2 Europe, 3 the North Atlantic (overlapping both), 5 a
// map without a name, 6 Australia.
MapTable Maps() {
  MapTable t{};
  t[0] = Map("WORLD", 180, -180, 80, -80);
  t[1] = Map("N AMERICA", 130, 60, 60, 20);
  t[2] = Map("EUROPE", 20, -40, 70, 35);
  t[3] = Map("ATLANTIC", 100, 0, 60, 20);
  t[5] = Map("", 170, -170, 70, -70);
  t[6] = Map("AUSTRALIA", -110, -160, -10, -45);
  return t;
}

orbit::ProjectionView ViewOf(const views::MapParameters& m) {
  orbit::ProjectionView v;
  v.west_edge_deg = m.west_deg, v.east_edge_deg = m.east_deg;
  v.north_edge_deg = m.north_deg, v.south_edge_deg = m.south_deg;
  return v;
}

orbit::GroundPoint Ground(double lat_deg, double lon_w_deg) {
  orbit::GroundPoint p;
  if (lon_w_deg <= 0) lon_w_deg += 360.0;  // the step gives 0 < longitude <= 2 pi
  p.latitude_rad = lat_deg * orbit::RadiansPerDegree;
  p.longitude_rad = lon_w_deg * orbit::RadiansPerDegree;
  return p;
}

struct BestCase {
  const char* name;
  double lat, lon;
  int map;
};

class BestMapTest : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestMapTest, ScoresTheMapCentres) {
  const BestCase& c = GetParam();
  EXPECT_EQ(graphics::BestMapFor(Maps(), c.lat, c.lon), c.map) << c.lat << " N " << c.lon << " W";
}

INSTANTIATE_TEST_SUITE_P(Points, BestMapTest,
                         ::testing::Values(BestCase{"near_the_centre_of_north_america", 41, 94, 1},
                                           BestCase{"europe", 52, -10, 2},
                                           BestCase{"australia", -28, -135, 6},
                                           BestCase{"pacific_lies_in_no_map", 0, 150, 0},
                                           BestCase{"unnamed_map_never_counts", 60, 160, 0},
                                           // Map 1's central meridian and map 3's central parallel:
                                           // both score 0, the lower number wins.
                                           BestCase{"tie_keeps_the_lower_number", 40, 95, 1},
                                           BestCase{"atlantic", 41, 50, 3},
                                           BestCase{"just_north_of_every_map", 60.5, 100, 0}),
                         [](const ::testing::TestParamInfo<BestCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(AutoMap, MapZeroIsLoadedForAPointInNoMap) {
  const MapTable maps = Maps();
  auto choice = graphics::AutoMapChoice(maps, ViewOf(maps[2]), 2, Ground(0, 150));
  EXPECT_EQ(choice.wanted, 0);
  EXPECT_TRUE(choice.load) << "outside Europe, in no regional map";
  choice = graphics::AutoMapChoice(maps, ViewOf(maps[0]), 0, Ground(0, 150));
  EXPECT_FALSE(choice.load) << "map 0 already shown";
}

TEST(AutoMap, APointInsideTheRegionalMapOnShowKeepsIt) {
  const MapTable maps = Maps();
  // 41 N 62 W lies inside North America (east edge 60) but scores better on the Atlantic map.
  auto choice = graphics::AutoMapChoice(maps, ViewOf(maps[1]), 1, Ground(41, 62));
  EXPECT_EQ(choice.wanted, 3);
  EXPECT_FALSE(choice.load);
  // The same point while the world map is shown moves to the best map.
  choice = graphics::AutoMapChoice(maps, ViewOf(maps[0]), 0, Ground(41, 62));
  EXPECT_EQ(choice.wanted, 3);
  EXPECT_TRUE(choice.load);
  // Leaving North America for Europe loads Europe.
  choice = graphics::AutoMapChoice(maps, ViewOf(maps[1]), 1, Ground(52, -10));
  EXPECT_EQ(choice.wanted, 2);
  EXPECT_TRUE(choice.load);
}

views::GlobeTable Globes() {
  views::GlobeTable t{};
  const float centres[4] = {45, 0, 120, 240};
  const char* names[4] = {"ZERO", "GREENWICH", "AMERICA", "ASIA"};
  for (int n = 0; n < 4; ++n) {
    t[static_cast<std::size_t>(n)].name = names[n];
    t[static_cast<std::size_t>(n)].central_longitude_deg = centres[n];
  }
  return t;
}

TEST(AutoGlobe, TheLastViewWithin90DegreesWins) {
  const views::GlobeTable g = Globes();
  EXPECT_EQ(graphics::GlobeFor(g, 100), 2) << "within 90 of 120";
  EXPECT_EQ(graphics::GlobeFor(g, 60), 2) << "0 and 120 both qualify: the last";
  EXPECT_EQ(graphics::GlobeFor(g, -100), 3) << "100 E is 20 from 240 W";
  views::GlobeTable unnamed = g;
  unnamed[2].name.clear();
  EXPECT_EQ(graphics::GlobeFor(unnamed, 100), 0) << "0 W is 100 away, 240 W 140 away";
}

TEST(AutoGlobe, AViewIsKeptUntilThePointIsMoreThan90DegreesFromItsCentre) {
  const views::GlobeTable g = Globes();
  orbit::ProjectionView view;
  view.central_longitude_deg = 120;
  auto choice = graphics::AutoGlobeChoice(g, view, 2, Ground(0, 100));
  EXPECT_EQ(choice.wanted, 2);
  EXPECT_FALSE(choice.load);
  choice = graphics::AutoGlobeChoice(g, view, 2, Ground(0, 25));
  EXPECT_EQ(choice.wanted, 1);
  EXPECT_TRUE(choice.load) << "95 from the view's centre";
  // At 60 W views 1 and 2 both qualify and 2 is wanted, but view 1 on show is 60 away: kept.
  view.central_longitude_deg = 0;
  choice = graphics::AutoGlobeChoice(g, view, 1, Ground(0, 60));
  EXPECT_EQ(choice.wanted, 2);
  EXPECT_FALSE(choice.load);
  view.central_longitude_deg = 45;
  choice = graphics::AutoGlobeChoice(g, view, 0, Ground(0, 30));
  EXPECT_TRUE(choice.load) << "view 0 never holds a point near it";
}

}  // namespace
}  // namespace orb
