// Reading comma-separated records: quoted fields with embedded commas, quotes ("") and line
// breaks, LF or CRLF line ends, an optional UTF-8 byte order mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orb::elements {

struct CsvRecord {
  int line_number = 0;  // the line the record starts on, from 1
  std::vector<std::string> fields;
};

struct CsvReadError {
  int line_number = 0;
  std::string message;
};

// Splits the whole text into records; blank lines are skipped. False at the first record that
// cannot be read (an unclosed quote, text after a closing quote), with error saying where;
// records then holds the records before it.
bool ReadCsvRecords(std::string_view text, std::vector<CsvRecord>& records, CsvReadError& error);

}  // namespace orb::elements
