// What every reader's fuzz target shares: a scratch directory to hold the input as a file, and
// the text-mode kit and core over a headless display whose keys answer any dialog with ESC.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/startup.h"
#include "fuzz_require.h"
#include "platform/display/headless.h"
#include "platform/platform.h"
#include "ui/globals.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace orb::fuzz {

// Moves into a fresh directory of its own (in memory when /dev/shm is there) once per process;
// the directory, emptied by each input, goes when the process ends.
inline void EnterScratchDirectory() {
  static std::vector<char> path;
  if (!path.empty()) return;
  std::string pattern = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  pattern += "/orb21_fuzz_XXXXXX";
  path.assign(pattern.begin(), pattern.end());
  path.push_back('\0');
  Require(::mkdtemp(path.data()) != nullptr, "scratch directory");
  Require(::chdir(path.data()) == 0, "enter scratch directory");
  std::atexit([] {
    if (::chdir("/") == 0) ::rmdir(path.data());
  });
}

inline void WriteInput(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(name, "wb");
  Require(f != nullptr, "create input file");
  if (size > 0) Require(std::fwrite(data, 1, size, f) == size, "write input file");
  std::fclose(f);
}

inline void Remove(const char* name) { std::remove(name); }

// The kit and core as start-up brings them up, without the memory handler (the fuzzer has its
// own limits).
class Session {
 public:
  Session() {
    std::vector<platform::ScriptToken> tokens;
    std::string error;
    Require(platform::ParseKeyScript("Esc Esc Esc Esc Esc Esc Esc Esc", tokens, error),
            "key script");
    platform.SetDisplay(
        std::make_unique<platform::HeadlessDisplay>(platform.clock, std::move(tokens), "."));
    platform.clock.Simulate(0);
    ui::InitWindows(ui);
    ui::InitGlobals(ui);
    std::set_new_handler(nullptr);
    ui::SetOutOfMemoryUi(nullptr);
    core::DefineStartupWindows(core);
  }

  // Runs a step; a run ended from inside (the keys used up) counts as done.
  template <typename F>
  void Run(F&& f) {
    try {
      f();
    } catch (const platform::ProgramExit&) {
    }
  }

  platform::Platform platform;
  ui::Ui ui{platform};
  core::Core core{ui};
};

}  // namespace orb::fuzz
