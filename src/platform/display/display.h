// A display backend shows the text screen (and later the graphics screen) and feeds the key queue.
#pragma once

#include <string>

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
  // A poll found no key: let time pass briefly instead of spinning.
  virtual void Idle() = 0;
  // The program ends. keep_text: the last screen holds a message that must stay readable.
  virtual void Stop(const TextScreen& screen, bool keep_text) = 0;
};

}  // namespace orb::platform
