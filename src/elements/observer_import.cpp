/*
 * Turns observer CSV text into records. The text is taken line by line: the first line that is not
 * blank must be the header, and each later one goes through ParseRow, which splits it, checks the
 * six fields and fills a row once they have passed. A bad row adds one error and the reading goes
 * on, so a single run can report several. The good rows stay in the output even when the result is
 * false, so a caller must look at the result before using them.
 */
#include "elements/observer_import.h"

#include <cmath>
#include <cstdio>

#include "platform/display/cp437.h"
#include "elements/text_fields.h"
#include "ui/format.h"

namespace orb::elements {
namespace {

// Counted in code page 437 bytes, one to a character.
constexpr std::size_t kDescriptionCapacity = 30;

// Both limits belong to the allowed range.
struct Column {
  const char* name;
  double low;
  double high;
};

// The five numbers in header order, with the ranges the observer editor keeps.
constexpr Column kNumberColumns[] = {
    {"longitude_w", -180.0, 180.0},   {"latitude", -90.0, 90.0},
    {"time_zone_h", -12.0, 12.0},     {"min_elevation_deg", 0.0, 89.0},
    {"height_m", -1000.0, 10000.0},
};

// %g drops trailing zeros, so a limit of 89.0 reads "89" in a message.
std::string Format(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Each failure returns at once, so a line gives at most one error, and row stays untouched unless
// the whole line is good.
bool ParseRow(std::string_view line, int line_number, ObserverRow& row,
              std::vector<CsvError>& errors) {
  std::vector<std::string> fields;
  if (!SplitCsvLine(line, fields)) {
    errors.push_back({line_number, "unclosed quote"});
    return false;
  }
  if (fields.size() != 6) {
    errors.push_back({line_number, "6 fields expected, found " + std::to_string(fields.size())});
    return false;
  }
  // Converted before the length is checked: an accented letter may take two bytes in UTF-8 but
  // takes one here.
  const std::string description = platform::Utf8ToCp437(Trim(fields[0]));
  if (description.empty()) {
    errors.push_back({line_number, "description is empty"});
    return false;
  }
  if (description.size() > kDescriptionCapacity) {
    errors.push_back({line_number, "description is longer than 30 characters"});
    return false;
  }
  // The unsigned type matters: with a signed char, codes from 0x80 up would be negative and count
  // as control characters.
  for (unsigned char c : description) {
    if (c < 0x20 || c == 0x7F) {
      errors.push_back({line_number, "description holds control characters"});
      return false;
    }
  }
  double values[5] = {};
  for (int i = 0; i < 5; ++i) {
    const Column& column = kNumberColumns[i];
    // Field 0 is the description, so number i stands in field i + 1.
    std::string_view text = fields[static_cast<std::size_t>(i) + 1];
    // The longitude as people write it too: "0.1E" is 0.1 degrees east, kept as -0.1.
    double west_sign = 1.0;
    const bool lettered = i == 0 && ui::TakeEastWestLetter(text, west_sign);
    std::optional<double> v = ParseDecimal(text);
    if (v && lettered) {
      // With a letter the direction is already given, so "-5E" is refused rather than turned
      // twice.
      const std::string_view digits = Trim(text);
      if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        errors.push_back({line_number, "longitude_w has both a sign and E or W"});
        return false;
      }
      *v *= west_sign;
    }
    if (!v) {
      errors.push_back({line_number, std::string(column.name) + " is not a number"});
      return false;
    }
    // A zone with a fraction of an hour may reach 14 (the Chatham Islands' 12.75, 13.75).
    if (i == 2 && *v != std::floor(*v) && *v > column.high && *v <= 14.0) {
      // 12.75 is kept here; 13 is a whole number, goes on to the range test and fails there.
      values[i] = *v;
      continue;
    }
    if (*v < column.low || *v > column.high) {
      errors.push_back({line_number, std::string(column.name) + " must lie in " +
                                         Format(column.low) + ".." + Format(column.high) +
                                         (i == 2 ? " (to 14 with a fraction of an hour)" : "")});
      return false;
    }
    values[i] = *v;
  }
  row.line_number = line_number;
  row.record.description = description;
  row.record.longitude_deg = values[0];
  row.record.latitude_deg = values[1];
  row.record.time_zone_h = values[2];
  row.record.minimum_elevation_deg = values[3];
  row.record.height_m = values[4];
  return true;
}

}  // namespace

// in_quotes tells whether the scan is between quotes, quoted whether the current field has already
// opened them. The line "say ""x""",5 gives the fields say "x" and 5.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  bool quoted = false;
  bool in_quotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (in_quotes) {
      if (c == '"') {
        // A doubled quote stands for one quote character; the extra step skips its second half.
        if (i + 1 < line.size() && line[i + 1] == '"') {
          field.push_back('"');
          ++i;
        } else {
          in_quotes = false;
        }
      } else {
        field.push_back(c);
      }
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
      quoted = false;
    } else if (c == '"' && !quoted && Trim(field).empty()) {
      // Blanks before the opening quote are dropped. A quote after other text, as in 5"x, is kept
      // as an ordinary character.
      field.clear();
      quoted = true;
      in_quotes = true;
    } else {
      field.push_back(c);
    }
  }
  if (in_quotes) return false;
  // The last field has no comma to end it, so it is added here; a trailing comma therefore gives
  // an empty last field.
  fields.push_back(field);
  return true;
}

bool ParseObserverCsv(std::string_view text, std::vector<ObserverRow>& rows,
                      std::vector<CsvError>& errors) {
  std::size_t error_count = 0;
  return ParseObserverCsv(text, rows, errors, error_count);
}

bool ParseObserverCsv(std::string_view text, std::vector<ObserverRow>& rows,
                      std::vector<CsvError>& errors, std::size_t& error_count) {
  rows.clear();
  errors.clear();
  std::size_t dropped = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  bool header_seen = false;
  LineReader lines(text);
  for (std::string_view raw; lines.Next(raw);) {
    const int line_number = lines.number();
    // Lines are cut at LF before quotes are looked at, so a quoted field cannot run over two
    // lines.
    const std::string_view line = Trim(raw);
    if (line.empty()) continue;
    if (!header_seen) {
      header_seen = true;
      // Compared exactly, letter case included. Without the right header the column order is
      // unknown, so nothing more is read.
      if (line != kObserverCsvHeader) {
        errors.push_back({line_number, "the header must be " + std::string(kObserverCsvHeader)});
        error_count = 1;
        return false;
      }
      continue;
    }
    ObserverRow row;
    if (ParseRow(line, line_number, row, errors)) rows.push_back(row);
    // Called after each row, so the list never grows past one error more than the limit.
    KeepListedErrors(errors, dropped);
  }
  if (!header_seen) {
    errors.push_back({1, "the header must be " + std::string(kObserverCsvHeader)});
  }
  error_count = errors.size() + dropped;
  return errors.empty();
}

}  // namespace orb::elements
