// The full element sets kept beside the satellite file (OBJECTS.DAT -> OBJECTS.TLE): the
// lines of every imported set, one set per catalogue number, for the SGP4 model.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "elements/tle_import.h"

namespace orb::elements {

// The characters of a name line the side file keeps: the name line of the two-line sets.
inline constexpr std::size_t kSideFileNameChars = 24;

// A name cut to kSideFileNameChars characters (UTF-8 sequences kept whole), trailing blanks
// dropped.
std::string SideFileName(std::string_view name);

// The side file's text with the sets merged in: a set replaces the one of its catalogue number
// where it stands, others are appended. Sets are written as a name line (when they have one,
// cut by SideFileName) and the two element lines; a set without lines (a catalogue number
// beyond them) has none.
std::string MergeElementSets(const std::string& old_text, const std::vector<TleSet>& sets);

}  // namespace orb::elements
