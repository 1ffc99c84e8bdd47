#include "platform/platform.h"

#include <algorithm>
#include <csignal>

namespace orb::platform {
namespace {

// Used until a backend is chosen: shows nothing, has no keys.
class NullDisplay final : public Display {
 public:
  bool Start(std::string&) override { return true; }
  void Present(const Frame&) override {}
  void PollInput(const Frame&, KeyQueue&) override {}
  // Queues Esc (27) so that ReadKey's wait loop ends although nobody can type here.
  void WaitInput(const Frame&, KeyQueue& keys) override { keys.PushChar(27); }
  void Idle() override {}
  void Stop(const Frame&, bool) override {}
};

}  // namespace

Platform::Platform()
    : graphics(canvas, gfx::GraphicsHost{
                           .set_mode = [this](ScreenMode mode) { SetMode(mode); },
                           .fail_not_initialised =
                               [this](std::string_view message) {
                                 // Text mode is set first because the message goes to the text
                                 // screen, which graphics mode does not show.
                                 SetMode(ScreenMode::kText);
                                 screen.WriteLn(std::string("BGI Error: ").append(message));
                                 EndProgram(1, true);
                               }}),
      display_(std::make_unique<NullDisplay>()) {
  // A file-size limit must be a write error (the printer or the file dialog), not the end of
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

Platform::~Platform() { Shutdown(false); }

void Platform::SetDisplay(std::unique_ptr<Display> display) {
  // A null argument becomes a NullDisplay, so display_ can be used everywhere without a check.
  display_ = display ? std::move(display) : std::make_unique<NullDisplay>();
  shut_down_ = false;
  ever_presented_ = false;  // a new display shows nothing yet
}

bool Platform::StartDisplay(std::unique_ptr<Display> display, std::string& reason) {
  // The candidate must start before it replaces anything, so after a failure the current display
  // stays in use.
  if (!display || !display->Start(reason)) return false;
  SetDisplay(std::move(display));
  return true;
}

void Platform::Present() { PresentNow(); }

void Platform::SetMode(ScreenMode mode) {
  // Setting the same mode again must not count as a switch, or KeyPressed would take it for
  // drawing.
  if (mode == mode_) return;
  mode_ = mode;
  ++mode_switches_;
}

Frame Platform::CurrentFrame() const {
  return {mode_, screen, canvas, mode_ == ScreenMode::kText ? CursorOf(screen) : TextCursor{}};
}

Platform::Shown Platform::WhatIsShown() const {
  const Frame frame = CurrentFrame();
  // Only the visible screen's generation enters the snapshot: canvas drawing in text mode leaves
  // it equal.
  return {mode_, mode_ == ScreenMode::kText ? screen.Generation() : canvas.Generation(),
          frame.cursor};
}

void Platform::PresentNow() {
  last_present_ = SteadyClock::now();
  presented_ = WhatIsShown();
  ever_presented_ = true;
  display_->Present(CurrentFrame());
}

void Platform::PresentIfChanged() {
  if (ever_presented_ && WhatIsShown() == presented_) return;  // shown as it stands
  PresentNow();
}

void Platform::ReportFatalMessage(std::string_view message) {
  display_->ReportFatalMessage(CurrentFrame(), message);
}

std::uint8_t Platform::ReadKey() {
  if (keys.Empty() && !CloseRequested()) {
    PresentIfChanged();
    display_->PollInput(CurrentFrame(), keys);
    while (keys.Empty() && !CloseRequested()) display_->WaitInput(CurrentFrame(), keys);
  }
  // Tested again because the wait above may have ended through a close request instead of a key.
  if (CloseRequested()) {
    // An extended key already begun is finished, so the next byte read is not a scan code.
    if (after_extended_prefix_ && !keys.Empty()) {
      after_extended_prefix_ = false;
      return keys.Pop();
    }
    after_extended_prefix_ = false;
    keys.Clear();
    // The first 1000 Esc results are returned; the 1001st attempt throws, which ends a loop that
    // ignores Esc.
    if (++close_escapes_ > kMaxCloseEscapes) EndProgram(0, false);
    return 27;
  }
  const std::uint8_t key = keys.Pop();
  // A 0 is a prefix only if it does not itself follow one: the bytes 0, 72 set the flag and then
  // clear it, and so do 0, 0.
  after_extended_prefix_ = !after_extended_prefix_ && key == 0;
  return key;
}

bool Platform::KeyPressed() {
  ++key_pressed_calls_;
  if (!keys.Empty() || CloseRequested()) return true;
  const std::uint64_t draw_count = DrawCount();
  const bool drawn = draw_count != polled_draw_count_;
  const auto now = SteadyClock::now();
  // Computing: the device is asked again only once the poll interval has passed.
  if (!drawn || display_->PollsAreTicks() ||
      now - last_poll_ >= std::chrono::microseconds(kPollIntervalUs)) {
    last_poll_ = now;
    display_->PollInput(CurrentFrame(), keys);
    if (!keys.Empty() || CloseRequested()) return true;
  }
  polled_draw_count_ = draw_count;
  constexpr auto kFrame = std::chrono::microseconds(1'000'000 / kMaxPresentsPerSecond);
  const auto since_present = now - last_present_;
  if (drawn) {
    // Computing: show the screen now and then, never wait.
    if (since_present >= kFrame) PresentIfChanged();
    return false;
  }
  const std::int64_t pace_left_us = pace_until_us_ - PaceMicroseconds();
  if (pace_until_us_ != 0 && pace_left_us > 0) {
    // Between two paced steps: frames at most kMaxPresentsPerSecond a second, and a wait no
    // longer than the next step or the next frame (when one is still to show).
    std::int64_t wait_us = pace_left_us;
    if (since_present >= kFrame) {
      PresentIfChanged();
    } else if (!(WhatIsShown() == presented_)) {
      const auto frame_left =
          std::chrono::duration_cast<std::chrono::microseconds>(kFrame - since_present).count();
      wait_us = std::min<std::int64_t>(wait_us, frame_left);
    }
    display_->IdleFor(static_cast<int>((wait_us + 999) / 1000));
    return false;
  }
  PresentIfChanged();
  display_->Idle();
  return false;
}

std::int64_t Platform::PaceMicroseconds() const {
  if (clock.Simulated()) return clock.SimulatedCentiseconds() * 10'000;
  return std::chrono::duration_cast<std::chrono::microseconds>(
             SteadyClock::now().time_since_epoch())
      .count();
}

void Platform::EndProgram(int exit_code, bool keep_text) {
  throw ProgramExit{exit_code, keep_text};
}

void Platform::Shutdown(bool keep_text) {
  if (shut_down_) return;
  // Set before the work, so a later call, such as the destructor's, returns at once and the first
  // caller's keep_text stands.
  shut_down_ = true;
  PresentIfChanged();
  display_->Stop(CurrentFrame(), keep_text);
  printer.Close();
}

}  // namespace orb::platform

#include <unistd.h>

namespace orb::platform {
std::uint64_t AvailableMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for a value it cannot determine, so a result of 0 can also mean unknown.
  if (pages < 0 || page_size < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}
}  // namespace orb::platform
