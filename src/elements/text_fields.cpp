/*
 * Turns short texts into numbers and times for the importers. Each parser checks the form itself
 * and gives nothing at all when a character does not fit, so a caller never gets a value read from
 * half a field. ParseDateTime checks the fixed layout first, then the digits, then the calendar.
 */
#include "elements/text_fields.h"

#include <charconv>

#include "orbit/time_record.h"

namespace orb::elements {

// Gives a view into the same text. CR counts as blank, so lines ending in CR LF come out clean.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  // The sign is taken off here because from_chars accepts a minus but no plus. A second sign then
  // fails as a character that is no digit.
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
  // Asking for at least one digit refuses "." and also makes sure that the text is not empty when
  // its front is read below.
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
  // Nine digits at most, counted after the leading blanks, keep the value below 2147483647, so it
  // fits a 32-bit long.
  if (text.empty() || text.size() > 9) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

namespace {

// Digits of text[pos, pos + count) as a number, or nothing when they are not all digits.
std::optional<int> Digits(const std::string& text, std::size_t pos, std::size_t count) {
  // Checked before the loop, so that no index runs past the end.
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<platform::DateTime> ParseDateTime(const std::string& text) {
  // The length is tested first, which makes the fixed positions after it valid to read.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
             hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  platform::DateTime t{*year, *month, *day, *hour, *minute, *second, 0};
  if (text.size() > 19) {
    // Position 19 holds the point, so the digits start at 20. A point with nothing after it counts
    // zero digits and is refused.
    const std::size_t fraction_digits = text.size() - 20;
    if (text[19] != '.' || fraction_digits < 1 || fraction_digits > 2) return std::nullopt;
    const auto fraction = Digits(text, 20, fraction_digits);
    if (!fraction) return std::nullopt;
    // One digit means tenths: ".5" gives 50 hundredths, ".05" gives 5.
    t.hundredths = fraction_digits == 1 ? *fraction * 10 : *fraction;
  }
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it serves as an index into the table.
  if (t.month < 1 || t.month > 12) return std::nullopt;
  const int month_days = kDaysInMonth[t.month - 1] + (t.month == 2 && orbit::IsLeapYear(t.year) ? 1 : 0);
  // A leap second written as 60 is refused.
  if (t.day < 1 || t.day > month_days || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

}  // namespace orb::elements
