// Start-up loading through the whole program: settings created in an empty directory, the
// catalogue names of the command line, the map and globe descriptions.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>

#include "core/record_codec.h"
#include "platform/dos/dos_file.h"
#include "support/program_run.h"
#include "support/records.h"
#include "views/view_parameters.h"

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

// ESC in the file error dialog of a short SYSTEM.DEF abandons the rest of the start-up reading:
// the help text and the catalogues stay empty whether or not HELP.TXT is there.
TEST(StartupFiles, EscInTheSettingsDialogStopsTheLaterReaders) {
  for (bool with_help : {true, false}) {
    SCOPED_TRACE(with_help ? "with HELP.TXT" : "without HELP.TXT");
    testing::ScratchDir dir("startup_abandoned");
    WriteBytes("SYSTEM.DEF", ByteString(10, 0));  // shorter than its record: read past the end
    if (with_help) {
      std::string page = "1000\n0\n0\n";
      for (int line = 0; line < 15; ++line) page += "A LINE OF HELP\n";
      WriteBytes("HELP.TXT", ByteString(page.begin(), page.end()));
    }
    WriteBytes("OBJECTS.DAT", testing::ObjectFileBytes({testing::Satellite("ONE", 1)}));
    WriteBytes("OBSERVER.DAT", testing::ObserverFileBytes({testing::Observer("HOME", 1)}));
    app::Program program;
    ASSERT_EQ(program.Run({"--display=headless", "--keys-text=snap=dialog Esc \"q\"",
                           "--snap-dir=.", "--clock=2026-12-22T12:00:00"}),
              0);
    const std::string dialog = testing::ReadFile("dialog.txt");
    EXPECT_NE(dialog.find("DISK READ ERROR (READ PAST END OF FILE)"), std::string::npos)
        << "the dialog was up when ESC was typed";
    EXPECT_FALSE(program.help.HelpLoaded);
    EXPECT_TRUE(program.core.objects.empty());
    EXPECT_TRUE(program.core.observers.empty());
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
  views::MapParameters world;
  world.name = "WORLD";
  world.scale_px = 1.0;  // a usable record
  ByteString map(views::kMapParametersBytes);
  views::EncodeMapParameters(world, map.data());
  WriteBytes("maps/map2.prm", map);
  app::Program program;
  EXPECT_EQ(RunQuit(program), 0);
  ASSERT_EQ(program.core.objects.size(), 1u);
  EXPECT_EQ(program.core.objects[0].name, "THERE");
  EXPECT_EQ(program.graphics.SmallMapTable[2].name, "WORLD");
  EXPECT_TRUE(views::AnySmallMap(program.graphics));
}

void MakeOld(const fs::path& path) {
  timespec times[2];
  times[0].tv_sec = times[1].tv_sec = std::time(nullptr) - 2 * platform::kStaleTempAgeSeconds;
  times[0].tv_nsec = times[1].tv_nsec = 0;
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Leftovers of killed saves beside the settings and in the data directory go at start-up; a
// user's files, even of nearly the same names, stay.
TEST(StartupFiles, LeftoversOfKilledSavesAreRemoved) {
  testing::ScratchDir dir("startup_stale");
  core::SystemDefaults defaults = core::FactorySystemDefaults();
  defaults.data_path = "cat\\";
  ByteString bytes(463);
  core::EncodeSystemDefaults(defaults, bytes.data());
  WriteBytes("SYSTEM.DEF", bytes);
  fs::create_directories("cat");
  const std::vector<std::string> stale = {".SYSTEM.DEF.orb21-Ab12Cd", ".COLORS.DEF.orb21-xYz789",
                                          "cat/.OBJECTS.DAT.orb21-000000",
                                          "cat/.OBSERVER.DAT.orb21-QqQqQq"};
  const std::vector<std::string> user = {"SYSTEM.DEF.orb21-Ab12Cd", ".SYSTEM.DEF.orb21-Ab12",
                                         "cat/OBJECTS.DAT.bak", "cat/.OBJECTS.DAT.Ab12Cd"};
  for (const std::string& name : stale) WriteBytes(name, ByteString(89, 1));
  for (const std::string& name : user) WriteBytes(name, ByteString(89, 1));
  for (const std::string& name : stale) MakeOld(name);
  for (const std::string& name : user) MakeOld(name);
  app::Program program;
  EXPECT_EQ(RunQuit(program), 0);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(name)) << name;
  for (const std::string& name : user) EXPECT_TRUE(fs::exists(name)) << name;
}

// A SYSTEM.DEF that is there but cannot be read (here a named pipe) brings up the file error
// dialog at start-up; ESC abandons it and the rest of the loading, and the program still runs.
// Nothing is created or replaced.
TEST(StartupFiles, UnreadableSettingsAreReportedAndKept) {
  testing::ScratchDir dir("startup_unreadable");
  ASSERT_EQ(::mkfifo("SYSTEM.DEF", 0600), 0);
  WriteBytes("OBJECTS.DAT", testing::ObjectFileBytes({testing::Satellite("SKIPPED", 1)}));
  app::Program program;
  std::vector<std::string> args = {"--display=headless", "--keys-text=snap=dialog Esc \"q\"",
                                   "--snap-dir=.", "--clock=2026-12-22T12:00:00"};
  EXPECT_EQ(program.Run(args), 0);
  std::string all;
  for (const auto& line : testing::SnapLines(dir.Path(), "dialog")) all += line;
  EXPECT_NE(all.find("of ERROR FILE ACCESS DENIED"), std::string::npos) << all;
  EXPECT_EQ(fs::symlink_status("SYSTEM.DEF").type(), fs::file_type::fifo);
  EXPECT_FALSE(fs::exists("COLORS.DEF"));
  EXPECT_TRUE(program.core.objects.empty());  // the later readers stopped
}

}  // namespace
}  // namespace orb
