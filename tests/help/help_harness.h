// A scratch working directory, and the text-mode kit with the start-up windows over a headless
// display fed by a key script, for the help loader and viewer tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/startup.h"
#include "help/help.h"
#include "platform/display/cp437.h"
#include "platform/display/headless.h"
#include "platform/platform.h"
#include "ui/globals.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace orb::testing {

// A fresh directory that is the working directory for the life of the object.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("orb21-help-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  void WriteFile(const std::string& name, const std::string& content) const {
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// One help page in the file format: three number lines, then the text lines as given.
inline std::string Page(int topic, int previous, int next, const std::vector<std::string>& lines,
                        const char* eol = "\n") {
  std::string out =
      std::to_string(topic) + eol + std::to_string(previous) + eol + std::to_string(next) + eol;
  for (const std::string& line : lines) out += line + eol;
  return out;
}

// A full page of 15 text lines, the first one given, the rest "<topic> line <n>".
inline std::string FullPage(int topic, int previous, int next, const std::string& first) {
  std::vector<std::string> lines{first};
  for (int i = 2; i <= help::kHelpTextLines; ++i) {
    lines.push_back(std::to_string(topic) + " line " + std::to_string(i));
  }
  return Page(topic, previous, next, lines);
}

// A screen written by snap=NAME, as code page 437 rows of 80 characters.
struct Snap {
  std::vector<std::string> rows;
  std::vector<std::string> attrs;

  // Row r (1-based) of window 16's text area: screen row r + 4, columns 5 to 50.
  std::string HelpRow(int r) const {
    return rows.at(static_cast<std::size_t>(r + 3)).substr(4, 46);
  }
  bool Contains(const std::string& text) const {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

inline Snap ReadSnap(const std::filesystem::path& dir, const std::string& name) {
  Snap snap;
  std::ifstream text(dir / (name + ".txt"), std::ios::binary);
  std::ifstream attrs(dir / (name + ".attr"), std::ios::binary);
  EXPECT_TRUE(text.good()) << "no snap " << name;
  for (std::string line; std::getline(text, line);) {
    snap.rows.push_back(platform::Utf8ToCp437(line));
  }
  for (std::string line; std::getline(attrs, line);) snap.attrs.push_back(line);
  snap.rows.resize(25, std::string(80, ' '));
  snap.attrs.resize(25);
  return snap;
}

// The kit as the program brings it up, with the start-up windows, over a key script.
class HelpHarness {
 public:
  HelpHarness(const std::string& script, const std::filesystem::path& snap_dir) {
    std::vector<platform::ScriptToken> tokens;
    std::string error;
    EXPECT_TRUE(platform::ParseKeyScript(script, tokens, error)) << error;
    platform.clock.Simulate(0);
    platform.SetDisplay(std::make_unique<platform::HeadlessDisplay>(
        platform.screen, platform.clock, std::move(tokens), snap_dir.string()));
    ui::InitWindows(ui);
    ui::InitGlobals(ui);
    core::DefineStartupWindows(core);
    platform.screen.ClearScreen();
  }
  ~HelpHarness() {
    std::set_new_handler(nullptr);
    ui::SetOutOfMemoryUi(nullptr);
  }
  HelpHarness(const HelpHarness&) = delete;
  HelpHarness& operator=(const HelpHarness&) = delete;

  bool ScriptUsedUp() {
    auto* display = dynamic_cast<platform::HeadlessDisplay*>(platform.GetDisplay());
    return display != nullptr && display->ScriptUsedUp();
  }

  // Text of screen row r (1-based), as it stands now.
  std::string ScreenRow(int r) const {
    std::string s;
    for (int c = 1; c <= 80; ++c) s.push_back(static_cast<char>(platform.screen.CharAt(c, r)));
    return s;
  }

  platform::Platform platform;
  ui::Ui ui{platform};
  core::Core core{ui};
  help::HelpState help;
};

// Runs f; true when it ended the run through ProgramExit with the given code.
template <typename F>
bool EndsRun(F&& f, int exit_code) {
  try {
    f();
  } catch (const platform::ProgramExit& end) {
    return end.exit_code == exit_code;
  }
  return false;
}

}  // namespace orb::testing
