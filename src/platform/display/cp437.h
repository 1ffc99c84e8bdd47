// Code page 437, as the text screen and every stored text use it, mapped to Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orb::platform {

char32_t Cp437ToUnicode(std::uint8_t code);
void AppendUtf8(std::string& out, char32_t code_point);
// Writes the UTF-8 form into out (room for kMaxUtf8Bytes) and returns its length.
inline constexpr std::size_t kMaxUtf8Bytes = 4;
std::size_t EncodeUtf8(char32_t code_point, char* out);
std::string Cp437ToUtf8(std::string_view text);
// Characters with no code page 437 form become '?'.
std::string Utf8ToCp437(std::string_view text);

// The 16 colours as the EGA shows them, 0xRRGGBB.
inline constexpr std::uint32_t kEgaPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace orb::platform
