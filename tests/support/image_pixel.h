// Reading one pixel of an image in the capture layout, for checking captured and loaded images.
#pragma once

#include <cstdint>

namespace orb::testing {

// The colour of pixel (column, row) of an image (0 outside its extent).
std::uint8_t ImagePixel(const std::uint8_t* image, int column, int row);

}  // namespace orb::testing
