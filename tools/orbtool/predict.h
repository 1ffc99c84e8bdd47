// orbtool predict: prediction tables from the catalogues, through the calls a track makes.
#pragma once

#include <string>
#include <vector>

namespace orb::tools {

// args: everything after "predict". Gives the exit code (0 done, 1 bad input, 2 bad usage).
int RunPredict(const std::vector<std::string>& args);
// The usage lines of the predict command, for orbtool --help.
std::string PredictUsage();

}  // namespace orb::tools
