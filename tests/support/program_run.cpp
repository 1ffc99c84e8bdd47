/*
 * Starts the program and the installer with one shared set of headless options, so runs differ
 * just in script and extra arguments. RunHeadlessBeside coordinates with a running program through
 * two files in the working directory, ready.txt and go. PrintedPointLines picks table rows out of
 * printed text.
 */
#include "support/program_run.h"

#include <chrono>
#include <regex>
#include <thread>

#include "platform/display/headless.h"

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

// The working directory must not hold a ready.txt from an earlier run, or the wait ends at once.
// exit_code is written by the thread and read after join, so it needs no lock.
int RunHeadlessBeside(app::Program& program, const std::string& script,
                      const std::function<void()>& beside) {
  int exit_code = -1;
  std::thread run([&] { exit_code = RunHeadless(program, script); });
  // Generous: the run goes on by itself after kAwaitSeconds anyway.
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::seconds(platform::kAwaitSeconds);
  while (!std::filesystem::exists("ready.txt") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // EXPECT, not ASSERT, so that a timeout still reaches the join; destroying a joinable thread
  // would end the test process.
  EXPECT_TRUE(std::filesystem::exists("ready.txt")) << "the run never reached snap=ready";
  beside();
  // The temporary stream creates the file and closes it at the end of this statement.
  std::ofstream("go") << "";
  run.join();
  return exit_code;
}

int RunInstallerHeadless(app::InstallProgram& program, const std::string& script,
                         const std::vector<std::string>& paths) {
  return program.Run(HeadlessArguments(script, paths));
}

std::vector<std::string> PrintedPointLines(const std::string& printed) {
  std::vector<std::string> lines;
  std::istringstream in(printed);
  // Anchored at the line start; text after the time is allowed.
  const std::regex point(R"(^ {20}\d\d:\d\d:\d\d)");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, point)) lines.push_back(line);
  }
  return lines;
}

}  // namespace orb::testing
