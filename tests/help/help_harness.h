// Help pages in the file format, and the kit with the start-up windows and the help state over
// a key script, for the help loader and viewer tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
#include "support/core_fixture.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "ui/globals.h"
#include "ui/ui.h"
#include "ui/windows.h"

namespace orb::testing {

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

// A screen written by snap=NAME, with the text area of the help window at hand.
struct Snap : Screen {
  // Row r (1-based) of window 16's text area: screen row r + 4, columns 5 to 50.
  std::string HelpRow(int r) const { return Cells(5, r + 4, 46); }
  // The first text line on show (row 3 of the window), without the two leading blanks and the
  // trailing ones.
  std::string FirstLine() const {
    std::string row = HelpRow(3).substr(2);
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }
};

inline Snap ReadSnap(const std::filesystem::path& dir, const std::string& name) {
  return Snap{ReadScreen(dir, name)};
}

// The kit as the program brings it up, with the start-up windows and a clear screen, over a
// key script.
class HelpHarness : public CoreKit {
 public:
  HelpHarness(const std::string& script, const std::filesystem::path& snap_dir)
      : CoreKit(script, snap_dir) {
    platform.screen.ClearScreen();
  }

  // Text of screen row r (1-based), as it stands now.
  std::string ScreenRow(int r) const { return Row(r); }

  help::HelpState help;
};

// Runs f; true when it ended the run through ProgramExit with the given code.
inline bool EndsRun(const std::function<void()>& f, int exit_code) {
  return EndsProgram(f, exit_code);
}

}  // namespace orb::testing
