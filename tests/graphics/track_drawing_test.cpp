// The satellite drawing of a graphics track step on a canvas: markers by exclusive-or, ground
// tracks by mode, the rows going blank below the minimum elevation.
#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "graphics/graphics.h"
#include "graphics/screen_pieces.h"
#include "graphics/track_painter.h"
#include "graphics/track_panels.h"
#include "observation/observation.h"
#include "orbit/constants.h"
#include "platform/platform.h"
#include "track/track.h"

namespace orb {
namespace {

namespace gfx = platform::gfx;
using testing::CountColour;
using testing::SameRegion;

// Fixture with two of the eight slots in use: slot 1 in view and slot 3 below the minimum
// elevation, so that one Draw covers both cases. The arrays slots, points and looks run in
// parallel, index 0 being slot 1. The marker positions in state survive from one Draw to the next,
// which is what lets a step take off the markers of the step before.
struct Drawing : ::testing::Test {
  Drawing() {
    graphics::InitGraphics(platform);
    // Has to come before the picture, because making the markers clears the screen.
    graphics::CreateSatelliteMarkers(platform.graphics, state);
    // A picture under the markers: bands of colour over the whole screen.
    for (int y = 0; y < platform::Canvas::kHeight; ++y) {
      for (int x = 0; x < platform::Canvas::kWidth; ++x) {
        // The bands use colours 1 to 14 only, so a black (0) or white (15) pixel found later was
        // put there by the drawing under test.
        platform.canvas.SetPixel(x, y, static_cast<std::uint8_t>(1 + (x / 7 + y / 5) % 14));
      }
    }
    // Longitudes here count positive to the west, so the map runs from 180 at its left edge to
    // -180 at its right.
    view.west_edge_deg = 180, view.east_edge_deg = -180;
    view.north_edge_deg = 80, view.south_edge_deg = -80;
    view.top = 4, view.left = 4, view.area_width = 416, view.area_height = 206;
    // The 206 rows span the Mercator ordinates from -80 to 80 degrees, twice the ordinate of 80,
    // which puts the edge latitudes at the top and bottom of the area.
    view.map_scale = 206 / (2 * orbit::MercatorOrdinate(80));
    slots[0].name = "ONE";
    slots[0].base_frequency_mhz = 145.8;
    slots[2].name = "THREE";
    points[0].latitude_rad = 0.3;
    points[0].longitude_rad = 1.0;
    points[0].altitude_km = 400;
    looks[0].azimuth_rad = 1.0;
    looks[0].elevation_rad = 0.5;
    looks[0].range_km = 900;
    points[2].latitude_rad = -0.4;
    points[2].longitude_rad = 4.0;
    looks[2].azimuth_rad = 3.0;
    looks[2].elevation_rad = -0.2;  // below the observer's minimum of 0
  }
  // Performs one track step. The marker array goes in with the context, and the tests read the new
  // positions back from state afterwards.
  void Draw(int mode, bool large_map = false) {
    const graphics::PanelContext context{platform.graphics, colors, factors, state.SatelliteMarkers,
                                         view};
    graphics::DrawMapPanels(context, slots, observer, Observations(), mode, large_map);
  }
  // What the track step observes of each slot's point and look angles.
  graphics::SlotObservations Observations() const {
    // Worked out afresh for each step, so a test can move a point between two Draw calls. Free
    // slots are described as well.
    graphics::SlotObservations seen{};
    for (std::size_t i = 0; i < seen.size(); ++i) {
      seen[i] = observation::Describe(points[i], looks[i], track::WorkingCopy(slots[i]), observer);
    }
    return seen;
  }
  platform::Platform platform;
  graphics::GraphicsState state;
  ui::ColorSet colors;
  ui::ConversionFactors factors;
  orbit::ProjectionView view;
  graphics::SlotRecords slots{};
  std::array<orbit::GroundPoint, 8> points{};
  std::array<orbit::SatelliteState, 8> looks{};
  orbit::WorkingObserver observer;
};

TEST_F(Drawing, AMarkerDrawnTwiceLeavesThePictureAsItWas) {
  const platform::Canvas before = platform.canvas;
  graphics::XorMarker(platform.graphics, state.SatelliteMarkers[0], 100, 100);
  EXPECT_FALSE(SameRegion(platform.canvas, before, 0, 0, 639, 349)) << "the digit is drawn";
  graphics::XorMarker(platform.graphics, state.SatelliteMarkers[0], 100, 100);
  EXPECT_TRUE(SameRegion(platform.canvas, before, 0, 0, 639, 349));
}

TEST_F(Drawing, TheSameStepDrawnAgainChangesNothing) {
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    // Fresh markers have no old position to take off, so each mode starts as a first step, on the
    // screen that creating them has cleared.
    state.SatelliteMarkers = {};
    graphics::CreateSatelliteMarkers(platform.graphics, state);
    Draw(mode);
    const platform::Canvas once = platform.canvas;
    // The step has to take the old markers off before putting the new ones. If it only put them,
    // the second exclusive-or at the same place would erase them and the pictures would differ.
    Draw(mode);
    EXPECT_TRUE(SameRegion(platform.canvas, once, 0, 0, 639, 349));
  }
}

TEST_F(Drawing, ModeTwoSetsNoTrackPixel) {
  // With slot 3 freed, slot 1's two markers are the only ones to take off below.
  slots[2].name.clear();
  const platform::Canvas picture = platform.canvas;
  Draw(2);
  const graphics::SatelliteMarker& marker = state.SatelliteMarkers[0];
  // A coordinate of zero stands for no marker, so the positions used to remove the markers must be
  // known to be set.
  ASSERT_NE(marker.map_x, 0);
  ASSERT_NE(marker.chart_x, 0);
  // Take the markers off again: only the data rows differ from the picture.
  graphics::XorMarker(platform.graphics, marker, marker.map_x, marker.map_y);
  graphics::XorMarker(platform.graphics, marker, marker.chart_x, marker.chart_y);
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 4, 4, 420, 210)) << "no cross on the map";
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 425, 4, 631, 166)) << "no chart track";
}

TEST_F(Drawing, BelowTheMinimumNoChartMarkerAndBlankTrackingFields) {
  Draw(1);
  const graphics::SatelliteMarker& below = state.SatelliteMarkers[2];
  EXPECT_EQ(below.chart_x, 0);
  EXPECT_EQ(below.chart_y, 0);
  EXPECT_NE(below.map_x, 0) << "still on the map";
  // Slot 3's data row, at 220 + 9 * 3 = 247.
  const int y = 220 + 9 * 3;
  // The bars are 50, 50, 50 and 67 columns wide, 217 in all, over nine rows: 1953 pixels. Columns
  // 404 to 408 lie between two bars and are left out of the sum. One pixel of text in a bar would
  // make the count fall short.
  EXPECT_EQ(CountColour(platform.canvas, 254, y, 475, y + 8, colors.normal_bg),
            (303 - 254 + 1 + 353 - 304 + 1 + 403 - 354 + 1 + 475 - 409 + 1) * 9)
      << "the four tracking bars in N-bg, no text";
  EXPECT_GT(CountColour(platform.canvas, 99, y, 148, y + 8, colors.data_fg), 0)
      << "the latitude is shown";
}

TEST_F(Drawing, APointOffTheMapRemovesTheOldMarkerAndDrawsNone) {
  slots[2].name.clear();
  const platform::Canvas picture = platform.canvas;
  Draw(2);
  // A reference into state, so the checks after the second Draw see the updated position.
  const graphics::SatelliteMarker& marker = state.SatelliteMarkers[0];
  ASSERT_NE(marker.map_x, 0);
  // The map ends at 80 degrees, so the point leaves it while its look angles stay above the
  // minimum. The old marker has to go although no new one replaces it.
  points[0].latitude_rad = 85.0 * orbit::RadiansPerDegree;  // north of the map's edge
  Draw(2);
  EXPECT_EQ(marker.map_x, 0);
  EXPECT_EQ(marker.map_y, 0);
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 4, 4, 420, 210));
}

TEST_F(Drawing, LargeMapDrawsNoRowsAndNoChart) {
  const platform::Canvas picture = platform.canvas;
  // Mode 1 with a satellite in view, the case in which the small layout fills data rows and the
  // chart; only the flag keeps them away.
  Draw(1, true);
  EXPECT_EQ(state.SatelliteMarkers[0].chart_x, 0);
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 0, 215, 639, 349)) << "no data rows";
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 425, 0, 639, 170)) << "no chart";
}

// The same slots seen on a globe. The base fixture's picture, markers and look angles stay in use,
// and DrawGlobe passes the globe's view in place of the map's.
struct GlobeDrawing : Drawing {
  GlobeDrawing() {
    // The centre is the middle of the area: 100 + 440 / 2 = 320 and 20 + 310 / 2 = 175.
    globe.left = 100, globe.top = 20, globe.width = 440, globe.height = 310;
    globe.centre_x = 320, globe.centre_y = 175;
    globe.central_longitude_deg = 40;
    globe.globe_scale_km_per_px = 63.7816;  // the Earth 100 pixels in radius
    // 1.5 radians is about 86 degrees, 46 from the central longitude. The base value of 4.0, about
    // 229 degrees, would lie behind the globe.
    points[2].longitude_rad = 1.5;          // on the near side with slot 1
    // High enough for the satellites to stand clear of their ground points.
    points[0].altitude_km = 3000;
    points[2].altitude_km = 3000;
  }
  void DrawGlobe(int mode, bool fglobe) {
    const graphics::PanelContext context{platform.graphics, colors, factors, state.SatelliteMarkers,
                                         globe};
    graphics::DrawGlobePanels(context, slots, observer, Observations(), mode, fglobe);
  }
  // Where a slot's ground point lies on the globe.
  std::pair<int, int> Ground(int slot) const {
    const auto i = static_cast<std::size_t>(slot - 1);
    std::int16_t x = 0, y = 0;
    bool visible = false;
    const double lat = observation::Degrees(points[i].latitude_rad.ToDouble());
    const double lon = observation::WestLongitudeDeg(points[i].longitude_rad.ToDouble());
    // Projected at the Earth's radius, this is the point on the surface, not the satellite's own
    // place at its altitude. The longitude is negated because the projection counts it in the
    // opposite sense to the west-positive value.
    orbit::GlobeProject(globe, lat, -lon, orbit::kEarthRadiusKm, x, y, visible);
    EXPECT_TRUE(visible);
    return {x, y};
  }
  // Uses the visible flag, not a zero position, to tell which markers are drawn. The flags stay
  // set, so a second call would put the markers back.
  void TakeMarkersOff() {
    for (const graphics::SatelliteMarker& m : state.SatelliteMarkers) {
      if (m.visible) graphics::XorMarker(platform.graphics, m, m.map_x, m.map_y);
    }
  }
  orbit::ProjectionView globe;
};

TEST_F(GlobeDrawing, TrailsAndGroundTracksByElevation) {
  DrawGlobe(1, false);
  const graphics::SatelliteMarker& above = state.SatelliteMarkers[0];
  ASSERT_TRUE(above.visible);
  ASSERT_TRUE(state.SatelliteMarkers[2].visible);
  // The marker covers the satellite's own pixel, so the trail beneath can be read only once it is
  // off.
  TakeMarkersOff();
  EXPECT_EQ(platform.canvas.Pixel(above.map_x, above.map_y), 15) << "the white trail";
  const auto [x1, y1] = Ground(1);
  // The ground track is a cross of five pixels: the point and its four neighbours.
  for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    EXPECT_EQ(platform.canvas.Pixel(x1 + dx, y1 + dy), 0) << "black while in view";
  }
  const auto [x3, y3] = Ground(3);
  EXPECT_EQ(platform.canvas.Pixel(x3, y3), 9) << "light blue below the minimum elevation";
  EXPECT_EQ(platform.canvas.Pixel(x3 + 1, y3), 9);
}

TEST_F(GlobeDrawing, FglobeSetDrawsOnePixelAndModeZeroNothingBelowTheMinimum) {
  const platform::Canvas picture = platform.canvas;
  DrawGlobe(0, true);
  TakeMarkersOff();
  const auto [x1, y1] = Ground(1);
  EXPECT_EQ(platform.canvas.Pixel(x1, y1), 0);
  // The right-hand neighbour would belong to the cross if one had been drawn; it still has the
  // picture's colour.
  EXPECT_EQ(platform.canvas.Pixel(x1 + 1, y1), picture.Pixel(x1 + 1, y1)) << "one pixel only";
  const auto [x3, y3] = Ground(3);
  EXPECT_EQ(platform.canvas.Pixel(x3, y3), picture.Pixel(x3, y3)) << "mode 0: no track below";
}

TEST_F(GlobeDrawing, ModeTwoLeavesThePictureButTheMarkers) {
  const platform::Canvas picture = platform.canvas;
  DrawGlobe(2, false);
  // Makes sure that something was drawn, since the comparison after removal would also hold for a
  // step that did nothing.
  EXPECT_FALSE(SameRegion(platform.canvas, picture, 0, 0, 639, 349)) << "markers drawn";
  TakeMarkersOff();
  EXPECT_TRUE(SameRegion(platform.canvas, picture, 0, 0, 639, 349));
}

}  // namespace
}  // namespace orb
