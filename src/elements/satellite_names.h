// How a name given on orbtool's command line finds a catalogue entry. Every command that names a
// satellite or an observer goes through these, so they all match alike. Given names are UTF-8,
// as typed; stored names are code page 437.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/records.h"

namespace orb::elements {

// Equal names: letters compared without case, trailing blanks ignored (a stored name is cut to
// 10 characters and may end in a blank: "FUNCUBE-1 " of "FUNCUBE-1 (AO-73)").
bool SameName(std::string_view a, std::string_view b);

// The name before a parenthesised part and the blanks in front of it: "ISS" of "ISS (ZARYA)"
// and of its cut form "ISS (ZARYA"; the name itself when it has no such part.
std::string_view CommonName(std::string_view name);

// The catalogue number a text gives: digits ("25544", "07530", blanks around allowed) or the
// five-character form of the element sets ("A0001" = 100001). Nothing when it is not one.
std::optional<long> GivenCatalogueNumber(std::string_view text);

// A satellite the user named, or why none is found. Tried in turn: the stored name (also the
// given name cut to the 10 characters ORB21 keeps), the catalogue number, then the common name
// when exactly one satellite has it. Among equal names or numbers the last entry wins, as in
// the track set-up.
struct SatelliteLookup {
  const core::ObjectRecord* record = nullptr;
  std::string error;  // when record is null: "no satellite named ..." or the ambiguity
};
SatelliteLookup FindSatellite(const core::ObjectTable& table, std::string_view given);

// The observer whose description is the given name (the last of equal ones), or null.
const core::ObserverRecord* FindObserver(const core::ObserverTable& table, std::string_view given);

// Whether a given name names an element set being imported: its catalogue number, its full name
// line (UTF-8, as read), that line cut to 10 characters, the name the catalogue keeps for it
// (code page 437), or the common name of its name line.
bool NamesElementSet(std::string_view given, long catalogue_number, std::string_view name_line,
                     std::string_view stored_name);

}  // namespace orb::elements
