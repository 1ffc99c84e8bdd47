#include "elements/csv_records.h"

namespace orb::elements {

bool ReadCsvRecords(std::string_view text, std::vector<CsvRecord>& records, CsvReadError& error) {
  records.clear();
  error = {};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    CsvRecord record;
    record.line_number = line;
    std::string field;
    bool record_done = false;
    while (!record_done) {
      if (i < text.size() && text[i] == '"') {
        // A quoted field runs to the quote that is not doubled; it may hold line breaks.
        const int quote_line = line;
        ++i;
        bool closed = false;
        while (i < text.size()) {
          const char c = text[i++];
          if (c == '"') {
            if (i < text.size() && text[i] == '"') {
              field.push_back('"');
              ++i;
              continue;
            }
            closed = true;
            break;
          }
          if (c == '\n') ++line;
          field.push_back(c);
        }
        if (!closed) {
          error = {quote_line, "the quote opened on this line is not closed"};
          return false;
        }
        // Blanks may follow the closing quote; anything else is not CSV.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          error = {line, "text after a closing quote"};
          return false;
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
          field.push_back(text[i++]);
        }
      }
      record.fields.push_back(std::move(field));
      field.clear();
      if (i >= text.size()) {
        record_done = true;
      } else if (text[i] == ',') {
        ++i;
      } else {
        // A line end: CRLF, LF, or a lone CR (which ends the record; lines are counted by LF,
        // as every other reader of these files counts them).
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\n') ++line;
        ++i;
        record_done = true;
      }
    }
    const bool blank = record.fields.size() == 1 &&
                       record.fields[0].find_first_not_of(" \t") == std::string::npos;
    if (!blank) records.push_back(std::move(record));
  }
  return true;
}

}  // namespace orb::elements
