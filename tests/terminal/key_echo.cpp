// key_echo RECORD_FILE: reads keys through the terminal display and the command-key reader and
// appends each one to RECORD_FILE as "command=N char=N abort=N". "c" shows or hides the cursor
// at column 20, row 12; "g" switches to the graphics screen (a test picture: a yellow bar on
// blue above a red and green band of half cells) and back; "~" ends the run with the final screen kept on the normal screen.
// The first line of the record, "ready pid=N", is written once the screen has been drawn.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/display/terminal.h"
#include "platform/platform.h"
#include "ui/keys.h"
#include "ui/ui.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: key_echo RECORD_FILE\n");
    return 2;
  }
  orb::platform::Platform platform;
  orb::ui::Ui ui(platform);
  auto display = orb::platform::MakeTerminalDisplay();
  std::string reason;
  if (!display->Start(reason)) {
    std::fprintf(stderr, "key_echo: %s\n", reason.c_str());
    return 2;
  }
  platform.SetDisplay(std::move(display));

  orb::platform::TextScreen& screen = platform.screen;
  screen.SetCursorHidden(true);
  screen.SetTextAttr(0x1E);  // yellow on blue
  screen.ClearScreen();
  screen.GotoXY(30, 2);
  screen.Write("KEY ECHO READY");
  screen.GotoXY(30, 3);
  screen.Write("\xC9\xCD\xCD\xCD\xBB \x18\x19 \xB0\xB1\xB2");  // box corners, arrows, shades
  platform.Present();

  orb::platform::Canvas& canvas = platform.canvas;
  for (int y = 0; y < orb::platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < orb::platform::Canvas::kWidth; ++x) {
      std::uint8_t colour = 1;
      if (y >= 56 && y < 84 && x >= 80 && x < 240) colour = 14;     // cells 11-30, rows 5-6
      if (y >= 140 && y < 147) colour = 4;                          // row 11, upper half
      if (y >= 147 && y < 154) colour = 2;                          // row 11, lower half
      canvas.SetPixel(x, y, colour);
    }
  }

  std::ofstream record(argv[1], std::ios::app);
  record << "ready pid=" << ::getpid() << "\n" << std::flush;

  int count = 0;
  int exit_code = 0;
  bool cursor_shown = false;
  try {
    for (;;) {
      ui.AbortRequested = false;
      orb::ui::CommandCode command = orb::ui::cmd::kNone;
      char character = 0;
      orb::ui::ReadKeyCommand(ui, command, character);
      const int code = static_cast<unsigned char>(character);
      record << "command=" << static_cast<int>(command) << " char=" << code
             << " abort=" << (ui.AbortRequested ? 1 : 0) << "\n"
             << std::flush;
      ++count;
      screen.GotoXY(5, 10);
      screen.Write("KEYS " + std::to_string(count) + "  LAST COMMAND " +
                   std::to_string(static_cast<int>(command)) + " CHAR " + std::to_string(code) +
                   "     ");
      if (character == 'c') cursor_shown = !cursor_shown;
      if (character == 'g') {
        platform.SetMode(platform.Mode() == orb::platform::ScreenMode::kText
                             ? orb::platform::ScreenMode::kGraphics
                             : orb::platform::ScreenMode::kText);
      }
      screen.SetCursorHidden(!cursor_shown);
      screen.GotoXY(20, 12);
      if (character == '~') break;
    }
    screen.SetTextAttr(0x07);
    screen.ClearScreen();
    screen.Write("KEY ECHO DONE AFTER " + std::to_string(count) + " KEYS");
  } catch (const orb::platform::ProgramExit& end) {
    exit_code = end.exit_code;
  }
  platform.Shutdown(exit_code == 0);
  return exit_code;
}
