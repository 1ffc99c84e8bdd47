// Start-up values: the out-of-memory handler, the program-wide constants, the distance factor
// and the default colours for the kind of display adapter.
#pragma once

#include <cstddef>
#include <new>

namespace orb::ui {

struct Ui;

// Thrown by the out-of-memory handler once its message is on the screen: the run ends with
// exit code 0 and the message left readable.
class OutOfMemoryExit : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "out of memory"; }
};

void InitGlobals(Ui& ui);
// The handler installed for failed memory requests; shows the message, never returns.
[[noreturn]] void OutOfMemoryHandler();
// The handler's screen; InitGlobals sets it, the program clears it when its run ends.
void SetOutOfMemoryUi(Ui* ui);

}  // namespace orb::ui
