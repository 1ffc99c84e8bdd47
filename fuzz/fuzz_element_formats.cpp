// The element data reader over any text (two-line sets, OMM JSON, CSV, XML): the result agrees
// with the errors, and every set read has values in range and element lines that read back to
// the same values.
#include <string_view>

#include "elements/element_formats.h"
#include "fuzz_require.h"
#include "elements/text_fields.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  elements::ElementParse parse;
  const bool ok = elements::ParseElementText(
      std::string_view(reinterpret_cast<const char*>(data), size), parse);
  fuzz::Require(ok == parse.errors.empty(), "result and errors agree");
  fuzz::Require(parse.errors.size() <= elements::kMaxListedErrors, "listed errors bounded");
  fuzz::Require(parse.error_count >= parse.errors.size(), "error count");
  for (const elements::TleSet& set : parse.sets) {
    fuzz::Require(set.eccentricity >= 0 && set.eccentricity < 1, "eccentricity");
    fuzz::Require(set.mean_motion_rev_per_day > 0, "mean motion");
    fuzz::Require(set.epoch_year >= 1957 && set.epoch_year <= 2056, "epoch year");
    fuzz::Require(set.catalogue_number >= 0 && set.catalogue_number <= 999999, "number");
    const core::ObjectRecord r = elements::ToObjectRecord(set);
    fuzz::Require(r.name.size() <= 10, "name cut to 10");
    if (set.line1.empty()) {
      fuzz::Require(set.catalogue_number > 339999, "lines for every number they hold");
      continue;
    }
    std::vector<elements::TleSet> again;
    std::vector<elements::TleError> errors;
    fuzz::Require(elements::ParseTleText(set.line1 + "\n" + set.line2 + "\n", again, errors) &&
                      again.size() == 1,
                  "lines read back");
    fuzz::Require(again[0].catalogue_number == set.catalogue_number &&
                      again[0].epoch_day == set.epoch_day &&
                      again[0].mean_motion_rev_per_day == set.mean_motion_rev_per_day &&
                      again[0].inclination_deg == set.inclination_deg,
                  "lines hold the set's values");
  }
  return 0;
}
