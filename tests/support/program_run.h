// Runs the whole program headless in a scratch directory and reads back its snapshots.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/install_program.h"
#include "app/program.h"
#include "support/scratch_dir.h"
#include "support/screen.h"

namespace orb::testing {

// The options of a headless run at the fixed test time, snapshots to the current directory,
// followed by extra.
std::vector<std::string> HeadlessArguments(const std::string& script,
                                           const std::vector<std::string>& extra = {});

// Runs ORB21 headless with the script; snapshots go to the current directory. The second form
// leaves the program for the test to inspect.
int RunHeadless(const std::string& script, std::vector<std::string> extra = {});
int RunHeadless(app::Program& program, const std::string& script,
                const std::vector<std::string>& extra = {});

// Runs ORB21 headless as RunHeadless does, in a thread of its own, and does `beside` while the
// run stands at the script's "snap=ready await=go": once ready.txt is written, beside() runs
// (another program writing the files, say), then the file go lets the run go on. Gives the
// run's exit code once it ended.
int RunHeadlessBeside(app::Program& program, const std::string& script,
                      const std::function<void()>& beside);

// Runs orb21-install headless the same way, with its paths (or none) after the options.
int RunInstallerHeadless(app::InstallProgram& program, const std::string& script,
                         const std::vector<std::string>& paths = {});

// The point lines of a printed track table (20 blanks, then the time), as they stand, without a
// line end's carriage return.
std::vector<std::string> PrintedPointLines(const std::string& printed);

}  // namespace orb::testing
