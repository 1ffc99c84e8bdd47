// orbtool: the catalogue tool of ORB21.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "command_output.h"
#include "commands.h"

int main(int argc, char** argv) {
  // A reader that goes away (orbtool predict ... | head -1) makes the next write fail, so the
  // command stops with its message and exit code instead of dying of the signal.
  std::signal(SIGPIPE, SIG_IGN);
  orb::tools::StdioBuffer out_buffer(stdout);
  std::ostream out(&out_buffer);
  return orb::tools::RunOrbtool(std::vector<std::string>(argv + 1, argv + argc), out, std::cerr);
}
