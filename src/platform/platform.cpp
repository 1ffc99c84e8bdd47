#include "platform/platform.h"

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

Platform::Platform() : display_(std::make_unique<NullDisplay>()) {}

Platform::~Platform() { Shutdown(false); }

void Platform::SetDisplay(std::unique_ptr<Display> display) {
  display_ = display ? std::move(display) : std::make_unique<NullDisplay>();
  shut_down_ = false;
}

void Platform::Present() { display_->Present(screen); }

std::uint8_t Platform::ReadKey() {
  if (keys.Empty()) {
    display_->Present(screen);
    display_->PollInput(keys);
    while (keys.Empty()) display_->WaitInput(keys);
  }
  return keys.Pop();
}

bool Platform::KeyPressed() {
  if (!keys.Empty()) return true;
  display_->PollInput(keys);
  if (!keys.Empty()) return true;
  display_->Present(screen);
  display_->Idle();
  return false;
}

void Platform::EndProgram(int exit_code, bool keep_text) {
  throw ProgramExit{exit_code, keep_text};
}

void Platform::Shutdown(bool keep_text) {
  if (shut_down_) return;
  shut_down_ = true;
  display_->Present(screen);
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
