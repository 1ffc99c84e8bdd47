/*
 * Sorts a command's raw arguments into Argument records, each an option with its value, an unknown
 * option or a positional. Reading refuses nothing: a missing value or a repeat is only marked in
 * the record, for the command to judge. A command can then hand its records to TakeSingleValue one
 * by one and call RequireValues after the last, since the second relies on the given marks the
 * first one sets.
 */
#include "command_line.h"

#include <map>

namespace orb::tools {
namespace {

// The option args[i] is, and its value (i moves on past a separate value); null for none.
const OptionSpec* Match(const std::vector<std::string>& args, std::size_t& i,
                        std::span<const OptionSpec> options, Argument& argument) {
  const std::string& arg = args[i];
  for (const OptionSpec& option : options) {
    const std::string_view name = option.name;
    const bool exact = arg == name;
    const bool with_value = arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                            arg[name.size()] == '=';
    switch (option.form) {
      case OptionForm::kFlag:
        if (!exact) continue;
        return &option;
      case OptionForm::kValue:
        if (exact) {
          argument.value_missing = i + 1 >= args.size();
          // Moves the caller's index onto the value, and the caller's own ++i then passes it: for
          // --objects A --strict, indexes 0 and 1 make one record and reading goes on at 2.
          if (!argument.value_missing) argument.value = args[++i];
        } else if (with_value) {
          // Cuts at the first '=' only, so --objects=a=b gives "a=b", and --objects= gives an
          // empty value that does not count as missing.
          argument.value = arg.substr(name.size() + 1);
        } else {
          continue;
        }
        return &option;
      case OptionForm::kInline:
        if (arg.compare(0, name.size(), name) != 0) continue;
        argument.value_missing = !with_value;
        if (with_value) argument.value = arg.substr(name.size() + 1);
        return &option;
    }
  }
  return nullptr;
}

}  // namespace

std::vector<Argument> ReadArguments(const std::vector<std::string>& args,
                                    std::span<const OptionSpec> options) {
  std::vector<Argument> read;
  std::map<std::string_view, int> occurrences;
  for (std::size_t i = 0; i < args.size(); ++i) {
    Argument argument;
    argument.text = args[i];
    if (const OptionSpec* option = Match(args, i, options, argument)) {
      argument.kind = ArgumentKind::kOption;
      // A view of the option's own name, so the text behind the options must outlive the records.
      argument.name = option->name;
      argument.occurrence = ++occurrences[option->name];
    } else {
      argument.kind = argument.text.rfind("--", 0) == 0 ? ArgumentKind::kUnknownOption
                                                         : ArgumentKind::kPositional;
    }
    read.push_back(std::move(argument));
  }
  return read;
}

// True also when arg is none of the options. It does not look at value_missing, so callers check
// that first.
bool TakeSingleValue(const Argument& arg, std::span<SingleValue> values, std::string& error) {
  for (SingleValue& value : values) {
    if (arg.kind != ArgumentKind::kOption || arg.name != value.name) continue;
    if (value.given) {
      error = std::string(value.name) + " given twice";
      return false;
    }
    value.given = true;
    *value.target = arg.value;
  }
  return true;
}

bool RequireValues(std::span<const SingleValue> values, std::size_t required,
                   std::string& error) {
  for (std::size_t i = 0; i < required && i < values.size(); ++i) {
    if (!values[i].given) {
      error = std::string(values[i].name) + " is missing";
      return false;
    }
  }
  return true;
}

}  // namespace orb::tools
