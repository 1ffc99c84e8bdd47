// A platform with a headless display fed by a key script, and the text-mode kit over it, for
// tests that drive one screen or routine without the whole program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/display/headless.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "ui/colors.h"
#include "ui/globals.h"
#include "ui/ui.h"

namespace orb::testing {

class UiHarness {
 public:
  explicit UiHarness(const std::string& script = "");
  // Snapshots of the script go to snap_dir.
  UiHarness(const std::string& script, const std::filesystem::path& snap_dir);
  ~UiHarness();
  UiHarness(const UiHarness&) = delete;
  UiHarness& operator=(const UiHarness&) = delete;

  // Replaces the keys still to come.
  void SetScript(const std::string& script);
  // The window manager and the start-up values, as the program entry brings them up.
  void Start();
  // Whether every key of the script has been read.
  bool ScriptUsedUp();

  // Text of screen row r (1-based), columns from..to inclusive.
  std::string Row(int r, int from = 1, int to = 80) const;
  // The screen as it stands now, and shortcuts into it (1-based columns and rows).
  Screen Live() const { return ScreenOf(platform.screen); }
  bool Shows(std::string_view text) const { return Live().Shows(text); }
  std::string Cells(int column, int row, int count) const {
    return Live().Cells(column, row, count);
  }
  std::uint8_t AttrAt(int column, int row) const { return platform.screen.AttrAt(column, row); }
  // The colour category of cell (column, row) in the current colour set (see ColorCategory).
  std::string CategoryAt(int column, int row) const;

  std::string snap_dir = ::testing::TempDir();
  platform::Platform platform;
  ui::Ui ui{platform};
};

// The name of the category of the colour set an attribute belongs to: "normal", "highlight",
// "data", "title", "error", "shadow" or "screen" (normal text on the screen background); the
// attribute in hex when it is none of them. Where two categories share an attribute the first
// in that order is named.
std::string ColorCategory(const ui::ColorSet& colors, std::uint8_t attr);
// The category of cell (column, row) of a screen.
std::string CategoryAt(const ui::ColorSet& colors, const Screen& screen, int column, int row);

// Runs f; true when it ended the run through ProgramExit with the given code.
bool EndsProgram(const std::function<void()>& f, int exit_code);

}  // namespace orb::testing
