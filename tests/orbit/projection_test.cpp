#include "orbit/projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.h"

namespace orb::orbit {
namespace {

TEST(MercatorOrdinateTest, Values) {
  // Near 90 deg the tangent is steep: the limit is that of the stored degree factor.
  const double limit = std::log(std::tan(89.999999 * RadiansPerDegree));
  struct Case {
    double latitude_deg, expected, tolerance;
  } cases[] = {
      {0.0, 0.0, 1e-12},
      {90.0, limit, 1e-6},
      {89.9999999, limit, 1e-6},  // beyond the limit: the same value
      {-90.0, -limit, 1e-6},
      {-30.0, -std::log(std::tan(60.0 * 3.141592653589793 / 180.0)), 1e-10},
      {30.0, 0.5493061443, 1e-9},
      {60.0, 1.3169578969, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.latitude_deg);
    EXPECT_NEAR(MercatorOrdinate(c.latitude_deg), c.expected, c.tolerance);
  }
  EXPECT_NEAR(limit, 17.86, 0.005);
  EXPECT_EQ(MercatorOrdinate(90.0), MercatorOrdinate(89.9999999));
  EXPECT_NEAR(MercatorOrdinate(-30.0), -0.5493, 5e-5);
}

// A world map: image at (10, 20), area 600 x 300 at offset (5, 7); 180 W..180 E, 80 N..80 S.
ProjectionView WorldMap() {
  ProjectionView v;
  v.top = 20;
  v.left = 10;
  v.x_offset = 5;
  v.y_offset = 7;
  v.area_width = 600;
  v.area_height = 300;
  v.west_edge_deg = 180.0;
  v.east_edge_deg = -180.0;
  v.north_edge_deg = 80.0;
  v.south_edge_deg = -80.0;
  v.map_scale = 300.0 / (2.0 * MercatorOrdinate(80.0));
  return v;
}

TEST(MapProjectTest, PixelsAndEdges) {
  const ProjectionView v = WorldMap();
  struct Case {
    double lat_deg, lon_w_deg;
    int x, y;
  } cases[] = {
      {0.0, 0.0, 10 + 5 + 300, 20 + 7 + 150},  // centre of the mapped area
      {0.0, 179.9, 10 + 5 + 0, 20 + 7 + 150},  // near the west edge: left end
      {0.0, -179.9, 10 + 5 + 600, 20 + 7 + 150},  // near the east edge: right end
      {-79.9999, 0.0, 10 + 5 + 300, 20 + 7 + 300},  // near the south edge: bottom row
      {79.9999, 0.0, 10 + 5 + 300, 20 + 7 + 0},
      {0.0, 90.0, 10 + 5 + 150, 20 + 7 + 150},  // 90 W is west: left half
      // Exactly on an edge, or outside: (0, 0).
      {80.0, 0.0, 0, 0},
      {-80.0, 0.0, 0, 0},
      {0.0, 180.0, 0, 0},
      {0.0, -180.0, 0, 0},
      {85.0, 10.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat_deg << " N " << c.lon_w_deg << " W");
    std::int16_t x = -1, y = -1;
    MapProject(v, c.lat_deg, c.lon_w_deg, x, y);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST(MapProjectTest, HalfwayPixelsRoundToEven) {
  ProjectionView v = WorldMap();
  v.area_width = 360;  // one pixel per degree: x = left + offset + 360 + round(-180 - lon)
  struct Case {
    double lon_w_deg;
    int dx;
  } cases[] = {{-179.5, 360 + 0}, {-178.5, 360 - 2}, {177.5, 360 - 358}, {0.5, 360 - 180}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lon_w_deg);
    std::int16_t x = 0, y = 0;
    MapProject(v, 0.0, c.lon_w_deg, x, y);
    EXPECT_EQ(x, 10 + 5 + c.dx);
  }
}

TEST(MapProjectTest, ExtremeParametersStayDefined) {
  ProjectionView v = WorldMap();
  v.map_scale = 1e38;  // pixel offsets beyond any integer: saturated, then kept to 16 bits
  v.area_width = 32767;
  v.west_edge_deg = 1e-30;
  v.east_edge_deg = -1e-30;
  std::int16_t x = 0, y = 0;
  MapProject(v, 10.0, 0.0, x, y);
  MapProject(v, -10.0, 1e-31, x, y);
  SUCCEED();
}

// A globe frame at (100, 50), 300 x 200, centre (250, 150), central meridian 30 W, 50 km/px
// (the Earth's disc 127.6 pixels across the centre).
ProjectionView Globe() {
  ProjectionView v;
  v.top = 50;
  v.left = 100;
  v.width = 300;
  v.height = 200;
  v.centre_x = 250;
  v.centre_y = 150;
  v.central_longitude_deg = 30.0F;
  v.globe_scale_km_per_px = 50.0;
  return v;
}

TEST(GlobeProjectTest, CentreAndVisibility) {
  const ProjectionView v = Globe();
  struct Case {
    double lat_deg, east_lon_deg, r_km;
    int x, y;
    bool visible;
  } cases[] = {
      {0.0, -30.0, 6378.16, 250, 150, true},   // on the central meridian: the centre
      {0.0, -119.0, 6378.16, 250 - 128, 150, true},  // 89 deg west of it: near the left limb
      {0.0, 59.0, 6378.16, 250 + 128, 150, true},
      {45.0, -30.0, 6378.16, 250, 150 - 70, true},   // heights shrunk by 0.78
      {-45.0, -30.0, 6378.16, 250, 150 + 70, true},
      {0.0, 150.0, 7000.0, 250, 150, false},         // right behind the centre: q = 0
      {0.0, -150.0, 7000.0, 250 - 121, 150, false},  // d = 120: q = 6062 km, inside the disc
      {0.0, -200.0, 40000.0, 250 - 139, 150, true},  // d = 170: behind, outside the disc
      {0.0, -130.0, 20000.0, 250 - 394, 150, false}, // off the frame: x negative
      {0.0, 300.0, 6378.16, 250 - 64, 150, true},    // d = -330 wraps to 30
      {0.0, -340.0, 6378.16, 250 + 98, 150, true},   // d = 310 wraps to -50
      {0.0, 200.0, 6378.16, 250 - 98, 150, false},   // d = -230 wraps to 130: far side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat_deg << " N " << c.east_lon_deg << " E at " << c.r_km);
    std::int16_t x = 0, y = 0;
    bool visible = !c.visible;
    GlobeProject(v, c.lat_deg, c.east_lon_deg, c.r_km, x, y, visible);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(visible, c.visible);
  }
}

TEST(GlobeProjectTest, CentreOnTheFrameEdgeIsNotVisible) {
  ProjectionView v = Globe();
  v.centre_y = 50;  // on the frame's top edge
  std::int16_t x = 0, y = 0;
  bool visible = true;
  GlobeProject(v, 0.0, -30.0, 6378.16, x, y, visible);
  EXPECT_EQ(y, 50);
  EXPECT_FALSE(visible);
}

TEST(GlobeProjectTest, DegenerateScaleStaysDefined) {
  ProjectionView v = Globe();
  v.globe_scale_km_per_px = 0.0;
  std::int16_t x = 0, y = 0;
  bool visible = true;
  GlobeProject(v, 10.0, 20.0, 7000.0, x, y, visible);  // no undefined conversion, whatever shows
  GlobeProject(v, 0.0, -30.0, 0.0, x, y, visible);
  SUCCEED();
}

}  // namespace
}  // namespace orb::orbit
