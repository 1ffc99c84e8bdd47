// ORB21 installed the Linux way: `cmake --install` into a scratch prefix with a scratch HOME,
// and the Debian package, unpacked and installed into scratch directories only.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/screen.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

// Source of both the installation and the package, so the build has to be finished before these
// tests start.
const fs::path kBuild = ORB21_TEST_BINARY_DIR;

// Returns the exit status, or -1 if the command did not end by exiting. Each call starts its own
// shell, so a cd in one command does not move the test or the next command.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Program, home, data and current directory are four separate places, so a file written to the
// wrong one is noticed at the end.
TEST(Installed, FromAnUnrelatedDirectoryUsesTheXdgDirectoryOnly) {
  ScratchDir scratch("installed");
  const fs::path prefix = scratch.Path() / "prefix";
  const fs::path home = scratch.Path() / "home";
  const fs::path xdg = scratch.Path() / "xdg";
  const fs::path elsewhere = scratch.Path() / "elsewhere";
  fs::create_directories(home);
  fs::create_directories(elsewhere);
  ASSERT_EQ(Shell("cmake --install " + Quoted(kBuild) + " --prefix " + Quoted(prefix) +
                  " > install.log 2>&1"),
            0)
      << ReadFile("install.log");
  // A sample of each kind of installed file: programs, data, manual pages, desktop entry, icon and
  // guide.
  for (const char* file : {"bin/orb21", "bin/orb21-install", "bin/orbtool", "share/orb21/HELP.TXT",
                           "share/orb21/OBJECTS.DAT", "share/orb21/MAP0.PRM",
                           "share/orb21/cglobe0.prm", "share/man/man1/orb21.1",
                           "share/man/man1/orb21-install.1", "share/man/man1/orbtool.1",
                           "share/applications/orb21.desktop",
                           "share/icons/hicolor/scalable/apps/orb21.svg",
                           "share/doc/orb21/USERGIDE.DOC"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  // ORB21_HOME is removed because it would win over XDG_DATA_HOME if the person running the tests
  // had it set. The string ends with a blank so that the program's path can follow directly.
  const std::string env = "cd " + Quoted(elsewhere) + " && env -u ORB21_HOME HOME=" +
                          Quoted(home) + " XDG_DATA_HOME=" + Quoted(xdg) + " ";
  const std::string orb21 = Quoted(prefix / "bin/orb21");
  EXPECT_EQ(Shell(env + orb21 + " --help > help.out"), 0);
  EXPECT_NE(ReadFile(elsewhere / "help.out").find("Started here it uses " + (xdg / "orb21").string()),
            std::string::npos)
      << ReadFile(elsewhere / "help.out");
  // F1 on the main menu shows a help page; the text track set-up lists the sample satellites.
  EXPECT_EQ(Shell(env + orb21 + " --display=headless --snap-dir=snaps --clock=2026-12-22T12:00:00 "
                            "'--keys-text=F1 snap=help Esc \"t\" Down Enter snap=track'"),
            3);
  // The run above ends with 3 rather than 0 because its script stops in the track menu without
  // quitting, and the program still wants a key.
  const testing::Screen help = testing::ReadScreen(elsewhere / "snaps", "help");
  const testing::Screen menu = testing::ReadScreen(elsewhere / "snaps", "track");
  EXPECT_TRUE(menu.Shows("ISS"));
  EXPECT_TRUE(help.Shows("ORBITEER 2.1 ASSISTANT"));
  EXPECT_TRUE(help.Shows("Welcome to ORB21"));
  // The data directory did not exist before, so the program itself made and filled it.
  EXPECT_TRUE(fs::exists(xdg / "orb21/SYSTEM.DEF"));
  EXPECT_TRUE(fs::exists(xdg / "orb21/HELP.TXT"));
  std::vector<std::string> names = testing::DirectoryNames(elsewhere);
  // Both names come from the test's own command lines, the redirected output and the snapshot
  // directory. Anything more would be a file the program left in its current directory.
  EXPECT_EQ(names, (std::vector<std::string>{"help.out", "snaps"}));
  // With XDG_DATA_HOME set, the default below HOME must not be touched.
  EXPECT_TRUE(fs::is_empty(home));
}

// The package is built with cpack and installed into a scratch root with its own dpkg
// database, so the test machine's system is never touched.
TEST(Installed, DebianPackageInstallsAndRuns) {
  ScratchDir scratch("deb");
  ASSERT_EQ(Shell("cpack --config " + Quoted(kBuild / "CPackConfig.cmake") +
                  " -G DEB -B " + Quoted(scratch.Path()) + " > cpack.log 2>&1"),
            0)
      << ReadFile("cpack.log");
  fs::path deb;
  for (const auto& entry : fs::directory_iterator(scratch.Path())) {
    if (entry.path().extension() == ".deb") deb = entry.path();
  }
  ASSERT_FALSE(deb.empty());
  EXPECT_EQ(Shell("dpkg-deb -c " + Quoted(deb) + " > contents"), 0);
  const std::string contents = ReadFile("contents");
  for (const char* file : {"./usr/bin/orb21", "./usr/bin/orb21-install", "./usr/bin/orbtool",
                           "./usr/share/orb21/HELP.TXT", "./usr/share/orb21/OBJECTS.TLE",
                           "./usr/share/orb21/SYSTEM.DEF", "./usr/share/man/man1/orb21.1"}) {
    EXPECT_NE(contents.find(file), std::string::npos) << file;
  }
  // The display libraries, loaded when their display starts, are dependencies all the same.
  EXPECT_EQ(Shell("dpkg-deb -f " + Quoted(deb) + " Depends > depends"), 0);
  const std::string depends = ReadFile("depends");
  for (const char* package : {"libsdl2-2.0-0", "libx11-6", "libchafa0", "libpng16-16"}) {
    EXPECT_NE(depends.find(package), std::string::npos) << depends;
  }
  const fs::path root = scratch.Path() / "root";
  for (const char* dir : {"adm/updates", "adm/info", "adm/triggers"}) {
    fs::create_directories(root / dir);
  }
  for (const char* file : {"adm/status", "adm/available"}) testing::WriteBytes(root / file, {});
  // The scratch database knows none of the system's libraries: their dependencies are forced.
  ASSERT_EQ(Shell("dpkg --instdir=" + Quoted(root) + " --admindir=" + Quoted(root / "adm") +
                  " --force-not-root --force-depends --force-script-chrootless --log=/dev/null"
                  " -i " + Quoted(deb) + " > dpkg.log 2>&1"),
            0)
      << ReadFile("dpkg.log");
  EXPECT_EQ(Shell(Quoted(root / "usr/bin/orb21") + " --version > version"), 0);
  EXPECT_EQ(ReadFile("version"), "ORB21 2.1 (ORBITEER 2.1 for Linux)\n");

  // Into the real system only when asked (root, ORB21_TEST_SYSTEM_DPKG=1); removed again.
  const char* allowed = std::getenv("ORB21_TEST_SYSTEM_DPKG");
  if (::geteuid() != 0 || !allowed || std::string(allowed) != "1") return;
  ASSERT_EQ(Shell("dpkg -i " + Quoted(deb) + " > system.log 2>&1"), 0) << ReadFile("system.log");
  EXPECT_EQ(Shell("orb21 --version > system-version"), 0);
  EXPECT_EQ(ReadFile("system-version"), "ORB21 2.1 (ORBITEER 2.1 for Linux)\n");
  EXPECT_EQ(Shell("dpkg -r orb21 > remove.log 2>&1"), 0) << ReadFile("remove.log");
}

}  // namespace
}  // namespace orb
