// orbtool's commands as one table: each command's name, usage lines, options and run function,
// and the one way a command line is run through it.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"

namespace orb::tools {

struct Command {
  std::string_view name;
  std::string (*usage)();  // its lines in orbtool --help; commands that share one are listed once
  std::span<const OptionSpec> options;
  // args read against the options; name as called (import and import-tle say it). Gives the
  // exit code (exit_codes.h).
  int (*run)(std::string_view name, const std::vector<Argument>& args, std::ostream& out,
             std::ostream& err);
  bool answers_help = false;        // --help or -h anywhere: the usage on out, exit code 0
  bool says_write_failure = false;  // stops at a failed write and says so itself; for the
                                    // others the table says "orbtool: cannot write the output"
};

std::span<const Command> Commands();

// orbtool --help: every command's usage lines and the exit codes.
std::string HelpText();

// A whole command line without the program's name: "--help", or a command and its arguments.
int RunOrbtool(const std::vector<std::string>& command_line, std::ostream& out,
               std::ostream& err);
// The command of that name (one of the table's) with its arguments.
int RunCommand(std::string_view name, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err);

}  // namespace orb::tools
