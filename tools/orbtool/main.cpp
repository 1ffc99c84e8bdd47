// orbtool: the catalogue tool of ORB21.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue_commands.h"
#include "command_output.h"
#include "fetch.h"
#include "passes.h"
#include "predict.h"
#include "sgp4_commands.h"

namespace {

std::string HelpText() {
  return "Usage: orbtool COMMAND ...\n"
         "\n"
         "The catalogue tool of ORB21: builds and shows the satellite file (OBJECTS.DAT),\n"
         "the observer file (OBSERVER.DAT) and the settings files (SYSTEM.DEF and\n"
         "COLORS.DEF), imports and downloads element data, and predicts.\n"
         "\n"
         "Commands:\n" +
         orb::tools::CatalogueUsage() + orb::tools::FetchUsage() + orb::tools::PredictUsage() + orb::tools::PassesUsage() +
         orb::tools::Sgp4Usage() +
         "  orbtool --help\n"
         "      Shows this text.\n"
         "\n"
         "Exit codes: 0 done, 1 bad input (nothing written) or output that cannot be\n"
         "written, 2 bad usage.\n";
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away (orbtool predict ... | head -1) makes the next write fail, so the
  // command stops with its message and exit code instead of dying of the signal.
  std::signal(SIGPIPE, SIG_IGN);
  orb::tools::StdioBuffer out_buffer(stdout);
  std::ostream out(&out_buffer);
  std::ostream& err = std::cerr;
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) {
    err << HelpText();
    return orb::tools::kExitBadUsage;
  }
  const std::string& command = all[0];
  const std::vector<std::string> args(all.begin() + 1, all.end());
  if (command == "--help" || command == "-h" || command == "help") {
    out << HelpText();
    return orb::tools::kExitOk;
  }
  int code = orb::tools::kExitBadUsage;
  if (command == "import" || command == "import-tle") {
    code = orb::tools::RunImport(command, args, out, err);
  } else if (command == "import-observers") {
    code = orb::tools::RunImportObservers(args, out, err);
  } else if (command == "fetch") {
    code = orb::tools::RunFetch(args, out, err);
  } else if (command == "list") {
    code = orb::tools::RunList(args, out, err);
  } else if (command == "teme") {
    code = orb::tools::RunTeme(args, out, err);
  } else if (command == "compare-models") {
    code = orb::tools::RunCompareModels(args, out, err);
  } else if (command == "predict") {
    return orb::tools::RunPredict(args, out, err);
  } else if (command == "passes") {
    return orb::tools::RunPasses(args, out, err);
  } else {
    err << "orbtool: unknown command " << command << "\n\n" << HelpText();
    return orb::tools::kExitBadUsage;
  }
  if (!out.flush()) {
    err << "orbtool: cannot write the output\n";
    return orb::tools::kExitBadInput;
  }
  return code;
}
