#include "config/printer_configuration.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "config/system_configuration.h"
#include "core/core.h"
#include "core/files.h"
#include "core/printer_codes.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::config {
namespace {

constexpr std::string_view kTitle = "P R I N T E R   C O N F I G U R A T I O N ";
constexpr int kTitleColumns = 74;
constexpr int kRuleColumns = 75;
constexpr int kCodeColumn = 24;
constexpr int kCodeColumns = 40;  // the field, and what is cleared before a sequence is shown
constexpr int kPromptRow = 22;
constexpr int kKeysRow = 23;
constexpr int kFieldCount = static_cast<int>(core::kPrinterCodeFields.size());
constexpr std::size_t kDigitsKept = 3;

const core::PrinterCodeField& FieldOf(int field) {
  return core::kPrinterCodeFields[static_cast<std::size_t>(field - 1)];
}

class PrinterScreen {
 public:
  explicit PrinterScreen(core::Core& core)
      : core_(core), ui_(core.ui), screen_(core.ui.screen), defaults_(core.defaults) {}

  void Draw() {
    ui::DrawScreenHeading(ui_, ui_.colors.Normal(), kTitle, kTitleColumns);
    screen_.SetTextAttr(ui_.colors.Title());
    screen_.GotoXY(1, 2);
    screen_.Write(std::string(kRuleColumns, '_'));
    screen_.SetTextAttr(ui_.colors.Normal());
    screen_.GotoXY(1, 3);
    screen_.Write("      FUNCTION       \xB3      CODE  ");
    screen_.GotoXY(1, 4);
    screen_.Write(std::string(kRuleColumns, '\xC4'));
    for (const core::PrinterCodeField& field : core::kPrinterCodeFields) {
      screen_.GotoXY(1, field.row);
      screen_.Write(field.label);
    }
    screen_.SetTextAttr(ui_.colors.Highlight());
    for (const core::PrinterCodeField& field : core::kPrinterCodeFields) {
      ShowCode(field.row, PrinterCodeText(defaults_.*field.code));
    }
    screen_.SetTextAttr(ui_.colors.Normal());
  }

  // Edits fields one after another, as the keys direct, until ESC (AbortRequested set).
  void EditFields() {
    screen_.SetTextAttr(ui_.colors.Normal());
    screen_.GotoXY(1, kKeysRow);
    screen_.Write(ui::CentreText(std::string("PRESS ") + std::string(ui::glyph::kUpDown) +
                                     " PGUP/PGDN TO SELECT PARAMETER,  ESC TO QUIT",
                                 kTitleColumns));
    while (!ui_.AbortRequested) EditField();
  }

 private:
  // Shows a sequence's text on its row; what does not fit the field is not shown.
  void ShowCode(int row, std::string_view text) {
    screen_.GotoXY(kCodeColumn, row);
    ui::WriteSpaces(ui_, kCodeColumns);
    screen_.GotoXY(kCodeColumn, row);
    screen_.Write(text.substr(0, kCodeColumns));
  }

  void ClearPrompt() {
    screen_.GotoXY(1, kPromptRow);
    screen_.ClearToEndOfLine();
  }

  void EditField() {
    const core::PrinterCodeField& field = FieldOf(field_);
    std::string& code = defaults_.*field.code;
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.Highlight());
    ClearPrompt();
    screen_.GotoXY(1, kPromptRow);
    screen_.Write(ui::CentreText("PRESS <\xC4\xD9 TO ACCEPT CODE", kRuleColumns));
    ui::SetCursorHidden(ui_, false);
    screen_.SetTextAttr(ui_.colors.DataEntry());
    const std::string shown = PrinterCodeText(code).substr(0, kCodeColumns);
    std::string text = shown;
    ShowCode(field.row, text);
    screen_.GotoXY(kCodeColumn, field.row);
    ui::CommandCode exit_command = ui::cmd::kNone;
    ui::EditField(ui_, text, kCodeColumns, ui::CharSetOf("0123456789/"), exit_command);
    screen_.SetTextAttr(ui_.colors.Highlight());
    if (ui_.AbortRequested) {
      ShowCode(field.row, text);
      ui::SetCursorHidden(ui_, true);
      return;
    }
    // A field left as it was shown keeps its bytes, also those of a sequence too long to show
    // whole in the field.
    if (text != shown) code = PrinterCodeBytes(text);
    ShowCode(field.row, text);  // as typed, not rebuilt from the bytes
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
      case ui::cmd::kF1:
        core::ShowHelp(core_, help::kTopicPrinterCodes);
        break;
      default:
        field_ = field_ < kFieldCount ? field_ + 1 : 1;
        break;
    }
    ui::SetCursorHidden(ui_, true);
    screen_.SetTextAttr(saved);
    ClearPrompt();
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
  for (char c : code) text += "/" + std::to_string(static_cast<unsigned char>(c));
  return text + "/";
}

std::string PrinterCodeBytes(std::string_view text) {
  std::string bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == '/') ++i;
    if (i == text.size()) break;
    const std::size_t end = std::min(text.find('/', i), text.size());
    unsigned value = 0;
    for (std::size_t k = i; k < end && k < i + kDigitsKept; ++k) {
      if (text[k] >= '0' && text[k] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[k] - '0');
      }
    }
    if (bytes.size() < core::kPrinterCodeCapacity) bytes.push_back(static_cast<char>(value % 256));
    i = end;
  }
  return bytes;
}

void PrinterConfiguration(core::Core& core) {
  ui::Ui& ui = core.ui;
  core::RefreshFiles(core, core::kSettingsFile);
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kConfiguration);
  PrinterScreen screen(core);
  screen.Draw();
  bool finished = false;
  ui.AbortRequested = false;
  const core::SystemDefaults at_entry = core.defaults;
  while (!finished) {
    screen.EditFields();
    ui.AbortRequested = false;
    ui.screen.GotoXY(1, kKeysRow);
    ui.screen.ClearToEndOfLine();
    const bool accepted = ConfirmChanges(core);
    finished = accepted || ui.AbortRequested;
  }
  CloseAndKeepChanges(core, remembered, at_entry);
  ui::SetCursorHidden(ui, true);
  ui.AbortRequested = false;
}

}  // namespace orb::config
