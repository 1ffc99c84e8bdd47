// orbtool predict: prediction tables from the catalogues, through the calls a track makes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"

namespace orb::tools {

// The most steps one run computes.
inline constexpr long long kMaxPredictCount = 1000000;

inline constexpr OptionSpec kPredictOptions[] = {
    {"--objects", OptionForm::kValue}, {"--observers", OptionForm::kValue},
    {"--sat", OptionForm::kValue},     {"--observer", OptionForm::kValue},
    {"--start", OptionForm::kValue},   {"--step", OptionForm::kValue},
    {"--count", OptionForm::kValue},   {"--local", OptionForm::kFlag},
    {"--all", OptionForm::kFlag},      {"--model", OptionForm::kInline},
    {"--format", OptionForm::kValue},  {"--codes", OptionForm::kValue},
    {"--track-steps", OptionForm::kFlag},
};

// args: everything after "predict", read against kPredictOptions. The table goes to out,
// messages to err. Gives the exit code; a failed write stops the run, said on err with its
// reason (exit_codes.h).
int PredictCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err);
// The same for a command line, through the command table (orbtool predict --help included).
int RunPredict(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage lines of the predict command, for orbtool --help.
std::string PredictUsage();

}  // namespace orb::tools
