// orbtool predict and passes called in process onto a C stream (a temporary file, /dev/full),
// their messages to standard error: the output as the program writes it, through a StdioBuffer.
#pragma once

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "command_output.h"
#include "passes.h"
#include "predict.h"

namespace orb::tools {

inline int RunPredict(const std::vector<std::string>& args, std::FILE* file = stdout) {
  StdioBuffer buffer(file);
  std::ostream out(&buffer);
  return RunPredict(args, out, std::cerr);
}

inline int RunPasses(const std::vector<std::string>& args, std::FILE* file) {
  StdioBuffer buffer(file);
  std::ostream out(&buffer);
  return RunPasses(args, out, std::cerr);
}

}  // namespace orb::tools
