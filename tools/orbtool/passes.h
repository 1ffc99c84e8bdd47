// orbtool passes: when satellites rise, culminate and set for one observer, and whether they can
// be seen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"

namespace orb::tools {

// The longest time one run searches, days.
inline constexpr double kMaxPassDays = 366.0;

inline constexpr OptionSpec kPassesOptions[] = {
    {"--objects", OptionForm::kValue},  {"--observers", OptionForm::kValue},
    {"--sat", OptionForm::kValue},      {"--all", OptionForm::kFlag},
    {"--observer", OptionForm::kValue}, {"--start", OptionForm::kValue},
    {"--days", OptionForm::kValue},     {"--end", OptionForm::kValue},
    {"--min-el", OptionForm::kValue},   {"--local", OptionForm::kFlag},
    {"--visible", OptionForm::kFlag},   {"--format", OptionForm::kValue},
    {"--model", OptionForm::kInline},   {"--elements", OptionForm::kValue},
    {"--jobs", OptionForm::kInline},
};

// args: everything after "passes", read against kPassesOptions. The list goes to out,
// messages to err. Gives the exit code; a failed write is said on err with its reason
// (exit_codes.h).
int PassesCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err);
// The seconds each step of a run took, in their order (for the benchmark): "read" and "parse"
// (of each element file), "records", "search", "sort", "list", "write", "free".
struct PassesPhases {
  struct Step {
    const char* name;
    double seconds;
  };
  std::vector<Step> steps;
};
int PassesCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err,
                  PassesPhases* phases);
// The same for a command line, through the command table (orbtool passes --help included).
int RunPasses(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage lines of the passes command, for orbtool --help.
std::string PassesUsage();

}  // namespace orb::tools
