// Whether a standard stream of the process is a terminal, for tools that show progress there
// only when someone watches it.
#pragma once

namespace orb::platform {

// True when standard error (descriptor 2) is a terminal.
bool StandardErrorIsTerminal();

}  // namespace orb::platform
