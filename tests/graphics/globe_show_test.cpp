#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/constants.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/image.h"
#include "support/core_fixture.h"
#include "support/golden_picture.h"

namespace orb {
namespace {

namespace gfx = platform::gfx;
using testing::Site;

// A globe frame (10, 10)-(310, 290) with the Earth 100 pixels wide around (160, 150), looking
// down on longitude 0, and an 8 x 8 image of colour 3 put at (12, 12).
TEST(GlobeShow, FrameImageStationAndOnlyTheVisibleObservers) {
  testing::CoreHarness h("globe_show");
  graphics::GraphicsState g;
  g.LargeMapTable[0].width = 100, g.LargeMapTable[0].height = 120;
  gfx::Graphics& interface = h.Platform().graphics;
  graphics::ReserveImageBuffers(interface, g);
  for (int n : {0, 1}) {
    views::GlobeParameters& globe = g.GlobeTableC[static_cast<std::size_t>(n)];
    globe.name = "GLOBE " + std::to_string(n);
    globe.top = 10, globe.left = 10, globe.width = 300, globe.height = 280;
    globe.image_top = 12, globe.image_left = 12;
    globe.centre_x = 160, globe.centre_y = 150;
    globe.scale_km_per_px = orbit::kEarthRadiusKm / 100;
  }
  platform::Canvas picture;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, 3);
  }
  testing::ByteString image(gfx::ImageBytes(8, 8));
  gfx::EncodeImage(picture, 0, 0, 8, 8, image.data());
  image.resize(g.ImageBuffers.ImageBufferSize, 0);
  testing::WriteBytes("CGLOBE1.IMG", image);
  graphics::DisplaySwitches display{.globe_display = true};
  ASSERT_TRUE(graphics::LoadGlobe(h.core, g, graphics::GlobeSet::kC, 1, display));

  h.core.observers = {Site("FRONT", 0, 0, 0, 0, 0), Site("BEHIND", 150, 30, 0, 0, 0)};
  interface.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
  interface.SetFillStyle(gfx::kSolidFill, 9);
  interface.Bar(0, 0, 639, 349);  // whatever stood there before
  graphics::ShowGlobe(h.core, g, 0, 350);
  auto pixel = [&](int x, int y) { return static_cast<int>(h.Platform().canvas.Pixel(x, y)); };
  EXPECT_EQ(pixel(10, 10), 15) << "the frame";
  EXPECT_EQ(pixel(9, 100), 15) << "three pixels thick";
  EXPECT_EQ(pixel(310, 290), 15);
  EXPECT_EQ(pixel(100, 250), 0) << "the box is filled with colour 0";
  EXPECT_EQ(pixel(15, 15), 3) << "the image at its own place";
  EXPECT_EQ(pixel(160, 150), 2) << "the observer on the central meridian";
  // BEHIND (30 N, 150 W) lies inside the Earth's disc on the far side: no pixel where the
  // projection puts it.
  std::int16_t x = 0, y = 0;
  bool visible = true;
  orbit::GlobeProject(g.CurrentView.Projection(), 30, -150, orbit::kEarthRadiusKm, x, y, visible);
  EXPECT_FALSE(visible);
  EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
  // The station at 350 west, 10 degrees east of the central meridian.
  EXPECT_EQ(pixel(177 + 2, 150), 14);
  EXPECT_EQ(pixel(177 - 2, 150), 14);
  EXPECT_TRUE(test::MatchesGolden(h.Platform().canvas, "globe_picture", 0, 0, 320, 300));
}

}  // namespace
}  // namespace orb
