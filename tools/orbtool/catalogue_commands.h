// The catalogue commands of orbtool: import (also called import-tle), import-observers and list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orb::tools {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitBadUsage = 2;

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
