// The graphics start-up inside the whole program, headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/gfx/image.h"
#include "support/scratch_dir.h"

namespace orb::graphics {
namespace {

// The help service is replaced before Run, so F1 samples the platform while the menu is waiting
// and q then ends the program. Graphics must be initialised although the screen is in text mode,
// and no longer initialised once Run has returned. Comparing whole vectors also proves that F1
// arrived exactly once. Each marker image must have the size of a 7 x 9 picture.
TEST(GraphicsStartupTest, StartUpMakesTheMarkersAndReturnsToTextModeTheEndShutsGraphicsDown) {
  testing::ScratchDir dir;
  app::Program program;
  std::vector<platform::ScreenMode> modes_at_menu;
  std::vector<bool> initialised_at_menu;
  // F1 in the main menu tells what the menu runs on.
  program.core.services.ShowHelp = [&](int) {
    modes_at_menu.push_back(program.platform.Mode());
    initialised_at_menu.push_back(program.platform.graphics.Initialised());
  };
  EXPECT_EQ(program.Run({"--display=headless", "--keys-text=F1 \"q\"",
                         "--snap-dir=" + dir.Path().string()}),
            0);
  EXPECT_EQ(modes_at_menu, std::vector<platform::ScreenMode>{platform::ScreenMode::kText});
  EXPECT_EQ(initialised_at_menu, std::vector<bool>{true});
  for (const SatelliteMarker& marker : program.graphics.SatelliteMarkers) {
    EXPECT_EQ(marker.image.size(), platform::gfx::ImageBytes(7, 9));
  }
  EXPECT_FALSE(program.platform.graphics.Initialised());
}

}  // namespace
}  // namespace orb::graphics
