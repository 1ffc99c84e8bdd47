// Stands in for the predict command in a build without it.
#include <cstdio>

#include "predict.h"

namespace orb::tools {

int RunPredict(const std::vector<std::string>&) {
  std::fputs("orbtool: predict is not available\n", stderr);
  return 2;
}

std::string PredictUsage() {
  return "  orbtool predict ...\n"
         "      Not available in this build.\n";
}

}  // namespace orb::tools
