// orbtool passes: when satellites rise, culminate and set for one observer, and whether they can
// be seen.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orb::tools {

// The longest time one run searches, days.
inline constexpr double kMaxPassDays = 366.0;

// args: everything after "passes". The list goes to out, messages to standard error. Gives the
// exit code (0 done, 1 bad input or output that cannot be written, 2 bad usage).
int RunPasses(const std::vector<std::string>& args, std::FILE* out = stdout);
// The usage lines of the passes command, for orbtool --help.
std::string PassesUsage();

}  // namespace orb::tools
