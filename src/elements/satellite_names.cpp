/*
 * Decides whether a typed name means a given catalogue entry, observer or element set. The typed
 * text is converted to code page 437 first, so that it is compared with stored names byte for byte
 * through SameName. The searches return pointers into the caller's table, which hold only while
 * its entries stay in place.
 */
#include "elements/satellite_names.h"

#include <vector>

#include "core/record_codec.h"
#include "platform/display/cp437.h"
#include "elements/text_fields.h"
#include "elements/tle_import.h"

namespace orb::elements {
namespace {

// The result is a view into the caller's text, as with CutName and CommonName, so that text must
// outlive it.
std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Folds a to z alone; accented letters must match exactly.
char Folded(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The given name as ORB21 keeps a name: its first 10 characters.
std::string_view CutName(std::string_view name) {
  return name.substr(0, core::kLoadedNameChars);
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  a = TrimRight(a);
  b = TrimRight(b);
  // Sizes are compared after the trailing blanks are gone; leading blanks still count.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Folded(a[i]) != Folded(b[i])) return false;
  }
  return true;
}

std::string_view CommonName(std::string_view name) {
  const std::size_t open = name.find(" (");
  if (open == std::string_view::npos) return name;
  const std::string_view before = TrimRight(name.substr(0, open));
  // A name that begins with the parenthesis part would leave nothing, so it is kept whole.
  return before.empty() ? name : before;
}

std::optional<long> GivenCatalogueNumber(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // Plain digits may run to nine here, while ParseCatalogueNumber stops at five characters:
  // "100001" and "A0001" both give 100001.
  if (text[0] >= '0' && text[0] <= '9') {
    const std::optional<long> digits = ParseDigits(text);
    if (!digits) return std::nullopt;
    return *digits;
  }
  const long number = ParseCatalogueNumber(text);
  if (number < 0) return std::nullopt;
  return number;
}

SatelliteLookup FindSatellite(const core::ObjectTable& table, std::string_view given_utf8) {
  const std::string given = platform::Utf8ToCp437(given_utf8);
  SatelliteLookup found;
  for (const core::ObjectRecord& r : table) {
    // There is no early exit, so a later match replaces an earlier one. Names come before numbers:
    // a satellite whose stored name is "25544" is found by that name first.
    if (SameName(r.name, given) || SameName(r.name, CutName(given))) found.record = &r;
  }
  if (found.record) return found;
  if (const std::optional<long> number = GivenCatalogueNumber(given)) {
    for (const core::ObjectRecord& r : table) {
      if (r.catalogue_number.ToDouble() == static_cast<double>(*number)) found.record = &r;
    }
    if (found.record) return found;
  }
  // All matches are collected, since here two of them mean an ambiguity to report and not a last
  // one to take.
  std::vector<const core::ObjectRecord*> common;
  for (const core::ObjectRecord& r : table) {
    if (SameName(CommonName(r.name), given)) common.push_back(&r);
  }
  if (common.size() == 1) {
    found.record = common[0];
    return found;
  }
  if (common.empty()) {
    found.error = "no satellite named " + Quoted(given_utf8);
    return found;
  }
  found.error = Quoted(given_utf8) + " could be any of";
  for (std::size_t i = 0; i < common.size(); ++i) {
    // Stored names go back to UTF-8 for the message, and the numbers tell apart entries whose
    // names look alike.
    found.error += (i ? ", " : " ") + Quoted(platform::Cp437ToUtf8(common[i]->name)) + " (" +
                   CatalogueNumberText(static_cast<long>(common[i]->catalogue_number.ToDouble())) +
                   ")";
  }
  found.error += "; give the full name or the catalogue number";
  return found;
}

// Unlike satellite names, the given text is not cut before comparing.
const core::ObserverRecord* FindObserver(const core::ObserverTable& table,
                                         std::string_view given_utf8) {
  const std::string given = platform::Utf8ToCp437(given_utf8);
  const core::ObserverRecord* found = nullptr;
  for (const core::ObserverRecord& r : table) {
    if (SameName(r.description, given)) found = &r;
  }
  return found;
}

bool NamesElementSet(std::string_view given_utf8, long catalogue_number,
                     std::string_view name_line_utf8, std::string_view stored_name) {
  if (const std::optional<long> number = GivenCatalogueNumber(given_utf8)) {
    // A different number does not settle it: the text may still be a name made of digits.
    if (*number == catalogue_number) return true;
  }
  const std::string given = platform::Utf8ToCp437(given_utf8);
  if (!stored_name.empty() && SameName(given, stored_name)) return true;
  // Without this a blank given name would equal the missing name line.
  if (name_line_utf8.empty()) return false;
  const std::string name_line = platform::Utf8ToCp437(name_line_utf8);
  // For the line "ISS (ZARYA)" these accept "ISS (ZARYA)", "ISS (ZARYA" and "ISS".
  return SameName(given, name_line) || SameName(given, CutName(name_line)) ||
         SameName(given, CommonName(name_line));
}

}  // namespace orb::elements
