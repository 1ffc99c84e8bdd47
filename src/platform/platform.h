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
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "platform/keys/key_queue.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  TextScreen screen;
  Canvas canvas;  // the graphics screen
  gfx::Graphics graphics;  // the graphics interface drawing into canvas
  KeyQueue keys;
  Clock clock;
  Printer printer;
  FileFaultHook file_faults;  // empty except in tests
  bool monochrome = false;    // emulate the monochrome adapter

  // Starts the display and shows the screens on it from now on; false (with the reason, and
  // the display dropped) when it cannot run here.
  bool StartDisplay(std::unique_ptr<Display> display, std::string& reason);
  // Shows the screens on a display that needs no start (tests).
  void SetDisplay(std::unique_ptr<Display> display);
  Display* GetDisplay() { return display_.get(); }

  // DOS ReadKey: waits for a key; extended keys arrive as 0, then the scan code. Once the
  // display asks the program to end (CloseRequested), it gives Esc, so every screen leaves as
  // its Esc leaves, back to the main menu; a run still not ended after kMaxCloseEscapes of
  // them ends at once.
  std::uint8_t ReadKey();
  // DOS KeyPressed: true when a key is waiting; never blocks. While the program computes
  // between polls (a fast track), the screen is shown at most kMaxPresentsPerSecond times a
  // second and nothing waits; when nothing was drawn since the previous poll (no change to the
  // text screen, the canvas or the mode: the real-time wait for the next second), the screen
  // is shown as it stands (unless it already is) and the display waits briefly for a key
  // instead of spinning. A change to what the mode does not show is never presented.
  // While computing, the display itself is asked at most once every kPollIntervalUs (see
  // Display::PollInput). Once the display asks the program to end, a key is always waiting (Esc).
  bool KeyPressed();
  // How often KeyPressed was asked (a fast track asks once a step), for the benchmarks.
  std::uint64_t KeyPressedCalls() const { return key_pressed_calls_; }
  // Microseconds on the clock that paces a fast track: a steady clock, or the simulated clock
  // when there is one (headless runs), so that a paced headless run is the same every time.
  std::int64_t PaceMicroseconds() const;
  // A fast track waits for its next step until `until_us` (on PaceMicroseconds; 0: it does
  // not wait). Meanwhile a poll that finds nothing drawn shows the screen only when a frame is
  // due (at most kMaxPresentsPerSecond a second, whatever the pace) and waits for a key no
  // longer than the step or the frame is away.
  void PaceUntil(std::int64_t until_us) { pace_until_us_ = until_us; }
  // The display asked the program to end (its window was closed): the main menu quits.
  bool CloseRequested() const { return display_->CloseRequested(); }
  static constexpr int kMaxCloseEscapes = 1000;
  // Shows the screen of the current mode as it stands.
  void Present();

  // Text or graphics: which of screen and canvas the display shows. The other keeps its
  // content.
  ScreenMode Mode() const { return mode_; }
  void SetMode(ScreenMode mode);
  // What the display is to show now.
  Frame CurrentFrame() const;

  // The run ends on a message on the screen that a script must be able to tell from a normal
  // end (out of memory); the display reports it its own way. Allocates nothing.
  void ReportFatalMessage(std::string_view message);

  static constexpr int kMaxPresentsPerSecond = 60;
  // While the program computes, the display is polled at most this often (a key still counts
  // within a millisecond); a display whose polls are its clock's ticks is polled every time.
  static constexpr int kPollIntervalUs = 1000;

  // Ends the program run with the exit code (throws ProgramExit).
  [[noreturn]] void EndProgram(int exit_code, bool keep_text = false);
  // Restores the display; called once when the run ends.
  void Shutdown(bool keep_text);

 private:
  using SteadyClock = std::chrono::steady_clock;

  // What a present shows, to tell whether there is anything new to show.
  struct Shown {
    ScreenMode mode = ScreenMode::kText;
    std::uint64_t generation = 0;  // of the text screen or the canvas, as the mode says
    TextCursor cursor;
    bool operator==(const Shown&) const = default;
  };
  Shown WhatIsShown() const;
  // Grows on every change to the text screen, the canvas or the mode.
  std::uint64_t DrawCount() const {
    return screen.Generation() + canvas.Generation() + mode_switches_;
  }

  void PresentNow();
  // Presents unless nothing changed since the last present: an idle screen presents nothing.
  void PresentIfChanged();

  std::unique_ptr<Display> display_;
  bool shut_down_ = false;
  ScreenMode mode_ = ScreenMode::kText;
  std::uint64_t mode_switches_ = 0;
  std::uint64_t polled_draw_count_ = 0;  // DrawCount() at the previous poll
  std::int64_t pace_until_us_ = 0;       // PaceUntil
  SteadyClock::time_point last_present_{};
  SteadyClock::time_point last_poll_{};  // when the display was last polled
  Shown presented_;  // what the last present showed
  bool ever_presented_ = false;
  bool after_extended_prefix_ = false;  // the last key read was 0, its scan code comes next
  int close_escapes_ = 0;
  std::uint64_t key_pressed_calls_ = 0;
};

}  // namespace orb::platform

namespace orb::platform {
// Bytes of memory the machine has free (for the out-of-memory message).
std::uint64_t AvailableMemoryBytes();
}  // namespace orb::platform
