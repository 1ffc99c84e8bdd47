// How a command line is read against a command's options: every form of option, what counts
// as unknown or positional, values that are missing, repeated options.
#include "command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orb::tools {
namespace {

constexpr OptionSpec kOptions[] = {
    {"--objects", OptionForm::kValue}, {"--json", OptionForm::kFlag},
    {"--model", OptionForm::kInline}};

// One argument as read: its kind, the option's name, its value, whether the value is missing.
std::string Shown(const Argument& a) {
  const char* kind = a.kind == ArgumentKind::kOption          ? "option"
                     : a.kind == ArgumentKind::kUnknownOption ? "unknown"
                                                              : "positional";
  return std::string(kind) + " " + std::string(a.name) + " [" + a.value + "]" +
         (a.value_missing ? " missing" : "") + " #" + std::to_string(a.occurrence) + " " +
         a.text;
}

TEST(ReadArguments, EachFormIsReadAsItsOptionAndTheRestByItsLook) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> read;
  } const cases[] = {
      {{"--objects", "A.DAT"}, {"option --objects [A.DAT] #1 --objects"}},
      {{"--objects=A.DAT"}, {"option --objects [A.DAT] #1 --objects=A.DAT"}},
      {{"--objects="}, {"option --objects [] #1 --objects="}},
      // A value option takes the next argument whatever it looks like.
      {{"--objects", "--json"}, {"option --objects [--json] #1 --objects"}},
      {{"--objects"}, {"option --objects [] missing #1 --objects"}},
      {{"--objectsx"}, {"unknown  [] #1 --objectsx"}},
      {{"--json"}, {"option --json [] #1 --json"}},
      {{"--json=1"}, {"unknown  [] #1 --json=1"}},
      {{"--model=sgp4"}, {"option --model [sgp4] #1 --model=sgp4"}},
      // An inline option: anything that starts with its name is said against it.
      {{"--model", "sgp4"}, {"option --model [] missing #1 --model", "positional  [] #1 sgp4"}},
      {{"--models=x"}, {"option --model [] missing #1 --models=x"}},
      {{"-x", "file", "--"}, {"positional  [] #1 -x", "positional  [] #1 file",
                              "unknown  [] #1 --"}},
      {{"--json", "a", "--json"}, {"option --json [] #1 --json", "positional  [] #1 a",
                                   "option --json [] #2 --json"}},
  };
  for (const Case& c : cases) {
    std::string given;
    for (const std::string& arg : c.args) given += arg + " ";
    SCOPED_TRACE(given);
    std::vector<std::string> read;
    for (const Argument& a : ReadArguments(c.args, kOptions)) read.push_back(Shown(a));
    EXPECT_EQ(read, c.read);
  }
}

TEST(SingleValues, ASecondTimeAndAMissingOneAreSaidByName) {
  std::string objects, observers, error;
  SingleValue values[] = {{"--objects", &objects}, {"--observers", &observers}};
  constexpr OptionSpec options[] = {{"--objects", OptionForm::kValue},
                                    {"--observers", OptionForm::kValue}};
  const std::vector<Argument> args = ReadArguments({"--objects=A", "--objects", "B"}, options);
  EXPECT_TRUE(TakeSingleValue(args[0], values, error));
  EXPECT_EQ(objects, "A");
  EXPECT_FALSE(RequireValues(values, 2, error));
  EXPECT_EQ(error, "--observers is missing");
  EXPECT_TRUE(RequireValues(values, 1, error));
  EXPECT_FALSE(TakeSingleValue(args[1], values, error));
  EXPECT_EQ(error, "--objects given twice");
  EXPECT_EQ(objects, "A");
}

}  // namespace
}  // namespace orb::tools
