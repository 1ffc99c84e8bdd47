#include "platform/platform.h"

#include <csignal>

namespace orb::platform {
namespace {

// Used until a backend is chosen: shows nothing, has no keys.
class NullDisplay final : public Display {
 public:
  bool Start(std::string&) override { return true; }
  void Present(const TextScreen&) override {}
  void PollInput(KeyQueue&) override {}
  void WaitInput(KeyQueue& keys) override { keys.PushChar(27); }
  void Idle() override {}
  void Stop(const TextScreen&, bool) override {}
};

}  // namespace

Platform::Platform() : display_(std::make_unique<NullDisplay>()) {
  // A file-size limit must be a write error (the printer or the file dialog), not the end of
  // the program.
  std::signal(SIGXFSZ, SIG_IGN);
}

Platform::~Platform() { Shutdown(false); }

void Platform::SetDisplay(std::unique_ptr<Display> display) {
  display_ = display ? std::move(display) : std::make_unique<NullDisplay>();
  shut_down_ = false;
}

void Platform::Present() { PresentNow(); }

void Platform::PresentNow() {
  last_present_ = SteadyClock::now();
  presented_generation_ = screen.Generation();
  presented_cursor_hidden_ = screen.CursorHidden();
  ever_presented_ = true;
  display_->Present(screen);
}

void Platform::PresentIfChanged() {
  if (ever_presented_ && screen.Generation() == presented_generation_ &&
      screen.CursorHidden() == presented_cursor_hidden_) {
    return;  // the display shows the screen as it stands
  }
  PresentNow();
}

void Platform::ReportFatalMessage(std::string_view message) {
  display_->ReportFatalMessage(screen, message);
}

std::uint8_t Platform::ReadKey() {
  if (keys.Empty()) {
    PresentIfChanged();
    display_->PollInput(keys);
    while (keys.Empty()) display_->WaitInput(keys);
  }
  return keys.Pop();
}

bool Platform::KeyPressed() {
  if (!keys.Empty()) return true;
  display_->PollInput(keys);
  if (!keys.Empty()) return true;
  const std::uint64_t generation = screen.Generation();
  const bool drawn = generation != polled_generation_;
  polled_generation_ = generation;
  if (drawn) {
    // Computing: show the screen now and then, never wait.
    constexpr auto kFrame = std::chrono::microseconds(1'000'000 / kMaxPresentsPerSecond);
    if (SteadyClock::now() - last_present_ >= kFrame) PresentNow();
    return false;
  }
  PresentIfChanged();
  display_->Idle();
  return false;
}

void Platform::EndProgram(int exit_code, bool keep_text) {
  throw ProgramExit{exit_code, keep_text};
}

void Platform::Shutdown(bool keep_text) {
  if (shut_down_) return;
  shut_down_ = true;
  PresentNow();
  display_->Stop(screen, keep_text);
  printer.Close();
}

}  // namespace orb::platform

#include <unistd.h>

namespace orb::platform {
std::uint64_t AvailableMemoryBytes() {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES);
  const long page_size = ::sysconf(_SC_PAGESIZE);
  if (pages < 0 || page_size < 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}
}  // namespace orb::platform
