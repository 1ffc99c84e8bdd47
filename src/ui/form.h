// How form-like screens are described: the texts at fixed places, the places values are shown
// in, the hint rows under them and the list choosers their values are picked with; and the
// closing question of the screens that change the settings. The catalogue editors, the
// configuration screens and both track set-ups are built of these.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/keys.h"

namespace orb::ui {

struct Ui;

// The colour a label or a hint is written in: the one current when it is drawn, or T or H of
// the colour set.
enum class Tone : std::uint8_t { kCurrent, kTitle, kHighlight };

// A text at (column, row) of the current window; when centred is not 0, the text is centred
// in that many columns from column 1 instead.
struct Label {
  int column = 1, row = 1;
  std::string text;
  int centred = 0;
  Tone tone = Tone::kCurrent;
};

// The fixed part of a screen: the heading (the title centred over title_columns, the rule
// under it) over the cleared window, and the labels.
struct ScreenText {
  std::string_view title;
  int title_columns = 36;
  std::vector<Label> labels;
};

// Clears the window in N and draws the heading and the labels; N is current afterwards.
void DrawScreenText(Ui& ui, const ScreenText& text);
// Draws labels; the colour current before stays current.
void DrawLabels(Ui& ui, const std::vector<Label>& labels);

// Where a value is shown: width columns at (column, row), blanked before the value is written.
struct Place {
  int column = 1, row = 1, width = 1;
};

// Blanks the place and writes text there, in the current colour; the cursor stays after the
// text.
void ShowValue(Ui& ui, const Place& place, std::string_view text);

// Edits text in the place: the field editor at its first column, place.width characters long.
void EditValue(Ui& ui, const Place& place, std::string& text, const CharSet& accepted,
               CommandCode& exit_command);

// A hint row: the text centred in width columns from column 1 of its row. A text wider than
// that ends at the window's right edge and reaches left over the shadow beside the window
// (whose saved screen puts back what lay there when the pair closes): written into the window
// it would wrap, and a next row's hint would cut it off.
struct Hint {
  int row = 22;
  std::string text;
  int width = 36;
  Tone tone = Tone::kHighlight;
};

// Writes the hint in its tone; the colour current before stays current.
void ShowHint(Ui& ui, const Hint& hint);
// Clears a row of the current window from column 1 to its right edge.
void ClearRow(Ui& ui, int row);

// A value picked from a list: show writes the value on show (in the current colour), Up and
// Down step through the list, F1 calls help. Enter and ESC end the choice, and so does a key
// for which ends says so. Typed characters are ignored unless character takes them.
struct ListChooser {
  std::function<void()> show;
  std::function<void(bool up)> step;
  std::function<void()> help;
  std::function<bool(CommandCode)> ends = {};
  std::function<void(char)> character = {};
};

// Runs a chooser with its value in D, shown again after every key. Gives the command that
// ended it; after ESC AbortRequested is set. The colour is left at D.
CommandCode RunListChooser(Ui& ui, const ListChooser& chooser);

// One choice of a set-up screen: its hints, the chooser, then the value shown once more in H
// (by final, or by the chooser's show when final is empty) and cleared_row cleared.
struct Choice {
  std::vector<Hint> hints;
  ListChooser chooser;
  std::function<void()> final = {};
  int cleared_row = 22;
};

// Runs a choice, ESC included to its end; gives the command that ended the chooser. The
// colour current before is current again before the row is cleared.
CommandCode RunChoice(Ui& ui, const Choice& choice);

// The closing question of the configuration screens on row 22 of the current window,
// "IS EVERYTHING CORRECT (Y/N)?" with Y preset: true when the answer starts with Y. ESC leaves
// AbortRequested set (the changes are then to be undone). The row is clear afterwards.
bool ConfirmChanges(Ui& ui);

}  // namespace orb::ui
