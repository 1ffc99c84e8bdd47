// Reading what the screen shows: a snapshot written by snap=NAME (NAME.txt and NAME.attr) or the
// live text screen, both as one Screen with 1-based columns and rows as on the screen. Texts are
// code page 437 bytes, as the program writes them; SnapLines and Cells read the UTF-8 lines of a
// snapshot as they stand in the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {
class TextScreen;
}

namespace orb::testing {

struct Screen {
  std::vector<std::string> rows;   // 25 rows of 80 code page 437 characters
  std::vector<std::string> attrs;  // 25 rows of 80 attributes, two upper-case hex digits each

  // Row r, or columns column..column+count-1 of it.
  std::string Row(int row) const;
  std::string Cells(int column, int row, int count) const;
  std::uint8_t CharAt(int column, int row) const;
  std::uint8_t AttrAt(int column, int row) const;
  // The attributes of columns column..column+count-1 of row r in hex, "7F7F71...".
  std::string AttrRow(int row, int column = 1, int count = 80) const;
  // Row r converted to UTF-8, as the snapshot file holds it.
  std::string Utf8Row(int row) const;
  // All 25 rows, each ended by a line feed.
  std::string Text() const;

  // Whether the text stands anywhere on the screen, on row r, or from column c of row r.
  bool Shows(std::string_view text) const;
  bool ShowsOnRow(std::string_view text, int row) const;
  bool ShowsAt(std::string_view text, int column, int row) const;
  bool Contains(std::string_view text) const { return Shows(text); }
  // The first row that shows the text, 0 when none does.
  int RowOf(std::string_view text) const;
};

// Reads snapshot NAME from dir (a missing file fails the test and gives a blank screen).
Screen ReadScreen(const std::filesystem::path& dir, const std::string& name);
// The text screen as it stands now.
Screen ScreenOf(const platform::TextScreen& screen);

// An attribute as two upper-case hex digits, as snapshots write it.
std::string AttrHex(std::uint8_t attr);

// The 25 lines of a snapshot NAME.txt (UTF-8, 80 characters each).
std::vector<std::string> SnapLines(const std::filesystem::path& dir, const std::string& name);
// Columns from..from+count-1 (1-based, in characters) of a UTF-8 snapshot line.
std::string Cells(const std::string& line, int from, int count);
// Whether any of the lines holds the text.
bool Shows(const std::vector<std::string>& lines, std::string_view text);

}  // namespace orb::testing
