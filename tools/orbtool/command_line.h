// Reading orbtool's command lines: options as "--name VALUE" or "--name=VALUE".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace orb::tools {

// When args[i] is the flag name, as "NAME VALUE" (i moves on to the value) or "NAME=VALUE":
// matched and the value. False (with the error) when the flag ends the line without its value.
bool FlagValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, bool& matched, std::string& error);

}  // namespace orb::tools
