// The observer CSV reader over any text: accepted rows keep to the record's capacity and the
// editor's ranges.
#include <string_view>

#include "fuzz_support.h"
#include "elements/observer_import.h"

// Hands the raw input to the CSV parser once and aborts through Require at the first broken
// property; a text the parser refuses is a normal outcome, not a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  std::vector<elements::ObserverRow> rows;
  std::vector<elements::CsvError> errors;
  const bool ok = elements::ParseObserverCsv(
      std::string_view(reinterpret_cast<const char*>(data), size), rows, errors);
  fuzz::Require(ok == errors.empty(), "result and errors agree");
  // Runs even when the parse failed, so rows handed back beside errors must meet the same limits.
  for (const elements::ObserverRow& row : rows) {
    const core::ObserverRecord& r = row.record;
    fuzz::Require(!r.description.empty() && r.description.size() <= 30, "description");
    const double latitude = r.latitude_deg.ToDouble();
    const double minimum_elevation = r.minimum_elevation_deg.ToDouble();
    // Both poles are allowed, and a NaN would fail these comparisons.
    fuzz::Require(latitude >= -90 && latitude <= 90, "latitude");
    fuzz::Require(minimum_elevation >= 0 && minimum_elevation <= 89, "elevation");
  }
  return 0;
}
