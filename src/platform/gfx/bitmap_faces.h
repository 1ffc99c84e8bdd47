// The bitmap faces of the EGA, code page 437, one byte per glyph row with the leftmost pixel in
// the most significant bit: the 8x14 face of the text mode and the 8x8 face the graphics
// interface writes its default font with.
#pragma once

#include <array>
#include <cstdint>

namespace orb::platform::gfx {

using Face8x14 = std::array<std::array<std::uint8_t, 14>, 256>;
using Face8x8 = std::array<std::array<std::uint8_t, 8>, 256>;

const Face8x14& EgaFace8x14();
const Face8x8& BiosFace8x8();

}  // namespace orb::platform::gfx
