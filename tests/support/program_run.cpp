/*
 * The run helpers all build one argument list and pass it to a program object's Run, whose result
 * they return unchanged. The fixed options come first and the caller's strings last, which lets
 * the installer's paths use the same route. Separately, printed output is split into lines and
 * filtered by a pattern.
 */
#include "support/program_run.h"

#include <regex>

namespace orb::testing {

std::vector<std::string> HeadlessArguments(const std::string& script,
                                           const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--display=headless", "--keys-text=" + script, "--snap-dir=.",
                                   "--clock=2026-12-22T12:00:00"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

int RunHeadless(const std::string& script, std::vector<std::string> extra) {
  app::Program program;
  return RunHeadless(program, script, extra);
}

int RunHeadless(app::Program& program, const std::string& script,
                const std::vector<std::string>& extra) {
  return program.Run(HeadlessArguments(script, extra));
}

int RunInstallerHeadless(app::InstallProgram& program, const std::string& script,
                         const std::vector<std::string>& paths) {
  return program.Run(HeadlessArguments(script, paths));
}

std::vector<std::string> PrintedPointLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::istringstream in(printed);
  // Anchored at the line start, so a line with 19 or 21 blanks before the time is left out.
  const std::regex point(R"(^ {20}\d\d:\d\d:\d\d)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, point)) lines.push_back(line);
  }
  return lines;
}

}  // namespace orb::testing
