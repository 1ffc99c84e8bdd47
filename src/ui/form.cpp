/*
 * Draws the fixed text of entry screens and runs their input: single fields, list choosers and the
 * closing yes or no question. RunChoice shows its hints, lets RunListChooser loop over the keys,
 * then redraws the chosen value highlighted and clears a row. The choosers know nothing of the
 * data: they act through the callbacks they are given. ESC is reported through ui.AbortRequested,
 * so callers must look at it as well as at the returned command.
 */
#include "ui/form.h"

#include <algorithm>

#include "ui/text_utils.h"
#include "ui/ui.h"

namespace orb::ui {
namespace {

constexpr int kQuestionRow = 22;
constexpr std::string_view kQuestion =
    "IS EVERYTHING CORRECT (Y/N)? (<\xC4\xD9 = Y   ESC = IGNORE CHANGES) ";

// Tones other than title and highlight keep the attribute passed in.
std::uint8_t ToneAttr(const Ui& ui, Tone tone, std::uint8_t current) {
  switch (tone) {
    case Tone::kTitle:
      return ui.colors.Title();
    case Tone::kHighlight:
      return ui.colors.Highlight();
    default:
      return current;
  }
}

// As ReadCommandKey, and a typed character comes back too (with the command left as it was).
void ReadChooserKey(Ui& ui, CommandCode& command, char& character) {
  const std::uint8_t key = ui.platform.ReadKey();
  if (key == key::kExtended) {
    // An extended key arrives as two reads. The second must be taken here, or its scan code would
    // pass for a typed character on the next call.
    command = CommandForScanCode(ui.platform.ReadKey(), false);
  } else if (key == key::kEnter) {
    command = cmd::kEnter;
  } else if (key == key::kEsc) {
    ui.AbortRequested = true;
  } else {
    character = static_cast<char>(key);
  }
}

}  // namespace

void DrawLabels(Ui& ui, const std::vector<Label>& labels) {
  auto& screen = ui.screen;
  const std::uint8_t saved = screen.TextAttr();
  for (const Label& label : labels) {
    // The tone falls back on the saved attribute, not the present one, so a coloured label does
    // not tint the plain labels after it.
    screen.SetTextAttr(ToneAttr(ui, label.tone, saved));
    // A centred value other than 0 is the width to centre in, and the label's column is then
    // ignored.
    if (label.centred != 0) {
      screen.GotoXY(1, label.row);
      screen.Write(CentreText(label.text, label.centred));
    } else {
      screen.GotoXY(label.column, label.row);
      screen.Write(label.text);
    }
  }
  screen.SetTextAttr(saved);
}

void DrawScreenText(Ui& ui, const ScreenText& text) {
  DrawScreenHeading(ui, ui.colors.Normal(), text.title, text.title_columns);
  DrawLabels(ui, text.labels);
}

void ShowValue(Ui& ui, const Place& place, std::string_view text) {
  ui.screen.GotoXY(place.column, place.row);
  // The field is blanked first, or writing 12 over 345 would leave 125. The spaces move the
  // cursor, hence the second GotoXY.
  WriteSpaces(ui, place.width);
  ui.screen.GotoXY(place.column, place.row);
  ui.screen.Write(text);
}

void EditValue(Ui& ui, const Place& place, std::string& text, const CharSet& accepted,
               CommandCode& exit_command) {
  ui.screen.GotoXY(place.column, place.row);
  EditField(ui, text, place.width, accepted, exit_command);
}

void ShowHint(Ui& ui, const Hint& hint) {
  auto& screen = ui.screen;
  const std::uint8_t saved = screen.TextAttr();
  screen.SetTextAttr(ToneAttr(ui, hint.tone, saved));
  const int overflow = static_cast<int>(hint.text.size()) - hint.width;
  if (overflow <= 0) {
    screen.GotoXY(1, hint.row);
    screen.Write(CentreText(hint.text, hint.width));
  } else {
    const platform::TextRect window = screen.WindowRect();
    // A hint too long for its width is put on the screen cell by cell, starting as many columns
    // left of the window as it is too long, but not before column 1. With the window at column 5
    // and 3 characters too many it starts at column 2, and it is cut at the window's right edge.
    const int column = std::max(1, window.left - overflow);
    // PutCell gets screen rows, so the window's row is converted: row 22 of a window whose top is
    // 3 is row 24.
    const int screen_row = window.top + hint.row - 1;
    for (std::size_t i = 0; i < hint.text.size() && column + static_cast<int>(i) <= window.right;
         ++i) {
      screen.PutCell(column + static_cast<int>(i), screen_row,
                     static_cast<std::uint8_t>(hint.text[i]), screen.TextAttr());
    }
  }
  screen.SetTextAttr(saved);
}

void ClearRow(Ui& ui, int row) {
  ui.screen.GotoXY(1, row);
  ui.screen.ClearToEndOfLine();
}

CommandCode RunListChooser(Ui& ui, const ListChooser& chooser) {
  // The attribute is left changed on return; RunChoice saves and restores it around this call.
  ui.screen.SetTextAttr(ui.colors.DataEntry());
  CommandCode command = cmd::kNone;
  for (;;) {
    // The value is shown at the top of each pass, so the effect of a step or a typed character
    // appears before the next key is read. show, step and help are called without a test and must
    // be supplied, while character and ends may be empty.
    chooser.show();
    command = cmd::kNone;
    char character = 0;
    if (chooser.character) {
      ReadChooserKey(ui, command, character);
    } else {
      ReadCommandKey(ui, command);
    }
    if (ui.AbortRequested || command == cmd::kEnter) break;
    // 0 stands for no character, in which case the command decides.
    if (character != 0) {
      chooser.character(character);
    } else if (command == cmd::kUp || command == cmd::kDown) {
      chooser.step(command == cmd::kUp);
    } else if (command == cmd::kF1) {
      chooser.help();
    } else if (chooser.ends && chooser.ends(command)) {
      break;
    }
  }
  return command;
}

CommandCode RunChoice(Ui& ui, const Choice& choice) {
  const std::uint8_t saved = ui.screen.TextAttr();
  for (const Hint& hint : choice.hints) ShowHint(ui, hint);
  const CommandCode command = RunListChooser(ui, choice.chooser);
  // The value was shown in the data entry colours while it could change; this last drawing leaves
  // it highlighted. A choice with its own final callback draws that instead.
  ui.screen.SetTextAttr(ui.colors.Highlight());
  if (choice.final) {
    choice.final();
  } else {
    choice.chooser.show();
  }
  ui.screen.SetTextAttr(saved);
  ClearRow(ui, choice.cleared_row);
  return command;
}

bool ConfirmChanges(Ui& ui) {
  auto& screen = ui.screen;
  const std::uint8_t saved = screen.TextAttr();
  ClearRow(ui, kQuestionRow);
  screen.SetTextAttr(ui.colors.Highlight());
  screen.GotoXY(5, kQuestionRow);
  screen.Write(kQuestion);
  // The field starts as Y, so Enter alone accepts the changes.
  std::string answer = "Y";
  CommandCode exit_command = cmd::kNone;
  SetCursorHidden(ui, false);
  EditField(ui, answer, 1, CharSetOf("NYny"), exit_command);
  SetCursorHidden(ui, true);
  ClearRow(ui, kQuestionRow);
  screen.SetTextAttr(saved);
  answer = UpperCase(answer);
  // An emptied field counts as no.
  return !answer.empty() && answer[0] == 'Y';
}

}  // namespace orb::ui
