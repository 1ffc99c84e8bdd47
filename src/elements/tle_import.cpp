#include "elements/tle_import.h"

#include <cmath>
#include <utility>

#include "core/record_codec.h"
#include "elements/text_fields.h"
#include "platform/display/cp437.h"

namespace orb::elements {
namespace {

constexpr std::size_t kLineLength = 69;
// A letter's place plus 10 gives the leading two digits: A is 10, H is 17, J is 18, Z is 33. Both
// directions of the conversion rely on this order.
constexpr std::string_view kAlpha5Letters = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // no I, no O

// Columns first..last of a line, 1-based and inclusive as the format is described.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  // Columns 3 to 7 are the five characters from offset 2. The line must be long enough, which
  // CheckLine has made sure of before fields are read.
  return line.substr(first - 1, last - first + 1);
}

// Reads one field; on failure adds the message and gives false.
struct FieldReader {
  std::string_view line;
  int line_number;
  std::vector<TleError>& errors;
  // Once false it stays false: later fields of the line are still read, but add no more errors.
  bool ok = true;

  // With high_open the upper limit itself is refused: an angle of 360 fails, while an inclination
  // of 180 passes.
  double Decimal(std::size_t first, std::size_t last, const char* what, double low, double high,
                 bool high_open) {
    const std::optional<double> v = ParseDecimal(Columns(line, first, last));
    if (!v) return Fail(std::string(what) + " (columns " + std::to_string(first) + "-" +
                        std::to_string(last) + ") is not a number");
    if (*v < low || *v > high || (high_open && *v == high)) {
      return Fail(std::string(what) + " " + std::string(Trim(Columns(line, first, last))) +
                  " is out of range");
    }
    return *v;
  }

  // Gives 0.0 so that Decimal can return it directly. The caller must look at ok, because 0.0 is
  // also a proper value for many fields.
  double Fail(std::string message) {
    if (ok) errors.push_back({line_number, std::move(message)});
    ok = false;
    return 0.0;
  }
};

// Checks length, line number and checksum of an element line. A longer line is read by its
// first 69 characters (some files carry their own columns after them).
bool CheckLine(std::string_view line, char number, int line_number,
               std::vector<TleError>& errors) {
  const std::string which = std::string("line ") + number;
  // This test comes first because the ones below read fixed positions up to offset 68.
  if (line.size() < kLineLength) {
    errors.push_back({line_number, which + " must be 69 characters long, not " +
                                       std::to_string(line.size())});
    return false;
  }
  line = line.substr(0, kLineLength);
  if (line[0] != number || line[1] != ' ') {
    errors.push_back({line_number, which + " must start with \"" + number + " \""});
    return false;
  }
  const char check = line[68];
  if (check < '0' || check > '9') {
    errors.push_back({line_number, which + " has no checksum digit in column 69"});
    return false;
  }
  // The sum leaves out column 69, so passing the digit along with the line does no harm.
  const int expected = TleChecksum(line);
  if (check - '0' != expected) {
    errors.push_back({line_number, which + " checksum is " + std::string(1, check) +
                                       ", the line sums to " + std::to_string(expected)});
    return false;
  }
  return true;
}

// A loose test that just sorts lines by kind. Length and checksum are left to CheckLine, so a
// damaged element line is reported as such and not taken for a name.
bool IsElementLine(std::string_view line, char number) {
  return line.size() >= 2 && line[0] == number && line[1] == ' ';
}

bool ParseSet(std::string_view line1, int line1_number, std::string_view line2,
              int line2_number, TleSet& set, std::vector<TleError>& errors) {
  // One fault per set: when both lines are bad, the first line's error says both.
  std::vector<TleError> line_errors;
  // Both lines are checked before either result is used, so that one message can cover both.
  const bool line1_ok = CheckLine(line1, '1', line1_number, line_errors);
  const bool line2_ok = CheckLine(line2, '2', line2_number, line_errors);
  if (!line1_ok || !line2_ok) {
    TleError fault = line_errors[0];
    if (line_errors.size() > 1) fault.message += "; " + line_errors[1].message;
    errors.push_back(std::move(fault));
    return false;
  }
  line1 = line1.substr(0, kLineLength);
  line2 = line2.substr(0, kLineLength);
  FieldReader one{line1, line1_number, errors};
  set.line_number = line1_number;
  set.line1 = std::string(line1);
  set.line2 = std::string(line2);
  set.catalogue_number = ParseCatalogueNumber(Columns(line1, 3, 7));
  if (set.catalogue_number < 0) one.Fail("catalogue number (columns 3-7) is not valid");
  const std::optional<long> year = ParseDigits(Columns(line1, 19, 20));
  // ParseDigits skips leading blanks, so a year such as " 7" needs its own test.
  if (!year || Columns(line1, 19, 20)[0] == ' ') {
    one.Fail("epoch year (columns 19-20) is not two digits");
  } else {
    // Two digits cover 1957 to 2056: 57 gives 1957, 99 gives 1999, 0 gives 2000 and 56 gives 2056.
    set.epoch_year = static_cast<int>(*year >= 57 ? 1900 + *year : 2000 + *year);
  }
  // Day 1.0 is the start of the year. The limit of 367 leaves room for all of day 366 in a leap
  // year.
  set.epoch_day = one.Decimal(21, 32, "epoch day", 1.0, 367.0, true);
  set.mean_motion_dot_half = one.Decimal(34, 43, "first derivative of mean motion", -1.0, 1.0,
                                         false);
  if (!one.ok) return false;

  FieldReader two{line2, line2_number, errors};
  if (ParseCatalogueNumber(Columns(line2, 3, 7)) != set.catalogue_number) {
    two.Fail("catalogue number differs from line 1");
    return false;
  }
  set.inclination_deg = two.Decimal(9, 16, "inclination", 0.0, 180.0, false);
  set.right_ascension_deg = two.Decimal(18, 25, "right ascension", 0.0, 360.0, true);
  const std::string_view eccentricity = Columns(line2, 27, 33);
  const std::optional<long> ecc_digits = ParseDigits(eccentricity);
  // Blanks are refused because they would shift the implied point. The digits 0006703 give 6703 /
  // 1e7 = 0.0006703.
  if (!ecc_digits || eccentricity.find(' ') != std::string_view::npos) {
    two.Fail("eccentricity (columns 27-33) is not seven digits");
  } else {
    set.eccentricity = static_cast<double>(*ecc_digits) / 1e7;  // a leading point is implied
  }
  set.argument_of_perigee_deg = two.Decimal(35, 42, "argument of perigee", 0.0, 360.0, true);
  set.mean_anomaly_deg = two.Decimal(44, 51, "mean anomaly", 0.0, 360.0, true);
  set.mean_motion_rev_per_day = two.Decimal(53, 63, "mean motion", 0.0, 100.0, false);
  // The lower limit in Decimal is inclusive, so a mean motion of zero gets through it and is
  // refused here.
  if (two.ok && set.mean_motion_rev_per_day <= 0.0) two.Fail("mean motion must be above 0");
  // Leading blanks are fine here, as small revolution numbers are padded with them; a blank field
  // is not.
  const std::optional<long> revolution = ParseDigits(Columns(line2, 64, 68));
  if (!revolution) {
    two.Fail("revolution number (columns 64-68) is not a number");
  } else {
    set.revolution_number = *revolution;
  }
  return two.ok;
}

// Some files mark the name line with a leading "0 ": "0 ISS" gives "ISS".
std::string CleanName(std::string_view line) {
  std::string_view name = Trim(line);
  if (name.size() >= 2 && name[0] == '0' && name[1] == ' ') name = Trim(name.substr(2));
  return std::string(name);
}

}  // namespace

// Digits count as their value, a minus as 1 and other characters as nothing: "1 25-" sums to 1 + 2
// + 5 + 1 = 9. The result is the last digit of the sum.
int TleChecksum(std::string_view line) {
  int sum = 0;
  for (std::size_t i = 0; i < line.size() && i < 68; ++i) {
    const char c = line[i];
    if (c >= '0' && c <= '9') sum += c - '0';
    if (c == '-') sum += 1;
  }
  return sum % 10;
}

// Gives -1 for a text that is no catalogue number, which cannot clash with a real one.
long ParseCatalogueNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return -1;
  const char first = text[0];
  const std::size_t letter = kAlpha5Letters.find(first);
  if (letter != std::string_view::npos) {
    if (text.size() != 5) return -1;
    const std::optional<long> rest = ParseDigits(text.substr(1));
    // A blank after the letter would get past ParseDigits, so "A 123" is refused by the second
    // test.
    if (!rest || text[1] == ' ') return -1;
    // "A0001" gives 10 * 10000 + 1 = 100001, and the highest, "Z9999", gives 339999.
    return static_cast<long>(letter + 10) * 10000 + *rest;
  }
  const std::optional<long> digits = ParseDigits(text);
  return digits ? *digits : -1;
}

// The reverse of ParseCatalogueNumber: 100001 gives "A0001" and 7530 gives "07530". From 340000 on
// there is no letter left, and the plain digits are written.
std::string CatalogueNumberText(long number) {
  if (number >= 100000) {
    const long letter = number / 10000 - 10;
    if (letter >= 0 && letter < static_cast<long>(kAlpha5Letters.size())) {
      std::string digits = std::to_string(number % 10000);
      return std::string(1, kAlpha5Letters[static_cast<std::size_t>(letter)]) +
             std::string(4 - digits.size(), '0') + digits;
    }
  }
  std::string digits = std::to_string(number);
  return digits.size() < 5 ? std::string(5 - digits.size(), '0') + digits : digits;
}

bool ParseTleText(std::string_view text, std::vector<TleSet>& sets,
                  std::vector<TleError>& errors) {
  std::size_t error_count = 0;
  return ParseTleText(text, sets, errors, error_count);
}

// name_line and line1_number serve as state: zero means that nothing is waiting. This works
// because lines are numbered from 1, so lines_before must not be negative.
bool ParseTleText(std::string_view text, std::vector<TleSet>& sets, std::vector<TleError>& errors,
                  std::size_t& error_count, int lines_before) {
  sets.clear();
  errors.clear();
  std::size_t dropped = 0;
  std::string name;
  int name_line = 0;
  std::string line1;
  int line1_number = 0;
  LineReader lines(text, lines_before);
  for (std::string_view raw; lines.Next(raw);) {
    const int line_number = lines.number();
    // Done at the top of the loop so that the paths that leave by continue are covered too; the
    // call after the loop takes care of the last line.
    KeepListedErrors(errors, dropped);
    // Trailing blanks and CR carry nothing; a line is never longer than the format's 69.
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) {
      raw.remove_suffix(1);
    }
    // Blank lines and comments ("# ...") are no part of any set.
    if (Trim(raw).empty() || Trim(raw).front() == '#') continue;
    if (line1_number != 0) {
      if (!IsElementLine(raw, '2')) {
        errors.push_back({line1_number, "line 1 is not followed by its line 2"});
        line1_number = 0;
        name_line = 0;
        name.clear();
        // This line starts afresh below.
      } else {
        TleSet set;
        set.name = name;
        if (ParseSet(line1, line1_number, raw, line_number, set, errors)) {
          sets.push_back(std::move(set));
        }
        // The waiting lines are dropped whether or not the set was good, so that a bad set cannot
        // lend its name to the next.
        line1_number = 0;
        name_line = 0;
        name.clear();
        continue;
      }
    }
    if (IsElementLine(raw, '1')) {
      line1 = std::string(raw);
      line1_number = line_number;
      // Clearing the number but not the text marks the name as used: it is no longer reported as
      // left over, yet still goes into the set.
      name_line = 0;  // the name, if any, belongs to this set
    } else if (IsElementLine(raw, '2')) {
      errors.push_back({line_number, "line 2 without a line 1 before it"});
      name_line = 0;
      name.clear();
    } else {
      // Of two name lines in a row the earlier one is reported and the later one kept.
      if (name_line != 0) errors.push_back({name_line, "name line without element lines"});
      name = CleanName(raw);
      name_line = line_number;
      bool printable = true;
      // Bytes from 0x80 up pass, so names in UTF-8 are accepted.
      for (unsigned char c : name) printable = printable && c >= 0x20 && c != 0x7F;
      if (!printable) {
        errors.push_back({line_number, "name line holds control characters"});
        name_line = 0;
        name.clear();
      }
    }
  }
  if (line1_number != 0) errors.push_back({line1_number, "line 1 is not followed by its line 2"});
  if (name_line != 0) errors.push_back({name_line, "name line without element lines"});
  KeepListedErrors(errors, dropped);
  error_count = errors.size() + dropped;
  return errors.empty();
}

// Leaves the name and the base frequency alone, so an existing entry can take new elements and
// keep both.
void UpdateElements(const TleSet& set, core::ObjectRecord& r) {
  r.catalogue_number = static_cast<double>(set.catalogue_number);
  // Years from ParseSet lie in 1957 to 2056, so they fit 16 bits.
  r.epoch_year = static_cast<std::int16_t>(set.epoch_year);
  r.epoch_day = set.epoch_day;
  r.decay_rate = set.mean_motion_dot_half;
  r.inclination_deg = set.inclination_deg;
  r.right_ascension_deg = set.right_ascension_deg;
  r.eccentricity = set.eccentricity;
  r.argument_of_perigee_deg = set.argument_of_perigee_deg;
  r.mean_anomaly_deg = set.mean_anomaly_deg;
  r.mean_motion_rev_per_day = set.mean_motion_rev_per_day;
  r.revolution_number = static_cast<double>(set.revolution_number);
}

// Without a name line the catalogue number, as five characters, becomes the name.
core::ObjectRecord ToObjectRecord(const TleSet& set) {
  core::ObjectRecord r;
  std::string name = set.name.empty() ? CatalogueNumberText(set.catalogue_number)
                                      : platform::Utf8ToCp437(set.name);
  // Cut after the conversion, so the limit counts characters and cannot split a UTF-8 sequence.
  if (name.size() > core::kLoadedNameChars) name.resize(core::kLoadedNameChars);
  r.name = name;
  r.base_frequency_mhz = 0.0;
  UpdateElements(set, r);
  return r;
}

}  // namespace orb::elements
