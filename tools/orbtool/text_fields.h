// Strict parsing of the numbers and fields of the text sources orbtool imports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orb::tools {

// A plain decimal: optional sign, digits with at most one point (".5", "5.", "5.25"), optional
// blanks around it; no exponent, no "inf" or "nan".
std::optional<double> ParseDecimal(std::string_view text);
// Digits only, with optional blanks before them.
std::optional<long> ParseDigits(std::string_view text);

std::string_view Trim(std::string_view text);
std::string Lower(std::string_view text);

}  // namespace orb::tools
