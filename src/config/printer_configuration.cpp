/*
 * Lets the user edit the printer control sequences held in core.defaults, as text of decimal byte
 * values. PrinterConfiguration hands Draw and EditFields to RunSettingsScreen, which may call
 * EditFields several times on the same PrinterScreen before saving or restoring. PrinterCodeText
 * builds the text for a field and PrinterCodeBytes turns changed text back into bytes. Edits go
 * straight into core.defaults, so undoing them rests on the copy RunSettingsScreen takes.
 */
#include "config/printer_configuration.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "config/settings_screen.h"
#include "core/core.h"
#include "core/files.h"
#include "core/printer_codes.h"
#include "ui/form.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/windows.h"

namespace orb::config {
namespace {

constexpr int kTitleColumns = 74;
constexpr int kRuleColumns = 75;
constexpr int kCodeColumn = 24;
constexpr int kCodeColumns = 40;  // the field, and what is cleared before a sequence is shown
constexpr int kPromptRow = 22;
constexpr int kKeysRow = 23;
constexpr int kFieldCount = static_cast<int>(core::kPrinterCodeFields.size());
constexpr std::size_t kDigitsKept = 3;

// Field numbers count from 1, so field 1 is table entry 0; a number outside 1..kFieldCount would
// index past the table.
const core::PrinterCodeField& FieldOf(int field) {
  return core::kPrinterCodeFields[static_cast<std::size_t>(field - 1)];
}

ui::Place CodePlace(const core::PrinterCodeField& field) {
  return {kCodeColumn, field.row, kCodeColumns};
}

ui::ScreenText PrinterText() {
  ui::ScreenText text{
      .title = "P R I N T E R   C O N F I G U R A T I O N ",
      .title_columns = kTitleColumns,
      .labels = {{.row = 2, .text = std::string(kRuleColumns, '_'), .tone = ui::Tone::kTitle},
                 {.row = 3, .text = "      FUNCTION       \xB3      CODE  "},
                 {.row = 4, .text = std::string(kRuleColumns, '\xC4')}}};
  for (const core::PrinterCodeField& field : core::kPrinterCodeFields) {
    text.labels.push_back({.row = field.row, .text = std::string(field.label)});
  }
  return text;
}

const ui::Hint kKeysHint{.row = kKeysRow,
                         .text = std::string("PRESS ") + std::string(ui::glyph::kUpDown) +
                                 " PGUP/PGDN TO SELECT PARAMETER,  ESC TO QUIT",
                         .width = kTitleColumns,
                         .tone = ui::Tone::kCurrent};
const ui::Hint kAcceptHint{
    .row = kPromptRow, .text = "PRESS <\xC4\xD9 TO ACCEPT CODE", .width = kRuleColumns};

class PrinterScreen {
 public:
  explicit PrinterScreen(core::Core& core)
      : core_(core), ui_(core.ui), screen_(core.ui.screen), defaults_(core.defaults) {}

  void Draw() {
    ui::DrawScreenText(ui_, PrinterText());
    screen_.SetTextAttr(ui_.colors.Highlight());
    for (const core::PrinterCodeField& field : core::kPrinterCodeFields) {
      // field.code is a pointer to member: the table entry says which string of the defaults
      // belongs to the row.
      ShowCode(field, PrinterCodeText(defaults_.*field.code));
    }
    screen_.SetTextAttr(ui_.colors.Normal());
  }

  // Edits fields one after another, as the keys direct, until ESC (AbortRequested set).
  void EditFields() {
    screen_.SetTextAttr(ui_.colors.Normal());
    ui::ShowHint(ui_, kKeysHint);
    while (!ui_.AbortRequested) EditField();
    ui::ClearRow(ui_, kKeysRow);
  }

 private:
  // Shows a sequence's text on its row; what does not fit the field is not shown.
  void ShowCode(const core::PrinterCodeField& field, std::string_view text) {
    ui::ShowValue(ui_, CodePlace(field), text.substr(0, kCodeColumns));
  }

  // Edits the field numbered field_, then sets field_ from the key that ended the edit.
  void EditField() {
    const core::PrinterCodeField& field = FieldOf(field_);
    std::string& code = defaults_.*field.code;
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.Highlight());
    ui::ClearRow(ui_, kPromptRow);
    ui::ShowHint(ui_, kAcceptHint);
    ui::SetCursorHidden(ui_, false);
    screen_.SetTextAttr(ui_.colors.DataEntry());
    // Twenty three-digit bytes would need 81 characters, so the text may be cut at 40. Once such a
    // cut text is changed, the bytes beyond the cut are lost.
    const std::string shown = PrinterCodeText(code).substr(0, kCodeColumns);
    std::string text = shown;
    ui::CommandCode exit_command = ui::cmd::kNone;
    ui::EditValue(ui_, CodePlace(field), text, ui::CharSetOf("0123456789/"), exit_command);
    screen_.SetTextAttr(ui_.colors.Highlight());
    // ESC returns before code is assigned or field_ moves, so the stored sequence stays and a
    // further round of editing resumes at this field.
    if (ui_.AbortRequested) {
      ShowCode(field, text);
      ui::SetCursorHidden(ui_, true);
      return;
    }
    // A field left as it was shown keeps its bytes, also those of a sequence too long to show
    // whole in the field.
    if (text != shown) code = PrinterCodeBytes(text);
    ShowCode(field, text);  // as typed, not rebuilt from the bytes
    switch (exit_command) {
      case ui::cmd::kPgUp:
        field_ = 1;
        break;
      case ui::cmd::kPgDn:
        field_ = kFieldCount;
        break;
      case ui::cmd::kUp:
        field_ = field_ > 1 ? field_ - 1 : kFieldCount;
        break;
      // field_ is left alone, so the same field is edited again after the help.
      case ui::cmd::kF1:
        core::ShowHelp(core_, help::kTopicPrinterCodes);
        break;
      default:
        field_ = field_ < kFieldCount ? field_ + 1 : 1;
        break;
    }
    ui::SetCursorHidden(ui_, true);
    screen_.SetTextAttr(saved);
    ui::ClearRow(ui_, kPromptRow);
  }

  core::Core& core_;
  ui::Ui& ui_;
  platform::TextScreen& screen_;
  core::SystemDefaults& defaults_;
  int field_ = 1;
};

}  // namespace

std::string PrinterCodeText(std::string_view code) {
  if (code.empty()) return "//";
  std::string text;
  // Without the cast a signed char would print byte 200 as -56.
  for (char c : code) text += "/" + std::to_string(static_cast<unsigned char>(c));
  return text + "/";
}

// "/27/300/" gives bytes 27 and 44, since 300 % 256 is 44, and "/1234/" gives 123. Adjacent
// slashes yield no byte, so "//" comes back as the empty sequence, while "/0/" yields one zero
// byte.
std::string PrinterCodeBytes(std::string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == '/') ++i;
    if (i == text.size()) break;
    // For a last run without a closing slash find gives npos, which min turns into the text's end.
    const std::size_t end = std::min(text.find('/', i), text.size());
    unsigned value = 0;
    for (std::size_t k = i; k < end && k < i + kDigitsKept; ++k) {
      if (text[k] >= '0' && text[k] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[k] - '0');
      }
    }
    // Runs beyond the capacity are still parsed, but their values are dropped.
    if (bytes.size() < core::kPrinterCodeCapacity) bytes.push_back(static_cast<char>(value % 256));
    i = end;
  }
  return bytes;
}

void PrinterConfiguration(core::Core& core) {
  ui::Ui& ui = core.ui;
  // Must come before RunSettingsScreen copies the defaults, so that a cancelled screen goes back
  // to the refreshed values.
  core::RefreshFiles(core, core::kSettingsFile);
  PrinterScreen screen(core);
  RunSettingsScreen(
      core, [&] { screen.Draw(); }, [&] { screen.EditFields(); });
  ui::SetCursorHidden(ui, true);
  ui.AbortRequested = false;
}

}  // namespace orb::config
