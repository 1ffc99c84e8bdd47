// Strict parsing of the numbers and fields of element and observer sources, and of the times
// given with them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/clock.h"

namespace orb::elements {

// A plain decimal: optional sign, digits with at most one point (".5", "5.", "5.25"), optional
// blanks around it; no exponent, no "inf" or "nan".
std::optional<double> ParseDecimal(std::string_view text);
// Digits only, with optional blanks before them.
std::optional<long> ParseDigits(std::string_view text);

std::string_view Trim(std::string_view text);

// YYYY-MM-DDTHH:MM:SS with an optional .h or .hh (hundredths), a real calendar date (every
// year divisible by 4 a leap year, as the program counts); nothing for anything else.
std::optional<platform::DateTime> ParseDateTime(const std::string& text);

// The lines of a text one by one (split at LF, which is left out), numbered from 1.
class LineReader {
 public:
  // lines_before: the number of lines before the text's first, when it is part of a larger one.
  explicit LineReader(std::string_view text, int lines_before = 0)
      : text_(text), number_(lines_before) {}
  bool Next(std::string_view& line) {
    if (start_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', start_);
    if (end == std::string_view::npos) end = text_.size();
    line = text_.substr(start_, end - start_);
    start_ = end + 1;
    ++number_;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t start_ = 0;
  int number_ = 0;
};

// A parse lists at most this many errors (the first ones) and counts the rest: a file of
// millions of bad lines gives a short report, not millions of messages.
inline constexpr std::size_t kMaxListedErrors = 20;

// Drops the errors beyond the listed ones, adding their number to dropped.
template <typename Error>
void KeepListedErrors(std::vector<Error>& errors, std::size_t& dropped) {
  if (errors.size() <= kMaxListedErrors) return;
  dropped += errors.size() - kMaxListedErrors;
  errors.resize(kMaxListedErrors);
}

}  // namespace orb::elements
