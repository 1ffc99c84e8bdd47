// Code page 437 characters the screens write as symbols.
#pragma once

#include <string_view>

namespace orb::ui::glyph {

inline constexpr std::string_view kUpDown = "\x18\x19";          // ↑↓
inline constexpr std::string_view kPointer = "\x1A";             // →, the menu pointer
inline constexpr std::string_view kEnter = "<\xC4\xD9";          // <─┘
inline constexpr std::string_view kLongEnter = "<\xC4\xC4\xD9";  // <──┘

}  // namespace orb::ui::glyph
