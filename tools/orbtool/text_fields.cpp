/*
 * Turns text fields into numbers, checking the characters one by one, so that a field is either
 * read whole or refused with nullopt.
 */
#include "text_fields.h"

#include <charconv>

namespace orb::tools {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// The sign is taken off first and put back at the end, so "-.5" is converted as "0.5" and then
// negated.
std::optional<double> ParseDecimal(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  int digits = 0;
  int points = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      ++points;
    } else {
      return std::nullopt;
    }
  }
  // A lone sign or point has no digit and stops here, which also keeps text.front() below off an
  // empty view.
  if (digits == 0 || points > 1 || digits > 40) return std::nullopt;
  // from_chars wants a digit before the point.
  std::string number = text.front() == '.' ? "0" + std::string(text) : std::string(text);
  double value = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<long> ParseDigits(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // Nine digits reach 999999999 at most, which fits even a 32-bit long, so value cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace orb::tools
