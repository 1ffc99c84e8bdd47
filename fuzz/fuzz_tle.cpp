// The two-line element reader over any text: every accepted set maps to a record whose values
// lie in the ranges the reader promises.
#include <string_view>

#include "fuzz_support.h"
#include "elements/tle_import.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orb;
  std::vector<elements::TleSet> sets;
  std::vector<elements::TleError> errors;
  const bool ok = elements::ParseTleText(
      std::string_view(reinterpret_cast<const char*>(data), size), sets, errors);
  fuzz::Require(ok == errors.empty(), "result and errors agree");
  for (const elements::TleSet& set : sets) {
    fuzz::Require(set.eccentricity >= 0 && set.eccentricity < 1, "eccentricity");
    fuzz::Require(set.mean_motion_rev_per_day > 0, "mean motion");
    fuzz::Require(set.epoch_year >= 1957 && set.epoch_year <= 2056, "epoch year");
    fuzz::Require(set.catalogue_number >= 0 && set.catalogue_number <= 339999, "number");
    const core::ObjectRecord r = elements::ToObjectRecord(set);
    fuzz::Require(r.name.size() <= 10, "name cut to 10");
    fuzz::Require(elements::ParseCatalogueNumber(elements::CatalogueNumberText(set.catalogue_number)) ==
                      set.catalogue_number,
                  "catalogue number text");
  }
  return 0;
}
