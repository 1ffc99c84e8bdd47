#include "ui/globals.h"

#include <cstdio>
#include <string>

#include "ui/ui.h"

namespace orb::ui {
namespace {
// std::set_new_handler takes a plain function, so the handler finds its screen here.
Ui* g_memory_ui = nullptr;
// The message is on the screen: every later failed request only ends the run again.
bool g_ending = false;
}  // namespace

void SetOutOfMemoryUi(Ui* ui) {
  g_memory_ui = ui;
  g_ending = false;
}

void OutOfMemoryHandler() {
  // Nothing may be allocated from here on: the texts are literals and fixed buffers, the screen
  // is written in place, and the display shows it and restores the terminal from memory it
  // reserved when it started. The handler stays installed, so code that tells a failed request
  // from the end of the run by the handler's presence passes the end on.
  if (g_ending) throw OutOfMemoryExit();
  g_ending = true;
  if (g_memory_ui) {
    static constexpr char kNotEnough[] = "THERE IS NOT ENOUGH MEMORY AVAILABLE TO RUN!";
    static constexpr char kNeedMore[] = " BYTES IS ALL THAT'S LEFT...NEED MORE!";
    auto& screen = g_memory_ui->screen;
    screen.ClearScreen();
    screen.GotoXY(10, 10);
    screen.WriteLn(kNotEnough);
    screen.GotoXY(10, 12);
    char count[32];
    std::snprintf(count, sizeof count, "%llu",
                  static_cast<unsigned long long>(platform::AvailableMemoryBytes()));
    screen.Write(count);
    screen.Write(kNeedMore);
    char message[160];
    std::snprintf(message, sizeof message, "out of memory: %s %s%s", kNotEnough, count, kNeedMore);
    g_memory_ui->platform.ReportFatalMessage(message);
  }
  throw OutOfMemoryExit();
}

void InitGlobals(Ui& ui) {
  SetOutOfMemoryUi(&ui);
  std::set_new_handler(&OutOfMemoryHandler);
  ui.factors.distance_display = kMilesPerKilometre;
  ColorSet c;
  if (ui.platform.monochrome) {
    c.normal_fg = 0, c.normal_bg = 1;
    c.highlight_fg = 11, c.highlight_bg = 10;
    c.data_fg = 1, c.data_bg = 0;
    c.title_fg = 12, c.title_bg = 0;
    c.error_fg = 0, c.error_bg = 12;
    c.screen = 3;
    c.shadow = 0;
  }
  ui.colors = c;
}

}  // namespace orb::ui
