// What the configuration screen scripts share: the keys to each screen, the settings file read
// back, and cells of window 14 (columns 4 to 78, rows 2 to 24 of the screen).
#pragma once

#include <string>

#include "core/record_codec.h"
#include "core/records.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "ui/colors.h"

namespace orb::testing {

// From the main menu into each screen, and from its CONFIGURE menu out of the program.
inline const std::string kToSystem = "\"c\" \"s\" ";
inline const std::string kToPrinter = "\"c\" \"p\" ";
inline const std::string kQuit = " Esc \"q\"";

// SYSTEM.DEF of the working directory as a record (a file too short gives the fresh record).
inline core::SystemDefaults ReadSettingsFile() {
  const ByteString bytes = ReadBytes("SYSTEM.DEF");
  if (bytes.size() < core::kSystemDefaultsBytes) return {};
  return core::DecodeSystemDefaults(bytes.data());
}

// Columns column..column+count-1 of row r inside window 14.
inline std::string InWindow(const Screen& screen, int column, int row, int count) {
  return screen.Cells(column + 3, row + 1, count);
}
inline std::uint8_t AttrInWindow(const Screen& screen, int column, int row) {
  return screen.AttrAt(column + 3, row + 1);
}

// The colours of a first run on a colour display.
inline const ui::ColorSet kColours{};

}  // namespace orb::testing
