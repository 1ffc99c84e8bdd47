// Numbers as the screens and the printer show them: right-aligned in a width with a number of
// decimals, two-digit clock fields, month names and longitudes as shown.
#pragma once

#include <cstdio>
#include <string>

namespace orb::ui {

// x right-aligned in width with the decimals (wider when it does not fit).
inline std::string Fixed(double x, int width, int decimals) {
  if (x == 0.0) x = 0.0;  // no "-0.00"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, x);
  return buffer;
}

// A clock field: two digits with a leading zero.
inline std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

// An integer right-aligned in width.
inline std::string Width(int n, int width) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*d", width, n);
  return buffer;
}

inline const char* MonthName(int month) {
  static constexpr const char* kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "???";
}

// Longitude in degrees brought into -180..180.
inline double SignedLongitudeDeg(double longitude_deg) {
  if (longitude_deg > 180.0) return longitude_deg - 360.0;
  if (longitude_deg < -180.0) return longitude_deg + 360.0;
  return longitude_deg;
}

}  // namespace orb::ui
