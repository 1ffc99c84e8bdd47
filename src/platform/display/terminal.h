// The terminal display: the text screen drawn in a terminal (alternate screen, raw input).
#pragma once

#include <memory>

#include "platform/display/display.h"

namespace orb::platform {

std::unique_ptr<Display> MakeTerminalDisplay(const TextScreen& screen);

}  // namespace orb::platform
