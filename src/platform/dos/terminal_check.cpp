/*
 * Asks isatty about descriptor 2; 1 means a terminal.
 */
#include "platform/dos/terminal_check.h"

#include <unistd.h>

namespace orb::platform {

bool StandardErrorIsTerminal() {
  return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace orb::platform
