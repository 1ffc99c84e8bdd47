// Conversions of computed reals to the program's 16-bit integers that never leave the defined
// range of the language, whatever the value.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace orb::orbit::detail {

// trunc(value) as a 16-bit integer, saturated at the ends of the range (0 for NaN).
inline std::int16_t TruncToInt16(double value) {
  if (!(value == value)) return 0;
  if (value <= std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  if (value >= std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(value);
}

// Nearest integer (halfway to even) as a 32-bit integer, saturated at the ends of its range and
// 0 for NaN; the pixel arithmetic then goes on in 16 bits as the program's integers do.
inline std::int32_t RoundToInt32(double value) {
  if (!(value == value)) return 0;
  const double r = std::nearbyint(value);
  if (r <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (r >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace orb::orbit::detail
