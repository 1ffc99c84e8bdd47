// The contract between the platform and a display backend. The platform owns what is shown (the
// text screen, the graphics canvas, the mode) and decides when to show it; a backend is told
// what to show and draws only that, and feeds the key queue.
#pragma once

#include <string>
#include <string_view>

#include "platform/gfx/canvas.h"
#include "platform/keys/key_queue.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

// Thrown to end the run from deep inside (a fatal drive error, the end of a key script); the
// program object catches it and returns the exit code.
struct ProgramExit {
  int exit_code = 0;
  bool keep_text = false;  // the screen holds a message that must stay readable
};

// The text cursor as it is to be shown; never shown in graphics mode.
struct TextCursor {
  bool shown = false;
  int column = 1;  // absolute, 1-based
  int row = 1;
  bool operator==(const TextCursor&) const = default;
};

// The text screen's own cursor: shown unless hidden, at its absolute position (kept on the
// screen).
inline TextCursor CursorOf(const TextScreen& screen) {
  if (screen.CursorHidden()) return {};
  auto clamp = [](int value, int high) { return value < 1 ? 1 : value > high ? high : value; };
  return {true, clamp(screen.CursorColumn(), kTextColumns), clamp(screen.CursorRow(), kTextRows)};
}

// What the display is to show. Only references: building one costs and allocates nothing.
struct Frame {
  ScreenMode mode = ScreenMode::kText;
  const TextScreen& text;  // shown in text mode; the screen underneath in graphics mode
  const Canvas& canvas;    // shown in graphics mode
  TextCursor cursor;       // to be shown in text mode
};

class Display {
 public:
  virtual ~Display() = default;
  // Brings the device up; false (with a reason) when it cannot run here.
  virtual bool Start(std::string& reason) = 0;
  // Shows the frame. The platform calls it only when what is shown has changed, at most
  // Platform::kMaxPresentsPerSecond times a second while the program computes; a backend needs
  // no pacing or change detection of its own (it may still draw only what differs from its
  // last picture).
  virtual void Present(const Frame& frame) = 0;
  // Moves pending input into the queue without waiting. current is the screen as it stands,
  // for a device that must draw again on its own (a resized or resumed terminal) or record it
  // (headless snapshots); it is not a present. While the program computes (something was drawn
  // since the previous poll), the platform polls at most once every Platform::kPollIntervalUs,
  // since a poll asks the device (a message to the display server, a poll() call).
  virtual void PollInput(const Frame& current, KeyQueue& keys) = 0;
  // Each poll is a tick of the display's own clock (headless: an empty poll is 10 simulated
  // ms): it is polled at every KeyPressed, so a key script's keys arrive at the same steps
  // whatever the machine's speed.
  virtual bool PollsAreTicks() const { return false; }
  // Waits until the queue holds at least one key (the screen has been presented).
  virtual void WaitInput(const Frame& current, KeyQueue& keys) = 0;
  // A poll found no key and nothing was drawn since the previous one (the program waits for
  // time to pass): wait briefly for a key (about 10 ms) instead of spinning.
  virtual void Idle() = 0;
  // The same with a wait of at most longest_ms, as long as a second (a track waiting for its
  // next step: a fast track at its pace, a real-time track for the next second), ended at once
  // by input. A display that never waits needs nothing more.
  virtual void IdleFor(int longest_ms) {
    if (longest_ms > 0) Idle();
  }
  // The program ends; last is the final screen (presented just before). keep_text: it holds a
  // message that must stay readable. Must not allocate: the run may end for lack of memory.
  virtual void Stop(const Frame& last, bool keep_text) = 0;
  // The run is about to end on a fatal message that the screen shows (out of memory). Must not
  // allocate. A display that leaves the final screen readable needs nothing more.
  virtual void ReportFatalMessage(const Frame&, std::string_view) {}
  // The user asked the device to end the program (closed its window): from now on the program
  // is led back to its main menu and quits there, as the user would with Esc and QUIT.
  virtual bool CloseRequested() const { return false; }
};

}  // namespace orb::platform
