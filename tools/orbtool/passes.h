// orbtool passes: when satellites rise, culminate and set for one observer, and whether they can
// be seen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orb::tools {

// The longest time one run searches, days.
inline constexpr double kMaxPassDays = 366.0;

// args: everything after "passes". The list goes to out, messages to err. Gives the exit code;
// a failed write is said on err with its reason (exit_codes.h).
int RunPasses(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage lines of the passes command, for orbtool --help.
std::string PassesUsage();

}  // namespace orb::tools
