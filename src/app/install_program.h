// One run of orb21-install: the display options of orb21, then the installer's screens.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "install/installer.h"

namespace orb::app {

std::string InstallUsageText();

class InstallProgram {
 public:
  // Runs the installer to its end and gives its exit code (install::ExitCode): 0 only when it
  // installed.
  int Run(const std::vector<std::string>& args);

  Program host;  // the platform, the text-window kit and the display choice of orb21
  install::InstallerState state;
};

}  // namespace orb::app
