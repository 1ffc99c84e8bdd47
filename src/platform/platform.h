// The machine the program runs on: video memory and screen module, keyboard, clock, printer,
// files and the display that shows them. One Platform per program run.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/printer.h"
#include "platform/keys/key_queue.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

// Thrown to end the run from deep inside (a fatal drive error, the end of a key script); the
// program object catches it and returns the exit code.
struct ProgramExit {
  int exit_code = 0;
  bool keep_text = false;  // the screen holds a message that must stay readable
};

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  TextScreen screen;
  KeyQueue keys;
  Clock clock;
  Printer printer;
  FileFaultHook file_faults;  // empty except in tests
  bool monochrome = false;    // emulate the monochrome adapter

  void SetDisplay(std::unique_ptr<Display> display);
  Display* GetDisplay() { return display_.get(); }

  // DOS ReadKey: waits for a key; extended keys arrive as 0, then the scan code.
  std::uint8_t ReadKey();
  // DOS KeyPressed: true when a key is waiting; never blocks. While the program computes
  // between polls (a fast track), the screen is shown at most kMaxPresentsPerSecond times a
  // second and nothing waits; when nothing was drawn since the previous poll (the real-time
  // wait for the next second), the screen is shown as it stands (unless it already is) and
  // the display waits briefly for a key instead of spinning.
  bool KeyPressed();
  // Shows the screen as it stands.
  void Present();

  // The run ends on a message on the screen that a script must be able to tell from a normal
  // end (out of memory); the display reports it its own way. Allocates nothing.
  void ReportFatalMessage(std::string_view message);

  static constexpr int kMaxPresentsPerSecond = 60;

  // Ends the program run with the exit code (throws ProgramExit).
  [[noreturn]] void EndProgram(int exit_code, bool keep_text = false);
  // Restores the display; called once when the run ends.
  void Shutdown(bool keep_text);

 private:
  using SteadyClock = std::chrono::steady_clock;

  void PresentNow();
  // Presents unless nothing changed since the last present: an idle screen presents nothing.
  void PresentIfChanged();

  std::unique_ptr<Display> display_;
  bool shut_down_ = false;
  std::uint64_t polled_generation_ = 0;  // the screen's change count at the previous poll
  SteadyClock::time_point last_present_{};
  std::uint64_t presented_generation_ = 0;  // what the last present showed
  bool presented_cursor_hidden_ = false;
  bool ever_presented_ = false;
};

}  // namespace orb::platform

namespace orb::platform {
// Bytes of memory the machine has free (for the out-of-memory message).
std::uint64_t AvailableMemoryBytes();
}  // namespace orb::platform
