// orbtool predict: prediction tables from the catalogues, through the calls a track makes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orb::tools {

// The most steps one run computes.
inline constexpr long long kMaxPredictCount = 1000000;

// args: everything after "predict". The table goes to out, messages to err. Gives the exit
// code; a failed write stops the run, said on err with its reason (exit_codes.h).
int RunPredict(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The usage lines of the predict command, for orbtool --help.
std::string PredictUsage();

}  // namespace orb::tools
