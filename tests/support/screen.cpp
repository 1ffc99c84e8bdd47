/*
 * Brings a snapshot on disk or a live text screen into one form: rows of CP437 bytes, one a cell,
 * and attribute rows of two hex digits a cell. Lookups count columns and rows from 1 and answer
 * positions off the grid with blanks, an empty string or 0. SnapLines and the free Cells and Shows
 * work on the file's UTF-8 lines instead, where one cell can take several bytes.
 */
#include "support/screen.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/display/cp437.h"
#include "platform/text/text_screen.h"
#include "support/scratch_dir.h"

namespace orb::testing {

namespace {

constexpr int kColumns = platform::kTextColumns;
constexpr int kRows = platform::kTextRows;

bool Inside(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

}  // namespace

std::string Screen::Row(int row) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return std::string(kColumns, ' ');
  return rows[static_cast<std::size_t>(row - 1)];
}

std::string Screen::Cells(int column, int row, int count) const {
  const std::string line = Row(row);
  if (column < 1 || count <= 0 || column > static_cast<int>(line.size())) return {};
  // substr stops at the end of the row, so the result can be shorter than count.
  return line.substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
}

std::uint8_t Screen::CharAt(int column, int row) const {
  if (!Inside(column, row)) return 0;
  return static_cast<std::uint8_t>(Row(row)[static_cast<std::size_t>(column - 1)]);
}

std::uint8_t Screen::AttrAt(int column, int row) const {
  if (!Inside(column, row) || row > static_cast<int>(attrs.size())) return 0;
  const std::string& line = attrs[static_cast<std::size_t>(row - 1)];
  // Two digits a cell: column 1 starts at index 0, column 3 at index 4.
  const std::size_t at = static_cast<std::size_t>(column - 1) * 2;
  if (at + 2 > line.size()) return 0;
  return static_cast<std::uint8_t>(std::strtoul(line.substr(at, 2).c_str(), nullptr, 16));
}

std::string Screen::AttrRow(int row, int column, int count) const {
  std::string out;
  for (int c = column; c < column + count && c <= kColumns; ++c) out += AttrHex(AttrAt(c, row));
  return out;
}

std::string Screen::Utf8Row(int row) const { return platform::Cp437ToUtf8(Row(row)); }

std::string Screen::Text() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) out += Row(r) + "\n";
  return out;
}

bool Screen::Shows(std::string_view text) const { return RowOf(text) != 0; }

bool Screen::ShowsOnRow(std::string_view text, int row) const {
  return Row(row).find(text) != std::string::npos;
}

// Text that would run past the row's end does not match, since Cells returns fewer characters. An
// empty text matches at any position.
bool Screen::ShowsAt(std::string_view text, int column, int row) const {
  return Cells(column, row, static_cast<int>(text.size())) == text;
}

// Searches one row at a time, so text wrapped over two rows is not found. Rows start at 1, which
// leaves 0 free to mean "not found"; Shows relies on that.
int Screen::RowOf(std::string_view text) const {
  for (int r = 1; r <= kRows; ++r) {
    if (ShowsOnRow(text, r)) return r;
  }
  return 0;
}

Screen ReadScreen(const std::filesystem::path& dir, const std::string& name) {
  Screen screen;
  std::ifstream text(dir / (name + ".txt"), std::ios::binary);
  std::ifstream attrs(dir / (name + ".attr"), std::ios::binary);
  // Not fatal: after a missing snapshot the test goes on with a blank screen.
  EXPECT_TRUE(text.good()) << "no snap " << name;
  for (std::string line; std::getline(text, line);) {
    // Back to one byte a cell, so that a column number can index the row directly.
    screen.rows.push_back(platform::Utf8ToCp437(line));
  }
  for (std::string line; std::getline(attrs, line);) screen.attrs.push_back(line);
  // Brings both lists to exactly kRows. Added attribute rows are empty, and AttrAt reads those as
  // 0.
  screen.rows.resize(kRows, std::string(kColumns, ' '));
  screen.attrs.resize(kRows);
  return screen;
}

Screen ScreenOf(const platform::TextScreen& text_screen) {
  Screen screen;
  for (int r = 1; r <= kRows; ++r) {
    std::string row;
    std::string attrs;
    for (int c = 1; c <= kColumns; ++c) {
      row.push_back(static_cast<char>(text_screen.CharAt(c, r)));
      attrs += AttrHex(text_screen.AttrAt(c, r));
    }
    screen.rows.push_back(std::move(row));
    screen.attrs.push_back(std::move(attrs));
  }
  return screen;
}

std::string AttrHex(std::uint8_t attr) {
  // Two digits and the terminator; a byte never needs more than FF.
  char hex[3];
  std::snprintf(hex, sizeof hex, "%02X", attr);
  return hex;
}

std::vector<std::string> SnapLines(const std::filesystem::path& dir, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(dir / (name + ".txt")));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Cells(const std::string& line, int from, int count) {
  std::string out;
  int column = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx and do not start a new column, so they stay
    // with their character. In "a─b", with from 2 and count 1, the three bytes E2 94 80 all fall
    // in column 2 and are returned whole.
    const bool starts = (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
    if (starts) ++column;
    if (column >= from && column < from + count) out.push_back(line[i]);
  }
  return out;
}

bool Shows(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace orb::testing
