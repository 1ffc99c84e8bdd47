// orb21-install: the installer of ORB21.
#include <string>
#include <vector>

#include "app/install_program.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  orb::app::InstallProgram program;
  return program.Run(args);
}
