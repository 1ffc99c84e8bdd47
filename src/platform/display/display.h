// A display backend shows the text screen (and later the graphics screen) and feeds the key queue.
#pragma once

#include <string>
#include <string_view>

#include "platform/keys/key_queue.h"
#include "platform/text/text_screen.h"

namespace orb::platform {

class Display {
 public:
  virtual ~Display() = default;
  // Brings the device up; false (with a reason) when it cannot run here.
  virtual bool Start(std::string& reason) = 0;
  // Shows the screen as it stands; only what changed since the last call needs drawing.
  virtual void Present(const TextScreen& screen) = 0;
  // Moves pending input into the queue without waiting.
  virtual void PollInput(KeyQueue& keys) = 0;
  // Waits until the queue holds at least one key (the screen has been presented).
  virtual void WaitInput(KeyQueue& keys) = 0;
  // A poll found no key and nothing was drawn since the previous one (the program waits for
  // time to pass): wait briefly for a key (about 10 ms) instead of spinning.
  virtual void Idle() = 0;
  // The program ends. keep_text: the last screen holds a message that must stay readable.
  virtual void Stop(const TextScreen& screen, bool keep_text) = 0;
  // The run is about to end on a fatal message that the screen shows (out of memory). Must not
  // allocate. A display that leaves the final screen readable needs nothing more.
  virtual void ReportFatalMessage(const TextScreen&, std::string_view) {}
};

}  // namespace orb::platform
