// The terminal display: the text screen drawn in a terminal (alternate screen, raw input). In
// graphics mode it shows a one-line notice for now; the text comes back with the text mode.
//
// Start needs a terminal on both file descriptors. The terminal is put back as it was (normal
// screen, cursor, line mode) by Stop, by a handler on every signal whose default action ends
// the program (which then ends it with that action), and at exit as a last resort. A stop
// (Ctrl+Z, SIGTTIN, SIGTTOU, SIGTSTP) restores the terminal, and the continued program takes it
// back and redraws. A resize redraws. A terminal smaller than 80 x 25 is asked to grow; one of
// 80 x 24 shows 24 rows of the screen, scrolled by one row as needed (see term_output.h); a
// smaller one shows a notice instead of the screen until it is large enough again. Stop with
// keep_text leaves the final screen's text on the normal screen. Memory for the last frame and
// that text is reserved in Start, so the end needs none.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/display/display.h"

namespace orb::platform {

std::unique_ptr<Display> MakeTerminalDisplay(int input_fd = 0, int output_fd = 1);

// The plain text of the screen as it is left on the normal screen when the program ends:
// UTF-8 rows with trailing blanks and trailing empty rows removed, each ended by a newline.
std::string ScreenTextForExit(const TextScreen& screen);
// The same appended to out; allocates nothing while out has kMaxExitTextBytes of room.
inline constexpr std::size_t kMaxExitTextBytes = kTextRows * (kTextColumns * 3 + 1);
void AppendScreenTextForExit(const TextScreen& screen, std::string& out);

}  // namespace orb::platform
