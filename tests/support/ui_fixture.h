// A platform with a headless display fed by a key script, and the text-mode kit over it, for
// tests that drive one screen or routine without the whole program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/headless.h"
#include "platform/platform.h"
#include "ui/globals.h"
#include "ui/ui.h"

namespace orb::testing {

class UiHarness {
 public:
  explicit UiHarness(const std::string& script = "") { SetScript(script); }
  ~UiHarness() {
    std::set_new_handler(nullptr);
    ui::SetOutOfMemoryUi(nullptr);
  }

  // Replaces the keys still to come.
  void SetScript(const std::string& script) {
    std::vector<platform::ScriptToken> tokens;
    std::string error;
    EXPECT_TRUE(platform::ParseKeyScript(script, tokens, error)) << error;
    platform.keys.Clear();
    platform.clock.Simulate(0);
    platform.SetDisplay(std::make_unique<platform::HeadlessDisplay>(
        platform.screen, platform.clock, std::move(tokens), snap_dir));
  }

  // The window manager and the start-up values, as the program entry brings them up.
  void Start() {
    ui::InitWindows(ui);
    ui::InitGlobals(ui);
  }

  // Text of screen row r (1-based), columns from..to inclusive.
  std::string Row(int r, int from = 1, int to = 80) const {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(platform.screen.CharAt(c, r)));
    return s;
  }

  std::string snap_dir = ::testing::TempDir();
  platform::Platform platform;
  ui::Ui ui{platform};
};

// Runs f; true when it ended the run through ProgramExit with the given code.
template <typename F>
bool EndsProgram(F&& f, int exit_code) {
  try {
    f();
  } catch (const platform::ProgramExit& end) {
    return end.exit_code == exit_code;
  }
  return false;
}

}  // namespace orb::testing
