// orbtool predict: prediction tables from the catalogues, through the calls a track makes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace orb::tools {

// The most steps one run computes.
inline constexpr long long kMaxPredictCount = 1000000;

// args: everything after "predict". The table goes to out, messages to standard error. Gives
// the exit code (0 done, 1 bad input or output that cannot be written, 2 bad usage).
int RunPredict(const std::vector<std::string>& args, std::FILE* out = stdout);
// The usage lines of the predict command, for orbtool --help.
std::string PredictUsage();

}  // namespace orb::tools
