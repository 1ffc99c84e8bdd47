// The attention window (pair 250, " *** ATTENTION - A PROBLEM EXISTS *** ") with a screen's
// message: what the tracks say when they cannot start, and what an option not built yet says.
#pragma once

#include <string>
#include <vector>

namespace orb::ui {

struct Ui;

// Opens the attention window over the current screen, writes the lines centred from row
// first_row, reads a line from the keyboard (typed characters echo until Enter), closes the
// window and selects the window that was current before.
void ShowAttention(Ui& ui, const std::vector<std::string>& lines, int first_row = 2);

// Reads one line from the keyboard at the cursor, echoing what is typed (Backspace takes back
// the last character), until Enter; then ends the line on the screen.
std::string ReadEchoedLine(Ui& ui);

}  // namespace orb::ui
