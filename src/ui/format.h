// Numbers as the screens and the printer show them: right-aligned in a width with a number of
// decimals, two-digit clock fields, month names and longitudes as shown.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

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

// A time zone in hours as the screens and the printer show it: a whole hour in 3 columns with no
// decimals; a zone with a fraction of an hour (5.75, -3.5) with its decimals, at most two,
// right-aligned in 3 columns and wider as it needs.
inline std::string ZoneText(double hours) {
  const double hundredths = std::round(hours * 100.0);
  if (std::fmod(hundredths, 100.0) == 0.0) return Fixed(hundredths / 100.0, 3, 0);
  std::string text = Fixed(hundredths / 100.0, 3, 2);
  if (text.back() == '0') text.pop_back();
  return text.size() < 3 ? std::string(3 - text.size(), ' ') + text : text;
}

// Longitude in degrees brought into -180..180.
inline double SignedLongitudeDeg(double longitude_deg) {
  if (longitude_deg > 180.0) return longitude_deg - 360.0;
  if (longitude_deg < -180.0) return longitude_deg + 360.0;
  return longitude_deg;
}

// A longitude as people write it, with a trailing E or W (or e, w) and blanks allowed before
// the letter: the text of the number before it, and the sign that makes it positive west
// (-1 for E). False, leaving both as they are, for a text without such a letter.
inline bool TakeEastWestLetter(std::string_view& text, double& west_sign) {
  std::string_view t = text;
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return false;
  const char letter = t.back();
  if (letter != 'E' && letter != 'e' && letter != 'W' && letter != 'w') return false;
  t.remove_suffix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  west_sign = letter == 'W' || letter == 'w' ? 1.0 : -1.0;
  text = t;
  return true;
}

}  // namespace orb::ui
