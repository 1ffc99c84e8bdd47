// Reading the fixed columns of two-line element sets.
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "orbit/sgp4/sgp4.h"

namespace orb::orbit::sgp4 {
namespace {

constexpr double kRadPerDeg = std::numbers::pi / 180.0;

// Columns first..last (1-based, inclusive), blanks trimmed.
std::string_view Field(std::string_view line, std::size_t first, std::size_t last) {
  // A line ending before the field gives an empty view, which the readers reject; one ending
  // inside it gives a shorter field, as substr stops at the end.
  if (line.size() < first) return {};
  std::string_view f = line.substr(first - 1, last - first + 1);
  while (!f.empty() && f.front() == ' ') f.remove_prefix(1);
  while (!f.empty() && (f.back() == ' ' || f.back() == '\r')) f.remove_suffix(1);
  return f;
}

// The whole field has to be a finite number, so a blank or letter inside it fails. The value is
// written only on success.
bool ReadDouble(std::string_view f, double& value) {
  if (f.empty()) return false;
  // std::from_chars does not accept a leading plus sign.
  if (f.front() == '+') f.remove_prefix(1);
  // "-.00000084" and ".5" read as the two-line format writes them: a 0 before the point.
  const bool negative = !f.empty() && f.front() == '-';
  if (negative) f.remove_prefix(1);
  std::string text = negative ? "-" : "";
  if (!f.empty() && f.front() == '.') text += '0';
  text += f;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ReadInt(std::string_view f, long& value) {
  if (f.empty()) return false;
  long v = 0;
  const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
  if (ec != std::errc{} || end != f.data() + f.size()) return false;
  value = v;
  return true;
}

// " 28098-4" = 0.28098e-4: a sign, five digits after an implied point, an exponent.
bool ReadImpliedExponent(std::string_view f, double& value) {
  if (f.empty()) return false;
  double sign = 1.0;
  if (f.front() == '-' || f.front() == '+') {
    if (f.front() == '-') sign = -1.0;
    f.remove_prefix(1);
  }
  // At least one digit has to stand before the two exponent characters.
  if (f.size() < 3) return false;
  // For 28098-4 the mantissa is 28098 and the exponent -4, so the value is 0.28098 * 10^-4 =
  // 0.000028098.
  const std::string_view mantissa = f.substr(0, f.size() - 2);
  const char exp_sign = f[f.size() - 2];
  const char exp_digit = f[f.size() - 1];
  if ((exp_sign != '-' && exp_sign != '+') || !std::isdigit(static_cast<unsigned char>(exp_digit))) {
    return false;
  }
  double m = 0.0;
  if (!ReadDouble("0." + std::string(mantissa), m)) return false;
  const int e = (exp_digit - '0') * (exp_sign == '-' ? -1 : 1);
  value = sign * m * std::pow(10.0, e);
  return true;
}

// Five characters: digits, or a letter then four digits (A0000 = 100000, I and O not used).
bool ReadCatalogueNumber(std::string_view f, long& value) {
  if (f.empty()) return false;
  const char c = f.front();
  if (std::isalpha(static_cast<unsigned char>(c))) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'I' || u == 'O' || f.size() != 5) return false;
    int letter = u - 'A' + 10;
    if (u > 'I') --letter;
    if (u > 'O') --letter;
    long rest = 0;
    if (!ReadInt(f.substr(1), rest)) return false;
    value = letter * 10000L + rest;
    return true;
  }
  return ReadInt(f, value);
}

}  // namespace

bool ParseElementLines(std::string_view line1, std::string_view line2, ElementSet& set) {
  // The lengths are the last columns read below, 61 and 63, so lines cut off after them still
  // parse.
  if (line1.size() < 61 || line2.size() < 63 || line1[0] != '1' || line2[0] != '2') return false;
  ElementSet s;
  long number2 = 0;
  long year = 0;
  double ecc_digits = 0.0;
  double incl = 0, node = 0, argp = 0, mean = 0;
  // The tests run from left to right and stop at the first failure, so number2 is compared only
  // once both numbers are read. Both lines must name the same satellite. The eccentricity has an
  // implied point: 0006703 is read as 0.0006703.
  if (!ReadCatalogueNumber(Field(line1, 3, 7), s.catalogue_number) ||
      !ReadCatalogueNumber(Field(line2, 3, 7), number2) || number2 != s.catalogue_number ||
      !ReadInt(Field(line1, 19, 20), year) || !ReadDouble(Field(line1, 21, 32), s.epoch_day) ||
      !ReadImpliedExponent(Field(line1, 54, 61), s.bstar_per_earth_radius) ||
      !ReadDouble(Field(line2, 9, 16), incl) || !ReadDouble(Field(line2, 18, 25), node) ||
      !ReadDouble("0." + std::string(Field(line2, 27, 33)), ecc_digits) ||
      !ReadDouble(Field(line2, 35, 42), argp) || !ReadDouble(Field(line2, 44, 51), mean) ||
      !ReadDouble(Field(line2, 53, 63), s.mean_motion_rev_per_day)) {
    return false;
  }
  // Two-digit years 57 to 99 fall in the 1900s and 0 to 56 in the 2000s: 98 is 1998 and 24 is
  // 2024.
  s.epoch_year = static_cast<int>(year < 57 ? 2000 + year : 1900 + year);
  s.eccentricity = ecc_digits;
  s.inclination_rad = incl * kRadPerDeg;
  s.right_ascension_rad = node * kRadPerDeg;
  s.argument_of_perigee_rad = argp * kRadPerDeg;
  s.mean_anomaly_rad = mean * kRadPerDeg;
  // Copied only when every field has been read, so a failed parse leaves the caller's set as it
  // was.
  set = s;
  return true;
}

}  // namespace orb::orbit::sgp4
