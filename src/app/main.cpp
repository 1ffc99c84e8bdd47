// orb21: the satellite tracker.
#include <string>
#include <vector>

#include "app/program.h"

// Drops argv[0], so Run gets only the arguments the user typed.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  orb::app::Program program;
  return program.Run(args);
}
