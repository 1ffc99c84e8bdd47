// The display libraries are loaded when their display starts: a headless run maps none of them,
// and a library or function that is missing is named in the error.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/shared_library.h"
#include "support/scratch_dir.h"

namespace orb::platform {
namespace {

namespace fs = std::filesystem;

// Forks and runs the real program, then searches its memory map for library names while the key
// script holds it still, so anything loaded at startup shows up.
TEST(DisplayLibraries, AHeadlessRunMapsNoDisplayLibrary) {
  testing::ScratchDir dir("display_libraries_headless");
  const std::string snaps = dir.Path().string();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(ORB21_PROGRAM, "orb21", "--display=headless", "--keys-text=snap=ready await=go",
          ("--snap-dir=" + snaps).c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the child from running the parent's exit handlers,
    // and 127 fails the check for status 3 below.
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // At the main menu, standing still until "go" appears.
  const auto start = std::chrono::steady_clock::now();
  while (!fs::exists(dir.Path() / "ready.txt") &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The maps must be read before "go" is written, because they are gone once the process exits.
  std::ifstream maps_file("/proc/" + std::to_string(pid) + "/maps");
  std::stringstream maps;
  maps << maps_file.rdbuf();
  std::ofstream(dir.Path() / "go").put('\n');
  int status = 0;
  waitpid(pid, &status, 0);
  // Checked only after waitpid, so a timeout in the loop above still releases and reaps the child
  // before the test fails.
  ASSERT_TRUE(fs::exists(dir.Path() / "ready.txt"));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the script used up";
  // Without this, an empty or unreadable maps file would let every search below pass.
  ASSERT_NE(maps.str().find("libc.so"), std::string::npos) << "the maps were read";
  for (const char* library : {"libSDL2", "libX11", "libchafa", "libglib", "libgps", "libdbus"}) {
    EXPECT_EQ(maps.str().find(library), std::string::npos) << library;
  }
}

TEST(DisplayLibraries, WhatIsMissingIsNamed) {
  struct Case {
    const char* soname;
    const char* function;
    const char* named;
  } cases[] = {
      {"libnot-a-display-library.so.0", "SDL_Init", "cannot load libnot-a-display-library.so.0"},
      {"libc.so.6", "orb21_not_a_function", "libc.so.6 has no orb21_not_a_function"},
  };
  for (const Case& c : cases) {
    void* table[2] = {};
    // getpid exists in libc, so in the second case only the second name can fail, and the error
    // must name that one.
    const char* names[2] = {"getpid", c.function};
    std::string error;
    EXPECT_FALSE(LoadSharedLibrary(c.soname, names, table, 2, error)) << c.soname;
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
  }
  void* table[2] = {};
  const char* names[2] = {"getpid", "getppid"};
  std::string error;
  ASSERT_TRUE(LoadSharedLibrary("libc.so.6", names, table, 2, error)) << error;
  using Getpid = pid_t (*)();
  Getpid loaded = nullptr;
  // Copies the bytes because the table holds void*, which static_cast cannot turn into a function
  // pointer.
  std::memcpy(&loaded, &table[0], sizeof loaded);
  EXPECT_EQ(loaded(), getpid());
}

}  // namespace
}  // namespace orb::platform
