// orbtool teme and orbtool compare-models: the SGP4 model's own output, and what choosing it
// instead of the secular model changes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "track/track.h"

namespace orb::tools {

inline constexpr OptionSpec kTemeOptions[] = {
    {"--from", OptionForm::kValue}, {"--to", OptionForm::kValue}, {"--step", OptionForm::kValue}};
inline constexpr OptionSpec kCompareModelsOptions[] = {
    {"--objects", OptionForm::kValue}, {"--sat", OptionForm::kValue},
    {"--days", OptionForm::kValue},    {"--step", OptionForm::kValue},
    {"--format", OptionForm::kValue}};

// args: everything after the command, read against its options. Exit codes: exit_codes.h.
int TemeCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err);
int CompareModelsCommand(const std::vector<Argument>& args, std::ostream& out,
                         std::ostream& err);
// The same for a command line, through the command table.
int RunTeme(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCompareModels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string Sgp4Usage();

// The --model option of predict and passes (an inline option): --model=secular or
// --model=sgp4; false with the reason in error for anything else.
bool TakeModelOption(const Argument& arg, observation::OrbitModel& model, std::string& error);

// The model predict and passes start from before their --model: $ORB21_MODEL when it is set,
// else the secular model; false with the reason in error for a value other than the two names.
bool TakeModelEnvironment(observation::OrbitModel& model, std::string& error);

}  // namespace orb::tools
