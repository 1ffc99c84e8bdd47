// The observer source: CSV with the header
// description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

namespace orb::elements {

inline constexpr std::string_view kObserverCsvHeader =
    "description,longitude_w,latitude,time_zone_h,min_elevation_deg,height_m";

struct ObserverRow {
  core::ObserverRecord record;
  int line_number = 0;
};

struct CsvError {
  int line_number = 0;
  std::string message;
};

// Splits one CSV line; fields may be quoted ("a, b", "say ""x"""). False for an unclosed quote.
bool SplitCsvLine(std::string_view line, std::vector<std::string>& fields);

// Parses the whole text; blank lines are skipped. False when the header or any row is bad;
// errors then lists the first bad lines (kMaxListedErrors of them) and error_count counts them
// all.
bool ParseObserverCsv(std::string_view text, std::vector<ObserverRow>& rows,
                      std::vector<CsvError>& errors, std::size_t& error_count);
bool ParseObserverCsv(std::string_view text, std::vector<ObserverRow>& rows,
                      std::vector<CsvError>& errors);

}  // namespace orb::elements
