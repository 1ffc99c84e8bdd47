// orb21-install run headless over the build's distribution archives, in a scratch directory
// that holds the archives as the distribution directory does.
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive.h"
#include "core/record_codec.h"
#include "install/installer.h"
#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "support/screen.h"

namespace orb::install {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadBytes;
using orb::testing::ReadScreen;
using orb::testing::Screen;
using orb::testing::ScratchDir;

// Drives the installer with scripted keys and a list of command-line paths, then judges each run
// by the screens saved on the way, the screen left at the end and the files on disk. The fixture
// links the built archives into a scratch directory and the tests name files relative to it, so
// the current directory is state they all share. A snap= step in a script saves a screen under a
// name, which is read back once the run has returned. The expected return value is 0 for failed
// installations too, so the outcome has to be read from the screen and the directories.
const fs::path kDist = fs::path(ORB21_TEST_BINARY_DIR) / "dist";

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link target comes first and the link name second. The bare name puts the link in the
    // current directory, where the installer is to find its archives.
    for (const char* archive : {"program.exe", "graphics.exe"}) {
      fs::create_symlink(kDist / archive, archive);
    }
  }
  // Runs the fixture's own program object, so its final screen can still be read from program.host
  // afterwards. Tests that install a second time create a fresh InstallProgram instead.
  int Install(const std::string& script, const std::vector<std::string>& paths) {
    return orb::testing::RunInstallerHeadless(program, script, paths);
  }
  static core::SystemDefaults Settings(const fs::path& file) {
    const orb::testing::ByteString bytes = ReadBytes(file);
    // The decoder receives only a pointer and cannot check the length itself. A file of the wrong
    // size is therefore reported here and answered with default settings, and the test carries on.
    EXPECT_EQ(bytes.size(), core::kSystemDefaultsBytes) << file;
    if (bytes.size() != core::kSystemDefaultsBytes) return {};
    return core::DecodeSystemDefaults(bytes.data());
  }
  static void ExpectInstalled(const fs::path& program, const fs::path& data, const fs::path& maps) {
    for (const fs::path& file : {program / "orb21", program / "HELP.TXT", program / "USERGIDE.DOC",
                                 data / "OBJECTS.DAT", data / "OBSERVER.DAT", maps / "MAP0.PRM",
                                 maps / "cglobe0.prm", maps / "FGLOBE3.IMG"}) {
      EXPECT_TRUE(fs::is_regular_file(file)) << file;
    }
    // Each directory must hold its own files only. The two checks need program and data to be
    // different directories; they would fail if both files were installed into one.
    EXPECT_FALSE(fs::exists(program / "OBJECTS.DAT"));
    EXPECT_FALSE(fs::exists(data / "orb21"));
  }

  // Members are built in this order before SetUp runs, so the links land in the scratch directory,
  // and destroyed in reverse, so the program object is gone before its directory is.
  ScratchDir scratch{"installer"};
  app::InstallProgram program;
};

TEST(InstallerPaths, SeparatorsAndTheFormSeenFromTheProgramDirectory) {
  EXPECT_EQ(WithoutFinalSeparator("orb\\"), "orb");
  EXPECT_EQ(WithoutFinalSeparator("orb/data/"), "orb/data");
  // One separator is taken off, not the whole run of them. The root below keeps its only one,
  // since without it the path would be empty and mean the current directory.
  EXPECT_EQ(WithoutFinalSeparator("orb//"), "orb/");
  EXPECT_EQ(WithoutFinalSeparator("/"), "/");
  EXPECT_EQ(WithFinalSeparator("orb"), "orb/");
  EXPECT_EQ(WithFinalSeparator("orb\\"), "orb\\");
  // An empty path stays empty; adding a separator would turn the current directory into the root.
  EXPECT_EQ(WithFinalSeparator(""), "");
  ScratchDir scratch("paths");
  const std::string here = fs::current_path().string();
  // A path beneath the program directory loses that prefix: "orb/data/" without "orb/" is "data/".
  // One outside it, as "maps/" below, becomes absolute, because a relative form would no longer
  // lead there once the program directory is the current one.
  EXPECT_EQ(PathSeenFromProgram("orb/data/", "orb/"), "data/");
  EXPECT_EQ(PathSeenFromProgram("orb/", "orb/"), "");
  EXPECT_EQ(PathSeenFromProgram("maps/", "orb/"), here + "/maps/");
  EXPECT_EQ(PathSeenFromProgram("/srv/orb/data", "orb/"), "/srv/orb/data/");
  EXPECT_EQ(PathSeenFromProgram("data/", ""), "data/");
}

// The one parameter ORB\ (there already) becomes the program path ORB; the data and maps paths
// are proposed beneath it; SYSTEM.DEF lands in the program directory, not the current one.
TEST_F(Installer, SingleParameterProposesDataAndGraphicsBeneathIt) {
  fs::create_directory("ORB");
  // Each path takes two Enters: the first accepts the proposed text, the second the offer to
  // create the directory, which does not exist yet.
  EXPECT_EQ(Install("snap=data Enter Enter snap=maps Enter Enter", {"ORB\\"}), 0);
  const Screen data = ReadScreen(".", "data");
  EXPECT_TRUE(data.ShowsAt("PLEASE ENTER THE DATA PATH:", 11, 17));
  EXPECT_TRUE(data.ShowsAt("ORB/data", 19, 19));
  EXPECT_TRUE(ReadScreen(".", "maps").ShowsAt("ORB/graphics", 19, 19));
  const Screen end = orb::testing::ScreenOf(program.host.platform.screen);
  EXPECT_TRUE(end.ShowsAt("INSTALLATION COMPLETE!", 30, 15));
  EXPECT_FALSE(end.Shows("ORBITEER 2.1 Installation Program"));
  // Compared for equality, so a missing execute bit fails and so does an extra write bit.
  EXPECT_TRUE(fs::status("ORB/orb21").permissions() == static_cast<fs::perms>(0755));
  ExpectInstalled("ORB", "ORB/data", "ORB/graphics");
  EXPECT_FALSE(fs::exists("system.def"));
  const core::SystemDefaults s = Settings("ORB/system.def");
  EXPECT_EQ(s.data_path, "data/");
  EXPECT_EQ(s.map_path, "graphics/");
  EXPECT_EQ(s.metric, 1);
  EXPECT_EQ(s.utc, 1);
  // The length is given because the third byte is zero; built from the literal alone, the string
  // would stop after two bytes.
  EXPECT_EQ(s.double_width_off, std::string("\x1B\x57\x00", 3));
  EXPECT_EQ(s.form_feed, "\x0C");
  EXPECT_EQ(s.default_observer, "");
}

// DATA\ loses its final separator before the probe (so it is found) and gets it back for the
// archive's arguments and SYSTEM.DEF; a data path SYSTEM.DEF cannot hold whole (more than 30)
// is refused and asked for again, never cut.
TEST_F(Installer, GivenPathsKeepTheirSeparatorAndTooLongOnesAreAskedForAgain) {
  const fs::path long_data = scratch.Path() / "a_rather_long_data_directory";
  for (const fs::path& dir : {fs::path("orb"), fs::path("orb/DATA"), long_data}) {
    fs::create_directory(dir);
  }
  fs::create_directory("maps");
  EXPECT_EQ(Install("", {"orb", "orb/DATA/", "maps"}), 0);
  ExpectInstalled("orb", "orb/DATA", "maps");
  EXPECT_EQ(Settings("orb/system.def").data_path, "DATA/");

  app::InstallProgram again;
  const std::string full = long_data.string() + "/";
  ASSERT_GT(full.size(), 30u);
  EXPECT_EQ(orb::testing::RunInstallerHeadless(
                again, "snap=long Enter snap=ask \"orb/data2\" Enter Enter",
                {"orb", long_data.string(), "maps"}),
            kInstalled);
  const Screen refused = ReadScreen(".", "long");
  EXPECT_TRUE(refused.Shows(" *** ATTENTION - A PROBLEM EXISTS *** "));
  EXPECT_TRUE(refused.Shows("THE PATH YOU IDENTIFIED IS TOO LONG"));
  EXPECT_TRUE(refused.Shows("PRESS RETURN TO TRY AGAIN..."));
  const Screen ask = ReadScreen(".", "ask");
  EXPECT_TRUE(ask.ShowsAt("PLEASE ENTER THE DATA PATH:", 11, 17));
  EXPECT_TRUE(ask.ShowsAt(full.substr(0, 30), 19, 19));
  EXPECT_TRUE(fs::is_empty(long_data));
  EXPECT_TRUE(fs::exists("orb/data2/OBJECTS.DAT"));
  EXPECT_EQ(Settings("orb/system.def").data_path, "data2/");
}

// Without parameters every path is asked for; missing ones are offered for creation, and ESC
// there goes back to the field.
TEST_F(Installer, AsksForEveryPathAndCreatesThem) {
  // The first Enter submits "new" and brings the offer, Esc returns to the field, and the next two
  // Enters submit it again and accept. The data and maps paths then take two Enters each.
  EXPECT_EQ(Install("\"new\" Enter snap=offer Esc snap=again Enter Enter snap=data Enter Enter "
                    "Enter Enter",
                    {}),
            0);
  const Screen offer = ReadScreen(".", "offer");
  EXPECT_TRUE(offer.ShowsAt("    THE PATH YOU SPECIFIED DOESN'T EXIST...", 5, 7));
  EXPECT_TRUE(offer.ShowsAt("PLEASE ENTER PROGRAM PATH:", 11, 17));
  EXPECT_TRUE(ReadScreen(".", "again").ShowsAt("new", 19, 19));
  EXPECT_FALSE(ReadScreen(".", "again").Shows("DOESN'T EXIST"));
  // The prompt reads "DATA PATH" here but "THE DATA PATH" when a program path was given as a
  // parameter.
  EXPECT_TRUE(ReadScreen(".", "data").ShowsAt("PLEASE ENTER DATA PATH:", 11, 17));
  EXPECT_TRUE(ReadScreen(".", "data").ShowsAt("new/data", 19, 19));
  ExpectInstalled("new", "new/data", "new/graphics");
  EXPECT_EQ(Settings("new/system.def").map_path, "graphics/");
}

// An empty program path is the current directory; the proposals beside it stay relative, never
// the root of the file system.
TEST_F(Installer, EmptyProgramPathInstallsHere) {
  // The empty program path needs one Enter only, as the current directory exists and no creation
  // is offered.
  EXPECT_EQ(Install("Enter snap=data Enter Enter snap=maps Enter Enter", {}), 0);
  // Four letters and 26 blanks make 30 columns, so the check also fails on anything left over
  // behind the proposal.
  EXPECT_TRUE(ReadScreen(".", "data").ShowsAt(std::string("data") + std::string(26, ' '), 19, 19));
  EXPECT_TRUE(ReadScreen(".", "maps").ShowsAt("graphics ", 19, 19));
  ExpectInstalled(".", "data", "graphics");
  const core::SystemDefaults s = Settings("system.def");
  EXPECT_EQ(s.data_path, "data/");
  EXPECT_EQ(s.map_path, "graphics/");
}

TEST_F(Installer, MissingParentDirectoryEndsTheInstaller) {
  fs::create_directory("orb");
  EXPECT_EQ(Install("snap=fix Enter Enter", {"orb", "orb/no/data"}), kNoDirectory);
  EXPECT_TRUE(ReadScreen(".", "fix").ShowsAt(
      "COULDN'T FIND THE DATA PATH SPECIFIED...PLEASE CORRECT:", 11, 17));
  const Screen end = orb::testing::ScreenOf(program.host.platform.screen);
  EXPECT_TRUE(end.Shows("        COULDN'T CREATE THE PATH EITHER..."));
  EXPECT_TRUE(end.Shows("        HAVE TO TERMINATE THE INSTALLATION PROGRAM."));
  EXPECT_TRUE(fs::is_empty("orb"));
}

TEST_F(Installer, EscInAPathFieldEndsWithoutAMessage) {
  EXPECT_EQ(Install("Esc", {}), kStoppedByUser);
  EXPECT_TRUE(
      orb::testing::ScreenOf(program.host.platform.screen).ShowsAt("PLEASE ENTER PROGRAM PATH:", 11, 17));
  EXPECT_EQ(orb::testing::DirectoryNames("."),
            (std::vector<std::string>{"graphics.exe", "program.exe"}));
}

// Replaces the archive link with a copy whose one byte inside the named entry is changed.
void DamageEntry(const char* archive, const char* entry) {
  std::string bytes = orb::testing::ReadFile(kDist / archive);
  std::vector<archive::Entry> entries;
  std::uint64_t start = 0;
  std::string reason;
  ASSERT_TRUE(archive::ReadIndex(bytes, entries, start, reason)) << reason;
  for (const archive::Entry& e : entries) {
    if (e.name == entry) bytes[start + e.offset + e.size / 2] ^= 0x01;
  }
  fs::remove(archive);
  orb::testing::WriteBytes(archive, {bytes.begin(), bytes.end()});
  fs::permissions(archive, fs::perms::owner_all);
}

// An archive that cannot be started shows the start's DOS number; an archive that starts but
// finds itself damaged ends the installation as well. Both archives are checked before a first
// file is written, so neither installs anything of the other.
TEST_F(Installer, ArchiveThatCannotRunInstallsNothingOfIt) {
  struct Case {
    const char* name;
    void (*prepare)();
    const char* message;
  };
  const Case cases[] = {
      {"no_program_exe", [] { fs::remove("program.exe"); },
       "DOS ERROR # 2 ENCOUNTERED DURING INSTALLATION..."},
      {"graphics_not_executable",
       [] {
         fs::remove("graphics.exe");
         orb::testing::WriteBytes("GRAPHICS.EXE", {'x'});
       },
       "DOS ERROR # 5 ENCOUNTERED DURING INSTALLATION..."},
      {"graphics_damaged",
       [] {
         std::string bytes = orb::testing::ReadFile(kDist / "graphics.exe");
         bytes.resize(bytes.size() - 10);
         fs::remove("graphics.exe");
         orb::testing::WriteBytes("graphics.exe", {bytes.begin(), bytes.end()});
         fs::permissions("graphics.exe", fs::perms::owner_all);
       },
       "graphics.exe: truncated or not an archive; nothing written"},
      {"program_damaged_inside_orb21", [] { DamageEntry("program.exe", "orb21"); },
       "program.exe: damaged archive (orb21); nothing written"},
      {"graphics_damaged_inside_a_globe", [] { DamageEntry("graphics.exe", "FGLOBE3.IMG"); },
       "graphics.exe: damaged archive (FGLOBE3.IMG); nothing written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir inner(c.name);
    for (const char* archive : {"program.exe", "graphics.exe"}) {
      fs::create_symlink(kDist / archive, archive);
    }
    c.prepare();
    for (const char* dir : {"p", "p/d", "p/m"}) fs::create_directory(dir);
    app::InstallProgram run;
    EXPECT_EQ(orb::testing::RunInstallerHeadless(run, "", {"p", "p/d", "p/m"}), kArchiveFailed);
    const Screen end = orb::testing::ScreenOf(run.host.platform.screen);
    EXPECT_TRUE(end.ShowsAt("INSTALLING ORBITEER 2.1 FILES NOW. PLEASE STAND BY...", 1, 1));
    EXPECT_TRUE(end.Shows(c.message)) << end.Text();
    EXPECT_TRUE(end.Shows("INSTALLATION NOT COMPLETE."));
    EXPECT_TRUE(fs::is_empty("p/d"));
    EXPECT_TRUE(fs::is_empty("p/m"));
    EXPECT_EQ(orb::testing::DirectoryNames("p"), (std::vector<std::string>{"d", "m"}));
  }
}

// SYSTEM.DEF's own dialog: a missing path may be retried or given up with ESC, after which the
// completion screen still shows; a full disk ends the installer with its message.
TEST_F(Installer, SettingsFileErrorsUseTheInstallersDialog) {
  for (const char* dir : {"p", "p/d", "p/m"}) fs::create_directory(dir);
  int failures = 2;
  program.host.platform.file_faults = [&](platform::FileStep step, const std::string& path) {
    if (step != platform::FileStep::kCreate || path.find("system.def") == std::string::npos) {
      return 0;
    }
    return failures-- > 0 ? platform::doserr::kPathNotFound : 0;
  };
  EXPECT_EQ(Install("snap=first Enter Enter", {"p", "p/d", "p/m"}), 0);
  const Screen first = ReadScreen(".", "first");
  EXPECT_TRUE(first.Shows(" *** ATTENTION - A PROBLEM EXISTS *** "));
  EXPECT_TRUE(first.Shows("Couldn't find the path specified. (p/system.def)"));
  EXPECT_TRUE(first.Shows("Press the ESC key now."));
  EXPECT_TRUE(orb::testing::ScreenOf(program.host.platform.screen).ShowsAt("INSTALLATION COMPLETE!", 30, 15));
  EXPECT_TRUE(fs::exists("p/system.def"));

  fs::remove("p/system.def");
  app::InstallProgram gave_up;
  gave_up.host.platform.file_faults = [](platform::FileStep step, const std::string&) {
    return step == platform::FileStep::kCreate ? platform::doserr::kPathNotFound : 0;
  };
  EXPECT_EQ(orb::testing::RunInstallerHeadless(gave_up, "Esc", {"p", "p/d", "p/m"}),
            kSettingsNotWritten);
  EXPECT_TRUE(orb::testing::ScreenOf(gave_up.host.platform.screen).ShowsAt("INSTALLATION COMPLETE!", 30, 15));
  EXPECT_FALSE(fs::exists("p/system.def"));

  app::InstallProgram full;
  full.host.platform.file_faults = [](platform::FileStep step, const std::string&) {
    return step == platform::FileStep::kWrite || step == platform::FileStep::kCreate
               ? platform::doserr::kDiskFull
               : 0;
  };
  EXPECT_EQ(orb::testing::RunInstallerHeadless(full, "", {"p", "p/d", "p/m"}),
            kSettingsNotWritten);
  const Screen end = orb::testing::ScreenOf(full.host.platform.screen);
  EXPECT_TRUE(end.Shows("The disk you are trying to use is full (bummer!)"));
  EXPECT_TRUE(end.Shows("Program terminated."));
  EXPECT_FALSE(end.Shows("INSTALLATION COMPLETE!"));
}

// A second run over a used installation: the user's catalogues stay as they are (also one spelled
// in lower case, which ORB21 would find as well), the program, its help and the maps are new.
TEST_F(Installer, ReinstallKeepsTheUsersCataloguesAndReplacesTheRest) {
  for (const char* dir : {"p", "p/d", "p/m"}) fs::create_directory(dir);
  ASSERT_EQ(Install("", {"p", "p/d", "p/m"}), kInstalled);
  const std::string orb21 = orb::testing::ReadFile("p/orb21");
  const std::string help = orb::testing::ReadFile("p/HELP.TXT");
  const std::string map = orb::testing::ReadFile("p/m/MAP0.PRM");
  ASSERT_FALSE(orb21.empty());
  scratch.WriteFile("p/d/OBJECTS.DAT", "the user's satellites");
  fs::remove("p/d/OBSERVER.DAT");
  scratch.WriteFile("p/d/observer.dat", "the user's observers");
  for (const char* old : {"p/orb21", "p/HELP.TXT", "p/m/MAP0.PRM"}) scratch.WriteFile(old, "old");
  // The user's settings: another measure, a printer code, and paths of an older installation.
  core::SystemDefaults first, users;
  std::string error;
  ASSERT_TRUE(core::LoadSystemDefaults("p/system.def", first, error)) << error;
  users = first;
  users.metric = 1 - first.metric;
  users.cpi12_on = "\x07";
  users.data_path = "elsewhere/";
  std::array<std::uint8_t, core::kSystemDefaultsBytes> record{};
  core::EncodeSystemDefaults(users, record.data());
  scratch.WriteFile("p/system.def", std::string(record.begin(), record.end()));

  app::InstallProgram again;
  EXPECT_EQ(orb::testing::RunInstallerHeadless(again, "", {"p", "p/d", "p/m"}), kInstalled);
  EXPECT_TRUE(orb::testing::ScreenOf(again.host.platform.screen)
                  .ShowsAt("INSTALLATION COMPLETE!", 30, 15));
  EXPECT_EQ(orb::testing::ReadFile("p/d/OBJECTS.DAT"), "the user's satellites");
  EXPECT_EQ(orb::testing::ReadFile("p/d/observer.dat"), "the user's observers");
  EXPECT_EQ(orb::testing::DirectoryNames("p/d"),
            (std::vector<std::string>{"OBJECTS.DAT", "observer.dat"}));
  EXPECT_EQ(orb::testing::ReadFile("p/orb21"), orb21);
  EXPECT_EQ(orb::testing::ReadFile("p/HELP.TXT"), help);
  EXPECT_EQ(orb::testing::ReadFile("p/m/MAP0.PRM"), map);
  core::SystemDefaults kept;
  ASSERT_TRUE(core::LoadSystemDefaults("p/system.def", kept, error)) << error;
  EXPECT_EQ(kept.metric, users.metric);
  EXPECT_EQ(kept.cpi12_on, users.cpi12_on);
  EXPECT_EQ(kept.data_path, first.data_path);
  EXPECT_EQ(kept.map_path, first.map_path);
}

// The directory a path in SYSTEM.DEF names, seen from the program directory as ORB21 sees it.
fs::path SeenFrom(const fs::path& program, const std::string& stored) {
  return stored.empty() ? program : stored.front() == '/' ? fs::path(stored) : program / stored;
}

// Paths are kept whole: a program path of 30 characters or more (typed or given) and the
// proposals beneath it; a relative path outside the program directory, resolved against the
// directory the installer was started in; paths with blanks, passed to the archives whole.
TEST_F(Installer, PathsAreKeptWholeWhereverTheyLie) {
  const std::string typed_program = "orb21-program-directory-abcdef";
  ASSERT_EQ(typed_program.size(), 30u);
  struct Case {
    const char* name;
    std::vector<std::string> made;  // directories there before the run
    std::vector<std::string> parameters;
    std::string script;
    std::string program, data, maps;  // where the files must land
  };
  const std::string long_program = "an_installation_directory_of_forty_chars";
  const Case cases[] = {
      {"long_program_given", {long_program}, {long_program}, "Enter Enter Enter Enter",
       long_program, long_program + "/data", long_program + "/graphics"},
      {"program_typed_to_the_end_of_the_field", {}, {},
       "\"" + typed_program + "\" Enter Enter Enter Enter Enter Enter", typed_program,
       typed_program + "/data", typed_program + "/graphics"},
      {"maps_beside_the_program_directory", {"p", "p/data", "maps"}, {"p", "p/data", "maps"}, "",
       "p", "p/data", "maps"},
      {"blanks", {"with blank", "with blank/the data", "the maps"},
       {"with blank", "with blank/the data", "the maps"}, "", "with blank",
       "with blank/the data", "the maps"},
      {"spelled_in_another_case", {"orb", "orb/data", "orb/maps"}, {"ORB", "ORB/DATA", "Orb/Maps"},
       "", "orb", "orb/data", "orb/maps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir inner(c.name);
    // Deep enough that an absolute path from here does not fit SYSTEM.DEF.
    fs::create_directories("a_distribution_directory/x");
    fs::current_path("a_distribution_directory/x");
    for (const char* archive : {"program.exe", "graphics.exe"}) {
      fs::create_symlink(kDist / archive, archive);
    }
    for (const std::string& dir : c.made) fs::create_directory(dir);
    app::InstallProgram run;
    EXPECT_EQ(orb::testing::RunInstallerHeadless(run, c.script, c.parameters), kInstalled);
    ExpectInstalled(c.program, c.data, c.maps);
    const core::SystemDefaults s = Settings(fs::path(c.program) / "system.def");
    EXPECT_LE(s.map_path.size(), 30u);
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(SeenFrom(c.program, s.data_path), c.data, ec)) << s.data_path;
    EXPECT_TRUE(fs::equivalent(SeenFrom(c.program, s.map_path), c.maps, ec)) << s.map_path;
  }
}

// ORB21 installed with its maps beside the program directory finds them.
TEST_F(Installer, InstalledOrb21FindsMapsBesideItsDirectory) {
  fs::create_directories("a_distribution_directory/x");
  fs::current_path("a_distribution_directory/x");
  for (const char* archive : {"program.exe", "graphics.exe"}) {
    fs::create_symlink(kDist / archive, archive);
  }
  for (const char* dir : {"p", "p/data", "maps"}) fs::create_directory(dir);
  ASSERT_EQ(Install("", {"p", "p/data", "maps"}), kInstalled);
  EXPECT_EQ(Settings("p/system.def").map_path, "../maps/");
  fs::current_path("p");
  EXPECT_EQ(orb::testing::RunHeadless("\"c\" Enter Enter snap=system"), 3);
  const Screen system = ReadScreen(".", "system");
  EXPECT_TRUE(system.Shows("MAP  PATH    \xB3 ../maps/"));
  EXPECT_TRUE(system.Shows("MAP          \xB3 WORLD"));
  fs::current_path(scratch.Path());
}

// Every end without an installation gives a non-zero exit code, the real program's as well;
// --help lists them.
TEST_F(Installer, EveryEndWithoutAnInstallationExitsNonZero) {
  struct Case {
    const char* name;
    std::vector<std::string> parameters;
    const char* script;
    bool graphics_archive;
    int code;
  };
  const Case cases[] = {
      {"esc_in_a_path_field", {}, "Esc", true, kStoppedByUser},
      {"esc_in_a_correction", {"p", "p/missing"}, "Esc", true, kStoppedByUser},
      {"directory_cannot_be_made", {"p", "p/no/data"}, "Enter Enter", true, kNoDirectory},
      {"archive_missing", {"p", "p/d", "p/m"}, "", false, kArchiveFailed},
      {"installed", {"p", "p/d", "p/m"}, "", true, kInstalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir inner(c.name);
    fs::create_symlink(kDist / "program.exe", "program.exe");
    if (c.graphics_archive) fs::create_symlink(kDist / "graphics.exe", "graphics.exe");
    for (const char* dir : {"p", "p/d", "p/m"}) fs::create_directory(dir);
    app::InstallProgram run;
    EXPECT_EQ(orb::testing::RunInstallerHeadless(run, c.script, c.parameters), c.code);
    std::string command = "'" + (kDist / "orb21-install").string() +
                          "' --display=headless --snap-dir=. '--keys-text=" + c.script + "'";
    for (const std::string& p : c.parameters) command += " '" + p + "'";
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
  }
  const std::string help = app::InstallUsageText();
  for (const char* line : {"  0  installed", "  1  ended by ESC in a path field",
                           "  4  a directory could not be created",
                           "  5  an archive could not be started",
                           "  6  the files were placed but SYSTEM.DEF was not written"}) {
    EXPECT_NE(help.find(line), std::string::npos) << line;
  }
}

// A fresh install, then ORB21 started in its program directory finds the installed catalogues
// (its satellite editor lists them) and the maps (the graphics track set-up offers them).
TEST_F(Installer, InstalledOrb21FindsItsCataloguesAndMaps) {
  fs::create_directory("tree");
  EXPECT_EQ(Install("Enter Enter Enter Enter", {"tree/"}), 0);
  // The settings hold "data/" and "graphics/" relative to the program directory, so ORB21 finds
  // them only when started from there. Its snapshots are read from there as well.
  fs::current_path("tree");
  EXPECT_EQ(orb::testing::RunHeadless("\"t\" Down Enter snap=track Esc Esc \"c\" Enter Enter "
                                      "snap=system"),
            3);
  const Screen track = ReadScreen(".", "track");
  EXPECT_TRUE(track.Shows("OBJECT NAME"));
  EXPECT_TRUE(track.Shows("ISS"));
  const Screen system = ReadScreen(".", "system");
  EXPECT_TRUE(system.Shows("DATA PATH    \xB3 data/"));
  EXPECT_TRUE(system.Shows("MAP          \xB3 WORLD"));
  // Returns to the fixture's directory before the scratch directory is cleared away.
  fs::current_path(scratch.Path());
}

}  // namespace
}  // namespace orb::install
