/*
 * Helpers that lay out text for the screen and the printer. The string functions return new
 * strings and leave their input alone, while the drawing functions work at the cursor and in the
 * colours of the current window. Padding and centring lengthen a short text but never cut a long
 * one, so callers must limit the length themselves.
 */
#include "ui/text_utils.h"

#include <algorithm>

#include "platform/dos/dos_file.h"
#include "ui/ui.h"

namespace orb::ui {

void WriteSpaces(Ui& ui, int count) {
  // A negative count would turn into a huge size in the cast below.
  if (count <= 0) return;
  ui.screen.Write(std::string(static_cast<std::size_t>(count), ' '));
}

void DrawScreenHeading(Ui& ui, std::uint8_t fill, std::string_view title, int width) {
  auto& screen = ui.screen;
  screen.SetTextAttr(fill);
  screen.ClearScreen();
  screen.SetTextAttr(ui.colors.Title());
  screen.GotoXY(1, 1);
  screen.Write(CentreText(title, width));
  screen.GotoXY(1, 2);
  screen.Write(std::string(static_cast<std::size_t>(std::max(width, 0)), '_'));
  screen.SetTextAttr(fill);
}

// Clears from the cursor to the end of its line and then count whole lines below, so a count of 2
// touches three lines.
void ClearLines(Ui& ui, int count) {
  auto& screen = ui.screen;
  screen.ClearToEndOfLine();
  for (int i = 0; i < count; ++i) {
    screen.GotoXY(1, screen.WhereY() + 1);
    screen.ClearToEndOfLine();
  }
}

std::string CentreText(std::string_view s, int width) {
  width = std::min(width, 255);
  const int length = static_cast<int>(s.size());
  if (length > width) return std::string(s);
  // A 5-character text in width 20 gets 7 blanks on both sides, 19 in all, and the odd blank is
  // added on the right below.
  const int pad = std::min((width - length) / 2, 78);
  std::string out(static_cast<std::size_t>(pad), ' ');
  out += s;
  out.append(static_cast<std::size_t>(pad), ' ');
  if (static_cast<int>(out.size()) < width) out.append(width - out.size(), ' ');
  return out;
}

namespace {
std::size_t PadCount(std::string_view s, int width) {
  width = std::min(width, 80);
  const int length = static_cast<int>(s.size());
  if (length >= width) return 0;
  // At most 78 blanks are added, so an empty text padded to 80 comes back 78 long.
  return static_cast<std::size_t>(std::min(width - length, 78));
}
}  // namespace

std::string PadRight(std::string_view s, int width) {
  return std::string(s) + std::string(PadCount(s, width), ' ');
}

std::string PadLeft(std::string_view s, int width) {
  return std::string(PadCount(s, width), ' ') + std::string(s);
}

std::string RemoveBlanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Anything under the name counts, also a file that cannot be read: the caller's open then
// reports why, rather than the file being taken as missing (and replaced with defaults).
bool FileExists(std::string_view name) { return platform::EntryExists(name); }

// error is overwritten by each call, so it must be tested before the next one.
void PrintText(Ui& ui, std::string_view s, bool& error) { error = !ui.platform.printer.Write(s); }

void PrintLine(Ui& ui, std::string_view s, bool& error) {
  std::string line(s);
  line += "\r\n";
  error = !ui.platform.printer.Write(line);
}

}  // namespace orb::ui
