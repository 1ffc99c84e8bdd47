#include <gtest/gtest.h>

#include "graphics/view_parameters.h"
#include "support/program_run.h"
#include "support/records.h"

namespace orb {
namespace {

using testing::Cells;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

TEST(GraphicsTrackEntry, TrackMenuReachesTheSetUpAndEscComesBack) {
  ScratchDir dir("graphics_entry");
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0, 51, 0, 0, 0)});
  for (int n : {0, 1}) {
    graphics::MapParameters map;
    map.name = n == 0 ? "WORLD" : "EUROPE";
    testing::ByteString record(graphics::kMapParametersBytes);
    graphics::EncodeMapParameters(map, record.data());
    testing::WriteBytes(graphics::SmallMapParameterFile(n), record);
  }
  ASSERT_EQ(testing::RunHeadless("\"t\" Enter snap=setup Enter snap=map Esc snap=back Esc \"q\""), 0);
  const auto setup = SnapLines(dir.Path(), "setup");
  EXPECT_TRUE(Shows(setup, "G R A P H I C S   T R A C K"));
  EXPECT_EQ(Cells(setup[5], 41, 4), "HOME");
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "map")[8], 41, 5), "WORLD");
  const auto back = SnapLines(dir.Path(), "back");
  EXPECT_FALSE(Shows(back, "G R A P H I C S   T R A C K"));
  EXPECT_TRUE(Shows(back, "GRAPHICS")) << "back in the TRACK menu";
}

}  // namespace
}  // namespace orb
