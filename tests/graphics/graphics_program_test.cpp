#include <gtest/gtest.h>

#include "graphics/view_parameters.h"
#include "platform/gfx/image.h"
#include "support/program_run.h"
#include "support/records.h"

namespace orb {
namespace {

using testing::Cells;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

void WriteMapRecord(const std::string& file, const std::string& name) {
  graphics::MapParameters map;
  map.name = name;
  map.width = 15, map.height = 14;  // a large map 0 of this size gives buffers for 16 x 8 pixels
  testing::ByteString record(graphics::kMapParametersBytes);
  graphics::EncodeMapParameters(map, record.data());
  testing::WriteBytes(file, record);
}

TEST(GraphicsTrackEntry, TrackMenuReachesTheSetUpAndEscComesBack) {
  ScratchDir dir("graphics_entry");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0, 51, 0, 0, 0)});
  WriteMapRecord(graphics::SmallMapParameterFile(0), "WORLD");
  WriteMapRecord(graphics::SmallMapParameterFile(1), "EUROPE");
  WriteMapRecord(graphics::LargeMapParameterFile(0), "BIG WORLD");
  testing::ByteString image(platform::gfx::ImageBytes(16, 8), 0);
  image[0] = 15, image[2] = 7;
  testing::WriteBytes("MAP1.IMG", image);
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

}  // namespace
}  // namespace orb
