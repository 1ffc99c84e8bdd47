#include "platform/display/terminal.h"

namespace orb::platform {
namespace {

// Placeholder until the terminal backend is built: refuses to start.
class UnavailableTerminal final : public Display {
 public:
  bool Start(std::string& reason) override {
    reason = "the terminal display is not built yet";
    return false;
  }
  void Present(const TextScreen&) override {}
  void PollInput(KeyQueue&) override {}
  void WaitInput(KeyQueue& keys) override { keys.PushChar(27); }
  void Idle() override {}
  void Stop(const TextScreen&, bool) override {}
};

}  // namespace

std::unique_ptr<Display> MakeTerminalDisplay(const TextScreen&) {
  return std::make_unique<UnavailableTerminal>();
}

}  // namespace orb::platform
