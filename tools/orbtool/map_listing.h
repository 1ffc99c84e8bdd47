// orbtool list maps DIR: what a map directory holds, record by record, with its images.
#pragma once

#include <ostream>
#include <string>

namespace orb::tools {

// Lists every map and globe record of the directory (present or missing) with its fields and
// the state of its image files. Exit code 0 when every present record and its images can be
// loaded and shown; 1 (with the reasons on err) when the directory cannot be read, a file is
// damaged or missing for a present record, or large map 0 (which sizes the image buffer) is
// absent.
int ListMaps(const std::string& directory, bool json, std::ostream& out, std::ostream& err);

}  // namespace orb::tools
