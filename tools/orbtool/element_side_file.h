// The full element sets kept beside the satellite file (OBJECTS.DAT -> OBJECTS.TLE): the
// lines of every imported set, one set per catalogue number, for the SGP4 model.
#pragma once

#include <string>
#include <vector>

#include "tle_import.h"

namespace orb::tools {

// The side file's text with the sets merged in: a set replaces the one of its catalogue number
// where it stands, others are appended. Sets are written as a name line (when they have one)
// and the two element lines; a set without lines (a catalogue number beyond them) has none.
std::string MergeElementSets(const std::string& old_text, const std::vector<TleSet>& sets);

}  // namespace orb::tools
