// Start-up loading through the whole program: settings created in an empty directory, the
// catalogue names of the command line, the map and globe descriptions.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/record_codec.h"
#include "graphics/view_parameters.h"
#include "support/program_run.h"
#include "support/records.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using testing::ByteString;
using testing::ReadBytes;
using testing::WriteBytes;

int RunQuit(app::Program& program, std::vector<std::string> extra = {}) {
  return testing::RunHeadless(program, "\"q\"", extra);
}

TEST(StartupFiles, EmptyDirectoryCreatesTheSettingsAndRuns) {
  testing::ScratchDir dir("startup_empty");
  app::Program program;
  EXPECT_EQ(RunQuit(program), 0);
  const ByteString system = ReadBytes("SYSTEM.DEF");
  ASSERT_EQ(system.size(), 463u);
  EXPECT_EQ(ByteString(system.begin(), system.begin() + 3), (ByteString{2, 27, 77}));
  EXPECT_EQ(system[168], 1);
  EXPECT_EQ(system[169], 1);
  EXPECT_EQ(ReadBytes("COLORS.DEF"), (ByteString{4, 0, 15, 1, 4, 15, 4, 7, 7, 7, 1, 6}));
  EXPECT_EQ(program.ui.factors.distance_display.ToDouble(), 1.0);
  EXPECT_TRUE(program.core.objects.empty());
  EXPECT_TRUE(program.core.observers.empty());
}

TEST(StartupFiles, TwoArgumentsNameTheCatalogues) {
  struct Case {
    std::vector<std::string> args;
    const char* satellite;
    const char* observer;
  } cases[] = {
      {{"MY.DAT", "HOME.DAT"}, "MINE", "HOME"},
      {{"MY.DAT"}, "DEFAULT", "DEFAULT"},
      {{"MY.DAT", "HOME.DAT", "THIRD"}, "DEFAULT", "DEFAULT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    testing::ScratchDir dir("startup_names");
    WriteBytes("MY.DAT", testing::ObjectFileBytes({testing::Satellite("MINE", 1)}));
    WriteBytes("HOME.DAT", testing::ObserverFileBytes({testing::Observer("HOME", 1)}));
    WriteBytes("OBJECTS.DAT", testing::ObjectFileBytes({testing::Satellite("DEFAULT", 2)}));
    WriteBytes("OBSERVER.DAT", testing::ObserverFileBytes({testing::Observer("DEFAULT", 2)}));
    app::Program program;
    EXPECT_EQ(RunQuit(program, c.args), 0);
    ASSERT_EQ(program.core.objects.size(), 1u);
    EXPECT_EQ(program.core.objects[0].name, c.satellite);
    ASSERT_EQ(program.core.observers.size(), 1u);
    EXPECT_EQ(program.core.observers[0].description, c.observer);
  }
}

TEST(StartupFiles, DataPathOfTheSettingsIsUsed) {
  testing::ScratchDir dir("startup_data_path");
  core::SystemDefaults defaults = core::FactorySystemDefaults();
  defaults.data_path = "cat\\";
  defaults.map_path = "maps\\";
  ByteString bytes(463);
  core::EncodeSystemDefaults(defaults, bytes.data());
  WriteBytes("SYSTEM.DEF", bytes);
  fs::create_directories("cat");
  fs::create_directories("maps");
  WriteBytes("cat/OBJECTS.DAT", testing::ObjectFileBytes({testing::Satellite("THERE", 1)}));
  graphics::MapParameters world;
  world.name = "WORLD";
  ByteString map(graphics::kMapParametersBytes);
  graphics::EncodeMapParameters(world, map.data());
  WriteBytes("maps/map2.prm", map);
  app::Program program;
  EXPECT_EQ(RunQuit(program), 0);
  ASSERT_EQ(program.core.objects.size(), 1u);
  EXPECT_EQ(program.core.objects[0].name, "THERE");
  EXPECT_EQ(program.graphics.SmallMapTable[2].name, "WORLD");
  EXPECT_TRUE(graphics::AnySmallMap(program.graphics));
}

}  // namespace
}  // namespace orb
