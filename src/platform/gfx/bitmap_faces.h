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

// A face of the ten digits, 3 pixels wide and 5 high, one byte per row with the leftmost pixel
// in bit 2: for labels too small for the stroked fonts (the Small font at size 2 draws a digit
// as a blob of 3 by 4 pixels).
inline constexpr int kDigitFaceWidth = 3;
inline constexpr int kDigitFaceHeight = 5;
using DigitGlyph = std::array<std::uint8_t, kDigitFaceHeight>;
inline constexpr std::array<DigitGlyph, 10> kDigitFace3x5 = {{
    {0b111, 0b101, 0b101, 0b101, 0b111},  // 0
    {0b010, 0b110, 0b010, 0b010, 0b111},  // 1
    {0b111, 0b001, 0b111, 0b100, 0b111},  // 2
    {0b111, 0b001, 0b011, 0b001, 0b111},  // 3
    {0b101, 0b101, 0b111, 0b001, 0b001},  // 4
    {0b111, 0b100, 0b111, 0b001, 0b111},  // 5
    {0b111, 0b100, 0b111, 0b101, 0b111},  // 6
    {0b111, 0b001, 0b001, 0b010, 0b010},  // 7
    {0b111, 0b101, 0b111, 0b101, 0b111},  // 8
    {0b111, 0b101, 0b111, 0b001, 0b111},  // 9
}};

}  // namespace orb::platform::gfx
