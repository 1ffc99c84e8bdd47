// The catalogue commands of orbtool: import (also called import-tle), import-observers and list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "exit_codes.h"

namespace orb::tools {

// args: everything after the command's name. Each gives the exit code.
// import and import-tle: name is the one the command was called by, for its messages.
int RunImport(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
int RunImportTle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImportObservers(const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err);
int RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage lines of the three commands, for orbtool --help.
std::string CatalogueUsage();

}  // namespace orb::tools
