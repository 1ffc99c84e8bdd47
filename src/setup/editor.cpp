#include "setup/editor.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "ui/attention.h"
#include "ui/format.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::setup {
namespace {

constexpr int kWidth = 36;
// The confirmation's lines are centred in 55 columns from the first column of the warning
// window, whose text area is one column narrower: the blanks after the text are left off.
constexpr int kRemovalColumns = 55;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the number at the start of text (a sign, digits with at most one point, at
// least one digit), or 0 when none stands there.
std::size_t NumberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  return digits > 0 ? i : 0;
}

std::string_view SkipLeadingBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

double FieldNumber(std::string_view text) {
  text = SkipLeadingBlanks(text);
  const std::size_t length = NumberLength(text);
  if (length == 0 || length != text.size()) return 0.0;
  const bool negative = text.front() == '-';
  if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return 0.0;
  return negative ? -value : value;
}

int FieldInteger(std::string_view text) {
  text = SkipLeadingBlanks(text);
  if (text.empty()) return 0;
  long value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return 0;
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::uint16_t>::max()) return 0;
  }
  return static_cast<int>(value);
}

bool PrepareCatalogue(core::Core& core, core::FileSet catalogue, std::string_view what) {
  core::RefreshFiles(core, catalogue | core::kSettingsFile);
  const core::LoadedFile& loaded =
      catalogue == core::kObjectFile ? core.loaded.objects : core.loaded.observers;
  if (loaded.whole) return true;
  ui::ShowAttention(core.ui, {"SORRY...CANNOT EDIT THE " + std::string(what) + "!",
                              "THIS IS BECAUSE THIS FILE COULDN'T BE READ TO ITS END:", loaded.path,
                              "", "It is left as it is, so that nothing in it is lost.", "",
                              "PRESS RETURN TO GO BACK..."});
  core.ui.AbortRequested = false;
  return false;
}

bool ConfirmRemoval(core::Core& core, std::string_view warning, std::string_view proceed) {
  ui::Ui& ui = core.ui;
  const int previous_window = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kWarning);
  auto centred = [](std::string_view line) {
    std::string s = ui::CentreText(line, kRemovalColumns);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  };
  ui.screen.GotoXY(1, 2);
  ui.screen.Write(centred(warning));
  ui.screen.GotoXY(1, 3);
  ui.screen.Write(centred(proceed));
  ui::CommandCode command = ui::cmd::kNone;
  ui::ReadCommandKey(ui, command);
  ui::CloseWindowPair(ui, ui::window::kWarning);
  ui::SelectWindow(ui, previous_window);
  if (ui.AbortRequested) {
    ui.AbortRequested = false;
    return false;
  }
  return true;
}

int NextField(int field, int count, ui::CommandCode exit_command, bool& leave_record) {
  switch (exit_command) {
    case ui::cmd::kUp:
      return field > 1 ? field - 1 : count;
    case ui::cmd::kF1:
      return field;  // the help has been shown; the same field again
    case ui::cmd::kF2:
    case ui::cmd::kF3:
    case ui::cmd::kPgUp:
    case ui::cmd::kPgDn:
      leave_record = true;
      return field;
    default:  // Down, Enter, no command, the other function keys, Ctrl+Left/Right
      return field < count ? field + 1 : 1;
  }
}

namespace {

void WriteHint(ui::Ui& ui, int row, std::string_view hint) {
  auto& screen = ui.screen;
  const int overflow = static_cast<int>(hint.size()) - kWidth;
  if (overflow <= 0) {
    screen.GotoXY(1, row);
    screen.Write(ui::CentreText(hint, kWidth));
    return;
  }
  // Wider than the window (the observers' 38 characters in 36 columns): kept whole on its row,
  // ending at the window's right edge and reaching left over the shadow beside the window,
  // whose saved screen puts back what lay there when the pair closes. Written into the window
  // it would wrap, and the next row's hint would cut it off.
  const platform::TextRect window = screen.WindowRect();
  const int column = std::max(1, window.left - overflow);
  const int screen_row = window.top + row - 1;
  for (std::size_t i = 0; i < hint.size() && column + static_cast<int>(i) <= window.right; ++i) {
    screen.PutCell(column + static_cast<int>(i), screen_row, static_cast<std::uint8_t>(hint[i]),
                   screen.TextAttr());
  }
}

}  // namespace

namespace detail {

void DrawEditorScreen(ui::Ui& ui, std::string_view title, const std::vector<Label>& labels,
                      std::string_view keys_hint, std::string_view pages_hint) {
  auto& screen = ui.screen;
  ui::DrawScreenHeading(ui, ui.colors.Normal(), title, kWidth);
  for (const Label& label : labels) {
    screen.GotoXY(label.column, label.row);
    screen.Write(label.text);
  }
  screen.SetTextAttr(ui.colors.Highlight());
  WriteHint(ui, 22, keys_hint);
  WriteHint(ui, 23, pages_hint);
}


void ShowRecordNumber(ui::Ui& ui, int column, bool right_aligned, std::size_t number) {
  const int n = static_cast<int>(number);
  ShowValue(ui, column, 3, 3, right_aligned ? ui::Width(n, 3) : std::to_string(n));
}

void ShowValue(ui::Ui& ui, int column, int row, int width, std::string_view text) {
  ui.screen.GotoXY(column, row);
  ui::WriteSpaces(ui, width);
  ui.screen.GotoXY(column, row);
  ui.screen.Write(text);
}

int OpenEditorWindow(ui::Ui& ui) {
  const int previous_window = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kSetupScreen);
  return previous_window;
}

void CloseEditorWindow(ui::Ui& ui, int previous_window) {
  ui::CloseWindowPair(ui, ui::window::kSetupScreen);
  ui::SelectWindow(ui, previous_window);
}

}  // namespace detail
}  // namespace orb::setup
