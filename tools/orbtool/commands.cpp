/*
 * Holds the command table and runs command lines through it. RunOrbtool takes a whole line,
 * answers the general help itself and finds the command by name; RunCommand starts from a name
 * already split off, and the small Run functions at the end go through it. Both meet in Run, which
 * reads the arguments against the command's options, calls its function and then makes sure the
 * output could be written. The help text is put together from the same table.
 */
#include "commands.h"

#include <algorithm>

#include "catalogue_commands.h"
#include "exit_codes.h"
#include "fetch_command.h"
#include "passes.h"
#include "predict.h"
#include "sgp4_commands.h"
#include "transmitter_commands.h"

namespace orb::tools {
namespace {

using Arguments = std::vector<Argument>;

// A command whose messages do not depend on the name it was called by.
template <int (*command)(const Arguments&, std::ostream&, std::ostream&)>
int Unnamed(std::string_view, const Arguments& args, std::ostream& out, std::ostream& err) {
  return command(args, out, err);
}

// In the order of orbtool --help.
const Command kCommands[] = {
    {"import", &CatalogueUsage, kImportOptions, &ImportCommand},
    {"import-tle", &CatalogueUsage, kImportOptions, &ImportCommand},
    {"import-observers", &CatalogueUsage, kImportObserversOptions,
     &Unnamed<&ImportObserversCommand>},
    {"list", &CatalogueUsage, kListOptions, &Unnamed<&ListCommand>},
    {"fetch", &FetchUsage, kFetchOptions, &Unnamed<&FetchCommand>},
    {"import-transmitters", &TransmitterUsage, kImportTransmittersOptions,
     &Unnamed<&ImportTransmittersCommand>},
    // predict and passes answer --help, and stop at a failed write and say so themselves.
    {"predict", &PredictUsage, kPredictOptions, &Unnamed<&PredictCommand>, true, true},
    {"passes", &PassesUsage, kPassesOptions, &Unnamed<&PassesCommand>, true, true},
    {"teme", &Sgp4Usage, kTemeOptions, &Unnamed<&TemeCommand>},
    {"compare-models", &Sgp4Usage, kCompareModelsOptions, &Unnamed<&CompareModelsCommand>},
};

int Run(const Command& command, const std::vector<std::string>& args, std::ostream& out,
        std::ostream& err) {
  // Looks at the raw arguments before they are read, so --help wins even where it would have been
  // an option's value, and other mistakes on the line are not reported.
  if (command.answers_help &&
      std::any_of(args.begin(), args.end(),
                  [](const std::string& arg) { return arg == "--help" || arg == "-h"; })) {
    out << command.usage();
    return kExitOk;
  }
  const int code = command.run(command.name, ReadArguments(args, command.options), out, err);
  // Such a command has already reported a failed write, and the check below would report it a
  // second time.
  if (command.says_write_failure) return code;
  // Flushing brings out errors still hidden in buffers, and the test also catches a stream that
  // went bad during the command. A failed write replaces the command's own code, even a 0.
  if (!out.flush()) {
    err << "orbtool: cannot write the output\n";
    return kExitBadInput;
  }
  return code;
}

const Command* Find(std::string_view name) {
  for (const Command& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

}  // namespace

std::span<const Command> Commands() { return kCommands; }

std::string HelpText() {
  std::string text =
      "Usage: orbtool COMMAND ...\n"
      "\n"
      "The catalogue tool of ORB21: builds and shows the satellite file (OBJECTS.DAT),\n"
      "the observer file (OBSERVER.DAT) and the settings files (SYSTEM.DEF and\n"
      "COLORS.DEF), imports and downloads element data, and predicts.\n"
      "\n"
      "Commands:\n";
  // Remembers just the previous entry's usage function, so commands that share one must stand next
  // to each other in the table. The four from import to list print CatalogueUsage once; an entry
  // with another usage between them would make it appear twice.
  std::string (*listed)() = nullptr;
  for (const Command& command : kCommands) {
    if (command.usage != listed) text += command.usage();
    listed = command.usage;
  }
  return text +
         "  orbtool --help\n"
         "      Shows this text.\n"
         "\n"
         "Exit codes: 0 done, 1 bad input (nothing written) or output that cannot be\n"
         "written, 2 bad usage.\n";
}

int RunOrbtool(const std::vector<std::string>& command_line, std::ostream& out,
               std::ostream& err) {
  if (command_line.empty()) {
    // With no command the help is an error message: it goes to err with exit code 2, while a help
    // text that was asked for goes to out with 0.
    err << HelpText();
    return kExitBadUsage;
  }
  const std::string& name = command_line[0];
  if (name == "--help" || name == "-h" || name == "help") {
    out << HelpText();
    return kExitOk;
  }
  const Command* command = Find(name);
  if (command == nullptr) {
    err << "orbtool: unknown command " << name << "\n\n" << HelpText();
    return kExitBadUsage;
  }
  // The first element exists, as the empty line was turned away above; a command without arguments
  // gets an empty vector.
  return Run(*command, {command_line.begin() + 1, command_line.end()}, out, err);
}

// Unlike RunOrbtool it knows no --help in place of a name, and an unknown name gives one line
// without the help text.
int RunCommand(std::string_view name, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  const Command* command = Find(name);
  if (command == nullptr) {
    err << "orbtool: unknown command " << name << "\n";
    return kExitBadUsage;
  }
  return Run(*command, args, out, err);
}

// The commands for a command line, as the tests call them.
int RunImport(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
  // The name is passed on so that import and import-tle each speak under their own name in
  // messages.
  return RunCommand(name, args, out, err);
}
int RunImportTle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("import-tle", args, out, err);
}
int RunImportObservers(const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err) {
  return RunCommand("import-observers", args, out, err);
}
int RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("list", args, out, err);
}
int RunFetch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("fetch", args, out, err);
}
int RunPredict(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("predict", args, out, err);
}
int RunPasses(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("passes", args, out, err);
}
int RunTeme(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return RunCommand("teme", args, out, err);
}
int RunCompareModels(const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
  return RunCommand("compare-models", args, out, err);
}

}  // namespace orb::tools
