// Reading orbtool's command lines against a command's options: "--name VALUE" or
// "--name=VALUE" for an option with a value, "--name" for a flag, "--name=VALUE" only for an
// inline option. What each argument means, and what is wrong with it, each command says itself.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orb::tools {

enum class OptionForm : std::uint8_t {
  kFlag,    // --name
  kValue,   // --name VALUE or --name=VALUE; the next argument is the value whatever it is
  kInline,  // --name=VALUE; every argument that starts with --name counts as this option, so
            // a misspelt one (--name VALUE, --names=x) is said against it
};

struct OptionSpec {
  std::string_view name;  // "--objects"
  OptionForm form = OptionForm::kFlag;
};

enum class ArgumentKind : std::uint8_t {
  kOption,         // one of the command's options
  kUnknownOption,  // starts with "--" and is none of them
  kPositional,
};

struct Argument {
  ArgumentKind kind = ArgumentKind::kPositional;
  std::string_view name;       // the option's name (kOption)
  std::string text;            // the argument as given (without a separate value)
  std::string value;           // of a kValue or kInline option
  bool value_missing = false;  // a kValue option that ends the line; a kInline one without "="
  int occurrence = 1;          // 2 for the second time the same option is given, and so on
};

// An option with a value that may be given once, and the string its value goes to.
struct SingleValue {
  std::string_view name;
  std::string* target = nullptr;
  bool given = false;
};

// When arg is one of the options: its value stored. False with "NAME given twice" in error when
// that option was given before.
bool TakeSingleValue(const Argument& arg, std::span<SingleValue> values, std::string& error);
// False with "NAME is missing" in error for the first of the first `required` options that was
// not given.
bool RequireValues(std::span<const SingleValue> values, std::size_t required,
                   std::string& error);

// Every argument, in order, read against the options.
std::vector<Argument> ReadArguments(const std::vector<std::string>& args,
                                    std::span<const OptionSpec> options);

}  // namespace orb::tools
