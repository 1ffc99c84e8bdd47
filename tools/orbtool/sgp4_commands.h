// orbtool teme and orbtool compare-models: the SGP4 model's own output, and what choosing it
// instead of the secular model changes.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "track/track.h"

namespace orb::tools {

// args: everything after the command. Exit codes as the other commands (0, 1, 2).
int RunTeme(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCompareModels(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
std::string Sgp4Usage();

// Takes --model=secular or --model=sgp4 (predict, passes): matched when arg is a --model flag;
// false with the reason in error when its model is unknown.
bool TakeModelFlag(const std::string& arg, observation::OrbitModel& model, bool& matched,
                   std::string& error);

}  // namespace orb::tools
