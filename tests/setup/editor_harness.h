// Runs ORB21 into one of the set-up editors and reads back its screen and its file.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "support/program_run.h"
#include "support/records.h"

namespace orb::testing {

// SETUP > OBSERVERS and SETUP > SATELLITES from the main menu.
inline const std::string kObserverEditor = "\"s\" \"o\" ";
inline const std::string kSatelliteEditor = "\"s\" \"s\" ";
// ESC out of the editor (which saves), out of the SETUP menu, then QUIT: exit code 0.
inline const std::string kLeaveAndQuit = " Esc Esc \"q\"";

// The value at (column, row) of the set-up window (screen columns 40 to 75), width columns,
// trailing blanks left off.
inline std::string ValueAt(const std::vector<std::string>& lines, int column, int row, int width) {
  std::string s = Cells(lines.at(static_cast<std::size_t>(row - 1)), 39 + column, width);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A stored value as the screen computed it, to the last few digits of a double.
inline void ExpectStored(double actual, double expected) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected)));
}

inline core::ObserverTable SavedObservers(const std::string& path = "OBSERVER.DAT") {
  core::ObserverTable table;
  std::string error;
  EXPECT_TRUE(core::LoadObserverTable(path, table, error)) << error;
  return table;
}

inline core::ObjectTable SavedObjects(const std::string& path = "OBJECTS.DAT") {
  core::ObjectTable table;
  std::string error;
  EXPECT_TRUE(core::LoadObjectTable(path, table, error)) << error;
  return table;
}

// SYSTEM.DEF with the English measures (feet).
inline void UseEnglishMeasures() {
  core::SystemDefaults english = core::FactorySystemDefaults();
  english.metric = 0;
  WriteSettings(english);
}

// What `orbtool ARGS` prints on both outputs, and its exit code.
inline std::string Orbtool(const std::string& args, int& code) {
  const std::string command =
      std::string("'") + ORB21_TEST_BINARY_DIR + "/tools/orbtool/orbtool' " + args + " 2>&1";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    code = -1;
    return out;
  }
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  code = pclose(pipe);
  return out;
}

// What `orbtool list KIND PATH` prints, and its exit code.
inline std::string OrbtoolList(const std::string& kind, const std::string& path, int& code) {
  return Orbtool("list " + kind + " " + path, code);
}

}  // namespace orb::testing
