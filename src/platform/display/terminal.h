// The terminal display: the text screen drawn in a terminal (alternate screen, raw input). In
// graphics mode the canvas is shown as a picture: kitty graphics or sixel when the terminal
// answers that it draws them, else as 16-colour block symbols in the cells. Start asks (kitty's
// graphics query, the cell size, the device attributes) and waits up to 200 ms for the answer;
// the environment variable ORB21_GRAPHICS=kitty|sixel|symbols chooses without asking. Back in
// text mode the picture goes and the text screen comes back whole.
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
#include <string_view>

#include "platform/display/display.h"
#include "platform/display/term_input.h"

namespace orb::platform {

std::unique_ptr<Display> MakeTerminalDisplay(int input_fd = 0, int output_fd = 1);

// How a terminal display shows the graphics screen.
enum class GraphicsPath { kKitty, kSixel, kSymbols };
// "kitty", "sixel" or "symbols"; false for anything else.
bool ParseGraphicsPath(std::string_view text, GraphicsPath& path);
// The path the terminal's answers allow: kitty, else sixel, else symbols.
GraphicsPath ChooseGraphicsPath(const TerminalReplies& replies);
// The path a started terminal display chose (symbols for any other display).
GraphicsPath TerminalGraphicsPath(const Display& display);

// The plain text of the screen as it is left on the normal screen when the program ends:
// UTF-8 rows with trailing blanks and trailing empty rows removed, each ended by a newline.
std::string ScreenTextForExit(const TextScreen& screen);
// The same appended to out; allocates nothing while out has kMaxExitTextBytes of room.
inline constexpr std::size_t kMaxExitTextBytes = kTextRows * (kTextColumns * 3 + 1);
void AppendScreenTextForExit(const TextScreen& screen, std::string& out);

}  // namespace orb::platform
