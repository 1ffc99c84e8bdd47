// Screen colours by category (the COLORS.DEF record) and the measure factors shown by screens.
#pragma once

#include <cstdint>

#include "orbit/real6.h"

namespace orb::ui {

// Foreground + 16 x background.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) + 16 * (background & 0x0F));
}

// Field order is the byte order of COLORS.DEF.
struct ColorSet {
  std::uint8_t screen = 4;       // SC
  std::uint8_t shadow = 0;       // SH, text and background
  std::uint8_t normal_fg = 15;   // N
  std::uint8_t highlight_fg = 1; // H
  std::uint8_t data_fg = 4;      // D
  std::uint8_t title_fg = 15;    // T
  std::uint8_t error_fg = 4;     // E
  std::uint8_t normal_bg = 7;
  std::uint8_t highlight_bg = 7;
  std::uint8_t data_bg = 7;
  std::uint8_t title_bg = 1;
  std::uint8_t error_bg = 6;

  std::uint8_t Normal() const { return MakeAttribute(normal_fg, normal_bg); }
  std::uint8_t Highlight() const { return MakeAttribute(highlight_fg, highlight_bg); }
  std::uint8_t DataEntry() const { return MakeAttribute(data_fg, data_bg); }
  std::uint8_t Title() const { return MakeAttribute(title_fg, title_bg); }
  std::uint8_t Error() const { return MakeAttribute(error_fg, error_bg); }
  std::uint8_t Shadow() const { return MakeAttribute(shadow, shadow); }
  // N text on the screen background: the opening screen.
  std::uint8_t NormalOnScreen() const { return MakeAttribute(normal_fg, screen); }
};

// The English measures: a foot in metres, a metre in feet, a kilometre in miles.
inline constexpr double kMetresPerFoot = 0.3048;
inline constexpr double kFeetPerMetre = 3.2808;
inline constexpr double kMilesPerKilometre = 0.62137;

// The three factors that turn stored metres and kilometres into the measures shown.
struct ConversionFactors {
  Real6 height_entry = 1.0;     // shown measure x factor = metres
  Real6 height_display = 1.0;   // metres x factor = shown measure
  Real6 distance_display = 1.0; // kilometres x factor = shown measure
};

}  // namespace orb::ui
