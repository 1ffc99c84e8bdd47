/*
 * Supplies the parts of the catalogue editor that do not depend on the record type, called by the
 * RunEditor template and by the editors built on it. PrepareCatalogue runs first and decides
 * whether an editor may open at all. During the run the drawing helpers fill the window, NextField
 * picks the next field after each edit, and FieldNumber and FieldInteger turn typed text into
 * values. AbortRequested is the shared ESC flag that ends the run, so the functions that open a
 * window of their own clear it before returning.
 */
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
  // Counting digits apart from the position rejects "-" and ".", while "5." and ".5" pass. "1-2"
  // gives 1, which FieldNumber refuses because it is not the whole text.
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
  // The sign is taken off by hand because std::from_chars does not accept a leading plus.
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
    // Tested after each digit, so value never exceeds 655359 and cannot overflow however long the
    // text is: "65535" passes, "65536" gives 0.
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
  // Left set, the flag would end the next editor's loop before its first field.
  core.ui.AbortRequested = false;
  return false;
}

bool ConfirmRemoval(core::Core& core, std::string_view warning, std::string_view proceed) {
  ui::Ui& ui = core.ui;
  {
    ui::WindowScope window(ui, ui::window::kWarning);
    auto centred = [](std::string_view line) {
      std::string s = ui::CentreText(line, kRemovalColumns);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      return s;
    };
    ui::DrawLabels(ui,
                   {{.row = 2, .text = centred(warning)}, {.row = 3, .text = centred(proceed)}});
    ui::CommandCode command = ui::cmd::kNone;
    ui::ReadCommandKey(ui, command);
  }
  // Only the flag decides; the command read above is ignored. It is cleared because RunEditor
  // would otherwise take the ESC as its own and close the editor instead of just keeping the
  // record.
  if (ui.AbortRequested) {
    ui.AbortRequested = false;
    return false;
  }
  return true;
}

// Wraps at both ends: with 13 fields, Up from 1 gives 13 and Down from 13 gives 1. leave_record is
// only ever set here, so the caller resets it before each edit.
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
      // The same number is returned so that the next record opens on the field just left.
      return field;
    default:  // Down, Enter, no command, the other function keys, Ctrl+Left/Right
      return field < count ? field + 1 : 1;
  }
}

namespace detail {

void DrawEditorScreen(ui::Ui& ui, std::string_view title, const std::vector<ui::Label>& labels,
                      std::string_view keys_hint, std::string_view pages_hint) {
  ui::DrawScreenText(ui, {.title = title, .title_columns = kWidth, .labels = labels});
  ui.screen.SetTextAttr(ui.colors.Highlight());
  ui::ShowHint(ui, {.row = 22, .text = std::string(keys_hint), .width = kWidth});
  ui::ShowHint(ui, {.row = 23, .text = std::string(pages_hint), .width = kWidth});
}

void ShowRecordNumber(ui::Ui& ui, int column, bool right_aligned, std::size_t number) {
  const int n = static_cast<int>(number);
  ui::ShowValue(ui, {column, 3, 3}, right_aligned ? ui::Width(n, 3) : std::to_string(n));
}

void BlankExtent(ui::Ui& ui, int column, int row, int extent) {
  if (extent <= 0) return;
  // RunEditor blanks between choosing an attribute and writing the value, so the value would come
  // out in N if this were not restored.
  const std::uint8_t attr = ui.screen.TextAttr();
  ui.screen.SetTextAttr(ui.colors.Normal());
  ui::ShowValue(ui, {column, row, extent}, "");
  ui.screen.SetTextAttr(attr);
}

}  // namespace detail
}  // namespace orb::setup
