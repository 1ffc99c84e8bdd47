/*
 * Draws loaded maps on an in-memory canvas and checks single pixels and, for one picture, a stored
 * golden image. The fixture fills the map tables, sizes the buffers and opens the graphics mode; a
 * test then writes image files, loads a map and shows it. The show functions draw from CurrentView
 * and the buffers, so the picture is that of the last load that succeeded. Image colours differ
 * from the frame's 15 and the station's 14 so that pixels can be told apart.
 */
#include <gtest/gtest.h>

#include <string>

#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/projection.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "support/core_fixture.h"
#include "support/golden_picture.h"

namespace orb {
namespace {

namespace gfx = platform::gfx;
using graphics::GraphicsState;
using views::MapParameters;
using testing::ByteString;
using testing::Site;
using testing::WriteBytes;

// An image file of width x height pixels of one colour.
ByteString ImageFile(int width, int height, std::uint8_t colour, std::size_t file_bytes) {
  platform::Canvas canvas;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) canvas.SetPixel(x, y, colour);
  }
  ByteString bytes(gfx::ImageBytes(width, height));
  gfx::EncodeImage(canvas, 0, 0, width, height, bytes.data());
  bytes.resize(file_bytes, 0);
  return bytes;
}

// A world map 100 x 60 pixels at (20, 30), its mapped area the whole image.
MapParameters World(const std::string& name, std::int16_t height = 60) {
  MapParameters m;
  m.name = name;
  m.top = 30, m.left = 20, m.width = 100, m.height = height;
  m.area_width = 100, m.area_height = 60;
  m.west_deg = 180, m.east_deg = -180, m.north_deg = 80, m.south_deg = -80;
  // Fits the Mercator ordinates from 80 south to 80 north into the 60 rows of the mapped area. The
  // height argument plays no part, so a map 120 high keeps the same scale.
  m.scale_px = 60 / (2 * orbit::MercatorOrdinate(80));
  return m;
}

struct MapShow : ::testing::Test {
  MapShow() {
    g.LargeMapTable[0] = World("BIG WORLD", 120);  // buffers for 101 x 61 pixels
    g.LargeMapTable[1] = World("BIG WORLD", 120);
    g.SmallMapTable[1] = World("WORLD");
    // The size comes from LargeMapTable[0], so that entry must be filled before this call.
    graphics::ReserveImageBuffers(graphics_interface, g);
    buffer_bytes = g.ImageBuffers.ImageBufferSize;
    graphics_interface.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  }
  int Pixel(int x, int y) { return h.Platform().canvas.Pixel(x, y); }

  testing::CoreHarness h{"map_show"};
  // Refers into h and so must be declared after it, because members are initialised in order of
  // declaration.
  gfx::Graphics& graphics_interface = h.Platform().graphics;
  GraphicsState g;
  std::size_t buffer_bytes = 0;
};

TEST_F(MapShow, SmallMapWithFrameStationAndObservers) {
  ASSERT_EQ(buffer_bytes, gfx::ImageBytes(101, 61));
  WriteBytes("MAP1.IMG", ImageFile(101, 61, 1, 3200));
  ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 1));
  // Site takes the longitude before the latitude, the reverse of MapProject and ShowSmallMap. West
  // is positive.
  h.core.observers = {Site("EAST", -100, 20, 0, 0, 0), Site("FAR WEST", 250, -30, 0, 0, 0)};
  graphics::ShowSmallMap(h.core, g, 10, 200);
  EXPECT_EQ(Pixel(25, 35), 1) << "the image at (left, top)";
  EXPECT_EQ(Pixel(20, 30), 15) << "the frame";
  EXPECT_EQ(Pixel(120, 90), 15);
  const orbit::ProjectionView view = g.CurrentView.Projection();
  std::int16_t x = 0, y = 0;
  // An x of 0 is the answer for a point off the map. Turned by a full circle, 200 - 360 = -160
  // lies on it.
  orbit::MapProject(view, 10, 200, x, y);
  EXPECT_EQ(x, 0) << "200 west is off the map as it stands";
  orbit::MapProject(view, 10, -160, x, y);
  ASSERT_NE(x, 0);
  EXPECT_EQ(Pixel(x - 2, y), 14) << "the station circle, taken at 160 east";
  EXPECT_EQ(Pixel(x + 2, y), 14);
  EXPECT_EQ(Pixel(x, y), 1) << "a circle, not a disc";
  orbit::MapProject(view, 20, -100, x, y);
  EXPECT_EQ(Pixel(x, y), 15) << "observer EAST";
  orbit::MapProject(view, -30, -110, x, y);
  EXPECT_EQ(Pixel(x, y), 15) << "observer FAR WEST, its 250 west taken as 110 east";
  EXPECT_TRUE(test::MatchesGolden(h.Platform().canvas, "small_map_picture", 0, 0, 140, 100));
}

TEST_F(MapShow, ImageNotReadInFullIsNeverDrawn) {
  WriteBytes("MAP1.IMG", ImageFile(101, 61, 1, buffer_bytes - 1));
  EXPECT_FALSE(graphics::LoadSmallMap(h.core, g, 1));
  // The failed load left the view without a position, so the frame's place is set by hand.
  g.CurrentView.top = 30, g.CurrentView.left = 20, g.CurrentView.width = 100;
  g.CurrentView.height = 60;
  graphics::ShowSmallMap(h.core, g, 0, 0);
  EXPECT_EQ(Pixel(20, 30), 15) << "the frame is drawn";
  for (int yy = 31; yy < 90; ++yy) {
    for (int xx = 21; xx < 120; ++xx) ASSERT_EQ(Pixel(xx, yy), 0) << xx << "," << yy;
  }
  // A picture read in full stays what is drawn after a later image fails.
  WriteBytes("MAP2.IMG", ImageFile(101, 61, 4, 3200));
  g.SmallMapTable[2] = World("WORLD TWO");
  ASSERT_TRUE(graphics::LoadSmallMap(h.core, g, 2));
  // MAP1.IMG is still one byte short, so map 2 must stay in both the view and the buffer.
  EXPECT_FALSE(graphics::LoadSmallMap(h.core, g, 1));
  graphics::ShowSmallMap(h.core, g, 0, 0);
  EXPECT_EQ(Pixel(60, 40), 4);
  EXPECT_EQ(g.CurrentView.map_name, "WORLD TWO");
}

TEST_F(MapShow, LargeMapHalvesTwoPixelsRight) {
  WriteBytes("MAP1.MGT", ImageFile(101, 61, 1, 3200));
  WriteBytes("MAP1.MGB", ImageFile(101, 61, 2, 3200));
  graphics::DisplaySwitches display{.large_map = true};
  ASSERT_TRUE(graphics::LoadLargeMap(h.core, g, 1, display));
  // The lower half starts at row 30 + 120 / 2 = 90 and ends at row 150, so row 35 tests the upper
  // image and row 95 the lower. The frame runs from column 22 to 122.
  graphics::ShowLargeMap(h.core, g, 95, 0);  // no station: north of the map
  EXPECT_EQ(Pixel(21, 35), 0);
  EXPECT_EQ(Pixel(22, 35), 15) << "the frame at left + 2";
  EXPECT_EQ(Pixel(23, 35), 1) << "the upper half";
  EXPECT_EQ(Pixel(23, 95), 2) << "the lower half at top + height div 2";
  EXPECT_EQ(Pixel(122, 150), 15) << "the frame's far corner";
}

}  // namespace
}  // namespace orb
