// Reading a PNG picture back into a canvas, for comparing pictures with golden files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/canvas.h"

namespace orb::testing {

// Reads a PNG of at most the canvas's size into the canvas's top-left corner, each pixel as the
// EGA colour nearest to it (the colours of an EncodePng picture exactly). False (with the
// reason) when the bytes are not a readable PNG or the picture is larger than the canvas.
bool DecodePng(const std::vector<std::uint8_t>& png, platform::Canvas& canvas, int& width,
               int& height, std::string& error);

}  // namespace orb::testing
