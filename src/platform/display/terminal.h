// The terminal display: the text screen drawn in a terminal (alternate screen, raw input).
//
// Start needs a terminal on both file descriptors. The terminal is put back as it was (normal
// screen, cursor, line mode) by Stop, by a handler on SIGINT, SIGTERM, SIGHUP, SIGQUIT and the
// crash signals (which then end the program with the signal's default action), and at exit as
// a last resort. Ctrl+Z suspends with the terminal restored and redraws on resume; a resize
// redraws; a terminal smaller than 80 x 25 shows a notice instead of the screen until it is
// large enough again. Stop with keep_text leaves the final screen's text on the normal screen.
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace orb::platform {

std::unique_ptr<Display> MakeTerminalDisplay(const TextScreen& screen, int input_fd = 0,
                                             int output_fd = 1);

// The plain text of the screen as it is left on the normal screen when the program ends:
// UTF-8 rows with trailing blanks and trailing empty rows removed, each ended by a newline.
std::string ScreenTextForExit(const TextScreen& screen);

}  // namespace orb::platform
