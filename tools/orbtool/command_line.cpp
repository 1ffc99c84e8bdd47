#include "command_line.h"

namespace orb::tools {

bool FlagValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, bool& matched, std::string& error) {
  const std::string& arg = args[i];
  matched = false;
  if (arg == name) {
    matched = true;
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return false;
    }
    value = args[++i];
  } else if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
             arg[name.size()] == '=') {
    matched = true;
    value = arg.substr(name.size() + 1);
  }
  return true;
}

}  // namespace orb::tools
