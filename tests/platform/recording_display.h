// A display that logs every call the platform makes with what it was given, to pin down the
// contract between the platform and its backends.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"

namespace orb::platform {

// "text G" (G the text screen's change count, then " cursor C,R" while the cursor is shown) or
// "graphics G" (G the canvas's change count).
inline std::string Describe(const Frame& frame) {
  if (frame.mode == ScreenMode::kGraphics) {
    return "graphics " + std::to_string(frame.canvas.Generation());
  }
  std::string text = "text " + std::to_string(frame.text.Generation());
  if (frame.cursor.shown) {
    text +=
        " cursor " + std::to_string(frame.cursor.column) + "," + std::to_string(frame.cursor.row);
  }
  return text;
}

class RecordingDisplay final : public Display {
 public:
  // Every call is appended to log. A wait gives the next of wait_keys ('k' once they are used
  // up); a poll gives none.
  explicit RecordingDisplay(std::vector<std::string>& log, std::string_view wait_keys = {})
      : log_(log), wait_keys_(wait_keys.begin(), wait_keys.end()) {}

  bool Start(std::string&) override {
    log_.push_back("Start");
    return true;
  }
  void Present(const Frame& frame) override { log_.push_back("Present " + Describe(frame)); }
  void PollInput(const Frame& current, KeyQueue&) override {
    log_.push_back("Poll " + Describe(current));
  }
  void WaitInput(const Frame& current, KeyQueue& keys) override {
    log_.push_back("Wait " + Describe(current));
    char key = 'k';
    if (!wait_keys_.empty()) {
      key = wait_keys_.front();
      wait_keys_.pop_front();
    }
    keys.PushChar(static_cast<std::uint8_t>(key));
  }
  void Idle() override { log_.push_back("Idle"); }
  void Stop(const Frame& last, bool keep_text) override {
    log_.push_back((keep_text ? "Stop keep " : "Stop ") + Describe(last));
  }
  void ReportFatalMessage(const Frame& frame, std::string_view message) override {
    log_.push_back("Fatal " + Describe(frame) + " " + std::string(message));
  }

 private:
  std::vector<std::string>& log_;
  std::deque<char> wait_keys_;
};

// How many entries start with prefix.
inline int CountCalls(const std::vector<std::string>& log, std::string_view prefix) {
  int n = 0;
  for (const std::string& entry : log) n += entry.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

}  // namespace orb::platform
