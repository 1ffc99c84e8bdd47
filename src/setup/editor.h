// The catalogue editor both set-up screens are built on: a modal run in the set-up window that
// pages through a table, edits one field of the current record at a time, adds a blank record
// (F2), removes one after a confirmation (F3), and on ESC sorts the table and rewrites its file.
// An editor gives only its screen, its fields and how each is shown and stored, its blank
// record, its sort key and its writer.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "ui/form.h"
#include "ui/keys.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::setup {

// One editable field of a record of type Record, at (column, row) of the set-up window.
template <typename Record>
struct Field {
  int column = 1, row = 1;
  int shown_clear = 1;  // blanks written before the value when a record becomes current
  int edit_clear = 1;   // blanks written before and after the value is edited
  int edit_width = 1;   // characters the field editor takes
  // Columns a value may reach when it is longer than the cleared width (0: no more than that).
  // Before a value is written they are blanked in N, as the window was drawn, so that a shorter
  // value leaves nothing of a longer one.
  int extent = 0;
  ui::CharSet accepted;
  int help_topic = 0;
  // The value as shown when the record becomes current.
  std::function<std::string(const Record&, const ui::Ui&)> shown;
  // The text the field editor starts from, also shown once the edit is over.
  std::function<std::string(const Record&, const ui::Ui&)> edited;
  // Stores the edited text into the record, with the field's limits.
  std::function<void(Record&, const std::string& text, const ui::Ui&)> store;
};

template <typename Record>
struct EditorScreen {
  std::string_view title;
  std::vector<ui::Label> labels;      // in N
  std::string_view keys_hint;         // row 22, in H
  std::string_view pages_hint;        // row 23, in H
  int number_column = 1;              // the current record's number on row 3 (3 columns cleared)
  bool number_right_aligned = false;  // in 3 columns, else with no leading blanks
  std::string_view removal_warning;   // the confirmation's two lines
  std::string_view removal_proceed;
  std::vector<Field<Record>> fields;
  std::function<Record()> blank;  // what F2 adds, and what an empty table starts with
  std::function<const std::string&(const Record&)> sort_key;
  std::function<void(core::Core&)> write;  // rewrites the whole file from the table
};

// The number a field's text stands for: blanks before it, a sign, digits with at most one
// decimal point; any other text (empty, "--", "1-2", ".") gives 0.
double FieldNumber(std::string_view text);
// The same for a text of digits only (blanks before them allowed); 0 for any other text and
// for a number beyond the 16 bits the epoch year is stored in.
int FieldInteger(std::string_view text);

// Before an editor opens: reads its catalogue (and the settings) again when another program
// changed them since they were read. False, after saying so in the attention window, when the
// catalogue could not be read to its end: the editor then opens nothing and writes nothing, so
// the file stays as it is. `what` names the records in the message ("SATELLITES").
bool PrepareCatalogue(core::Core& core, core::FileSet catalogue, std::string_view what);

// Asks in the warning window whether the current record goes; false on ESC (AbortRequested is
// cleared again), true on Enter or any command key.
bool ConfirmRemoval(core::Core& core, std::string_view warning, std::string_view proceed);

// The field that follows an edit that ended with exit_command; sets leave_record for the keys
// that ask for another record (PgUp, PgDn, F2, F3). Fields are numbered 1..count.
int NextField(int field, int count, ui::CommandCode exit_command, bool& leave_record);

// Shell sort, ascending by the key's bytes; exchanges whole records. Equal keys are never
// exchanged with each other, so records with equal names all stay in the table.
template <typename Record, typename Key>
void ShellSort(std::vector<Record>& table, Key key) {
  const auto n = static_cast<std::ptrdiff_t>(table.size());
  for (std::ptrdiff_t gap = n / 2; gap > 0; gap /= 2) {
    for (std::ptrdiff_t i = gap; i < n; ++i) {
      for (std::ptrdiff_t j = i - gap; j >= 0; j -= gap) {
        // std::string compares its characters as unsigned bytes.
        if (!(key(table[static_cast<std::size_t>(j + gap)]) <
              key(table[static_cast<std::size_t>(j)]))) {
          break;
        }
        std::swap(table[static_cast<std::size_t>(j)], table[static_cast<std::size_t>(j + gap)]);
      }
    }
  }
}

// Runs an editor over its table until ESC; the table is then sorted and written, the set-up
// window closed, the previous window selected again and AbortRequested false.
template <typename Record>
void RunEditor(core::Core& core, std::vector<Record>& table, const EditorScreen<Record>& screen);

// The parts of a run that do not depend on the record type.
namespace detail {
void DrawEditorScreen(ui::Ui& ui, std::string_view title, const std::vector<ui::Label>& labels,
                      std::string_view keys_hint, std::string_view pages_hint);
void ShowRecordNumber(ui::Ui& ui, int column, bool right_aligned, std::size_t number);
// Blanks extent columns from (column, row) in N, the attribute left as it was; nothing for 0.
void BlankExtent(ui::Ui& ui, int column, int row, int extent);
}  // namespace detail

template <typename Record>
void RunEditor(core::Core& core, std::vector<Record>& table, const EditorScreen<Record>& screen) {
  ui::Ui& ui = core.ui;
  auto& text = ui.screen;
  const int field_count = static_cast<int>(screen.fields.size());
  ui::WindowScope window(ui, ui::window::kSetupScreen);
  detail::DrawEditorScreen(ui, screen.title, screen.labels, screen.keys_hint, screen.pages_hint);
  std::size_t current = 1;  // 1-based, as shown
  int field = 1;
  ui::CommandCode exit_command = ui::cmd::kNone;

  while (!ui.AbortRequested) {
    // The fields of the current record, one at a time, until another record is asked for.
    if (table.empty()) {
      table.push_back(screen.blank());
      current = 1;
    }
    text.SetTextAttr(ui.colors.Highlight());
    detail::ShowRecordNumber(ui, screen.number_column, screen.number_right_aligned, current);
    for (const Field<Record>& f : screen.fields) {
      detail::BlankExtent(ui, f.column, f.row, f.extent);
      ui::ShowValue(ui, {f.column, f.row, f.shown_clear}, f.shown(table[current - 1], ui));
    }
    bool leave_record = false;
    do {
      exit_command = ui::cmd::kNone;
      leave_record = false;
      const Field<Record>& f = screen.fields[static_cast<std::size_t>(field - 1)];
      Record& record = table[current - 1];
      ui::SetCursorHidden(ui, false);
      text.SetTextAttr(ui.colors.DataEntry());
      std::string value = f.edited(record, ui);
      detail::BlankExtent(ui, f.column, f.row, f.extent);
      ui::ShowValue(ui, {f.column, f.row, f.edit_clear}, "");
      ui::EditField(ui, value, f.edit_width, f.accepted, exit_command);
      if (exit_command == ui::cmd::kF1) core::ShowHelp(core, f.help_topic);
      // Every visit but ESC stores the value, so it keeps the precision it is shown with.
      if (!ui.AbortRequested) f.store(record, value, ui);
      detail::BlankExtent(ui, f.column, f.row, f.extent);
      text.SetTextAttr(ui.colors.Highlight());
      ui::ShowValue(ui, {f.column, f.row, f.edit_clear}, f.edited(record, ui));
      ui::SetCursorHidden(ui, true);
      field = NextField(field, field_count, exit_command, leave_record);
    } while (!ui.AbortRequested && !leave_record);

    // The record step: the current field stays as it is.
    const std::size_t count = table.size();
    if (exit_command == ui::cmd::kPgUp) {
      current = current > 1 ? current - 1 : count;
    } else if (exit_command == ui::cmd::kPgDn) {
      current = current < count ? current + 1 : 1;
    } else if (exit_command == ui::cmd::kF2) {
      if (count < core::kMaxTableEntries) {
        table.push_back(screen.blank());
        current = table.size();
      }
    } else if (exit_command == ui::cmd::kF3) {
      if (current >= 1 && count > 0 &&
          ConfirmRemoval(core, screen.removal_warning, screen.removal_proceed)) {
        table.erase(table.begin() + static_cast<std::ptrdiff_t>(current - 1));
        if (current > table.size()) current = table.size();
      }
    }
  }

  ShellSort(table, screen.sort_key);
  screen.write(core);
  ui.AbortRequested = false;
}

}  // namespace orb::setup
