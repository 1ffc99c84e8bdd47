// The catalogue commands of orbtool: import (also called import-tle), import-observers and list.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "elements/element_import.h"
#include "exit_codes.h"

namespace orb::tools {

inline constexpr OptionSpec kImportOptions[] = {{"--objects", OptionForm::kValue},
                                                {"--freq", OptionForm::kValue},
                                                {"--strict", OptionForm::kFlag}};
inline constexpr OptionSpec kImportObserversOptions[] = {{"--observers", OptionForm::kValue}};
inline constexpr OptionSpec kListOptions[] = {
    {"--at", OptionForm::kValue}, {"--age", OptionForm::kFlag}, {"--json", OptionForm::kFlag}};

// args: everything after the command's name, read against its options. Each gives the exit
// code. import and import-tle: name is the one the command was called by, for its messages.
int ImportCommand(std::string_view name, const std::vector<Argument>& args, std::ostream& out,
                  std::ostream& err);
int ImportObserversCommand(const std::vector<Argument>& args, std::ostream& out,
                           std::ostream& err);
int ListCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err);

// The same for a command line, through the command table.
int RunImport(const std::string& name, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
int RunImportTle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunImportObservers(const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err);
int RunList(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

enum class ImportOptionResult { kNotImportOption, kTaken, kBad };

// Takes the option --objects PATH, --freq NAME=MHZ or --strict of import and fetch. kBad after saying why
// on err, with the command's name ("orbtool import").
ImportOptionResult TakeImportOption(const Argument& arg, const std::string& command,
                                    elements::ImportRequest& request, std::ostream& err);

// The exit code of an import: 0 when everything was imported, 1 when faults were skipped or
// nothing was written.
int ImportExitCode(bool written, std::size_t skipped);

// The usage lines of the catalogue commands, for orbtool --help.
std::string CatalogueUsage();

}  // namespace orb::tools
