/*
 * Checks the way into the graphics track and the map files it depends on. One test writes small
 * map, catalogue and image files into a scratch directory, runs the whole program on a script of
 * keys and reads the screens the script saved. The other skips the screens and loads every shipped
 * map and globe into one graphics state. In both the parameter records come first, because the
 * image buffers take their size from large map 0.
 */
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "platform/gfx/image.h"
#include "support/core_fixture.h"
#include "support/program_run.h"
#include "support/records.h"
#include "views/view_parameters.h"

namespace orb {
namespace {

using testing::Cells;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

// Encodes a record with the program's own encoder. The same small size serves small and large
// maps, so one image size fits them all.
void WriteMapRecord(const std::string& file, const std::string& name) {
  views::MapParameters map;
  map.name = name;
  map.width = 15, map.height = 14;  // a large map 0 of this size gives buffers for 16 x 8 pixels
  map.scale_px = 1.0;
  testing::ByteString record(views::kMapParametersBytes);
  views::EncodeMapParameters(map, record.data());
  testing::WriteBytes(file, record);
}

// The files must be written before the run, since the program reads them at its start.
TEST(GraphicsTrackEntry, TrackMenuReachesTheSetUpAndEscComesBack) {
  ScratchDir dir("graphics_entry");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0, 51, 0, 0, 0)});
  WriteMapRecord(views::SmallMapParameterFile(0), "WORLD");
  WriteMapRecord(views::SmallMapParameterFile(1), "EUROPE");
  WriteMapRecord(views::LargeMapParameterFile(0), "BIG WORLD");
  // The header holds width - 1 and height - 1, so 15 and 7 stand for 16 by 8 pixels; the rest
  // stays zero, a black picture.
  testing::ByteString image(platform::gfx::ImageBytes(16, 8), 0);
  image[0] = 15, image[2] = 7;
  testing::WriteBytes("MAP1.IMG", image);
  // Quoted letters are typed, bare names are keys, and snap= saves the screen under a name for
  // SnapLines. Down moves from the first map to the second before Enter takes it. The result 0
  // means that the program ended by its own menu.
  ASSERT_EQ(testing::RunHeadless("\"t\" Enter snap=setup Enter snap=map Down Enter snap=globe Esc "
                                 "snap=back Esc \"q\""),
            0);
  const auto setup = SnapLines(dir.Path(), "setup");
  EXPECT_TRUE(Shows(setup, "G R A P H I C S   T R A C K"));
  EXPECT_EQ(Cells(setup[5], 41, 4), "HOME");
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "map")[8], 41, 5), "WORLD");
  // The start-up sized the image buffers from large map 0, so map 1's image is read.
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "globe")[8], 41, 15), "EUROPE         ");
  const auto back = SnapLines(dir.Path(), "back");
  EXPECT_FALSE(Shows(back, "G R A P H I C S   T R A C K"));
  EXPECT_TRUE(Shows(back, "GRAPHICS")) << "back in the TRACK menu";
}

// The map directory the build ships: every picture loads into the buffers that large map 0
// gives, and becomes the current view.
TEST(ShippedMaps, EveryPictureLoads) {
  testing::CoreHarness h("shipped_maps");
  h.core.defaults.map_path = ORB21_READY_DIR "/";
  graphics::GraphicsState g;
  views::LoadViewParameters(h.core, g);
  graphics::ReserveImageBuffers(h.Platform().graphics, g);
  // Goes into the test report as a property and is not compared with anything.
  RecordProperty("ImageBufferSize", std::to_string(g.ImageBuffers.ImageBufferSize));
  EXPECT_TRUE(views::AnySmallMap(g));
  EXPECT_TRUE(views::AnyLargeMap(g));
  EXPECT_TRUE(views::AnyGlobeC(g));
  EXPECT_TRUE(views::AnyGlobeF(g));
  graphics::DisplaySwitches display{.globe_display = true, .large_map = true, .fglobe_set = true};
  for (int n = 0; n < views::kMapCount; ++n) {
    EXPECT_TRUE(graphics::LoadSmallMap(h.core, g, n)) << n;
    // The small and the large map are loaded in turn, so the name shows that each load replaces
    // the view of the one before.
    EXPECT_EQ(g.CurrentView.map_name, g.SmallMapTable[n].name);
    EXPECT_TRUE(graphics::LoadLargeMap(h.core, g, n, display)) << n;
    EXPECT_EQ(g.CurrentView.map_name, g.LargeMapTable[n].name);
  }
  for (int n = 0; n < views::kGlobeCount; ++n) {
    for (graphics::GlobeSet set : {graphics::GlobeSet::kC, graphics::GlobeSet::kF}) {
      EXPECT_TRUE(graphics::LoadGlobe(h.core, g, set, n, display)) << n;
    }
  }
  // All three switches must still be on after the loads.
  EXPECT_TRUE(display.globe_display && display.large_map && display.fglobe_set);
}

}  // namespace
}  // namespace orb
