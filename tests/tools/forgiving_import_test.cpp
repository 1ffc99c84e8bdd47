// Imports that take what real files hold: comment and blank lines, element lines with columns
// of their own after column 69, and faulty sets skipped with a warning while the others are
// imported (--strict: all or nothing).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "fetch_command.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;
using test::Outcome;
using test::Write;

// The verification sets Debian's python3-sgp4 ships: comment lines, lines of 105 characters,
// one catalogue number twice and three sets with wrong checksums. Where the package put it, or
// nothing when it is not installed.
std::string VerificationFile() {
  // The path tried first spares a dpkg call on machines where the package sits in its normal
  // place.
  const std::string usual = "/usr/lib/python3/dist-packages/sgp4/SGP4-VER.TLE";
  if (fs::exists(usual)) return usual;
  std::string listed;
  // Error text goes to /dev/null, so without dpkg or without the package the pipe gives no lines,
  // listed stays empty and the caller skips its test.
  if (std::FILE* pipe = ::popen("dpkg -L python3-sgp4 2>/dev/null", "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
      std::string path(line);
      while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
      // The length test comes first because path.size() - 12 is unsigned: on a shorter path it
      // would wrap and make substr throw. The name is 12 characters long; should several paths
      // match, the last one is returned.
      if (path.size() >= 12 && path.substr(path.size() - 12) == "SGP4-VER.TLE") listed = path;
    }
    ::pclose(pipe);
  }
  return listed;
}

Outcome Import(std::vector<std::string> args) {
  // The lambda supplies the command name that RunImport takes first, since Call hands over just
  // the arguments and the two streams.
  return test::Call(
      [](const std::vector<std::string>& a, std::ostream& out, std::ostream& err) {
        return RunImport("import", a, out, err);
      },
      std::move(args));
}

// The checksum written here again, apart from the importer's.
bool ChecksumRight(const std::string& line) {
  // Column 69, index 68, must hold a digit. A longer line passes this test, and what follows
  // column 69 has no part in the sum.
  if (line.size() < 69 || line[68] < '0' || line[68] > '9') return false;
  int sum = 0;
  for (std::size_t i = 0; i < 68; ++i) {
    // A digit adds its value and a minus sign adds 1; letters, blanks, points and plus signs add
    // nothing. The field "-11606-4" therefore gives 1+1+1+6+0+6+1+4 = 20.
    if (line[i] >= '0' && line[i] <= '9') sum += line[i] - '0';
    if (line[i] == '-') ++sum;
  }
  return sum % 10 == line[68] - '0';
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Blank lines are kept as empty strings, so element i is line i + 1 of the text and can be
  // compared with the line numbers in warnings. A text that ends in a newline yields no extra
  // empty element.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
    // With no final newline, end is text.size(), so start passes it and the loop stops.
    start = end + 1;
  }
  return lines;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after the last match, so overlapping occurrences would be
  // counted too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

core::ObjectTable Load(const std::string& path) {
  core::ObjectTable table;
  std::string error;
  // ASSERT_TRUE cannot be used in a function that returns a value. After a failed load the callers
  // stop at their own checks of the table instead.
  EXPECT_TRUE(core::LoadObjectTable(path, table, error)) << error;
  return table;
}

// A set with a wrong checksum on line 1.
std::string WithWrongChecksum(const std::string& set) {
  std::string bad = set;
  const std::size_t line1 = bad.find("\n1 ") + 1;
  char& digit = bad[line1 + 68];
  // Adding 1 modulo 10 keeps the character a digit and makes it differ from the right one: 7
  // becomes 8, and 9 becomes 0.
  digit = static_cast<char>('0' + (digit - '0' + 1) % 10);
  return bad;
}

// The set under another five-digit number, checksums made right again.
std::string Renumbered(const std::string& set, const std::string& number) {
  std::string s = set;
  for (const char* start : {"\n1 ", "\n2 "}) {
    const std::size_t line = s.find(start) + 1;
    // The number must have exactly five characters. A shorter or longer one would shift the
    // columns behind it, and the checksum would land in the wrong place.
    s.replace(line + 2, 5, number);
    // The sum is taken after the number is replaced. Changing 25544 to 25545 in kIssLater raises
    // both sums by 1, so the last digits go from 0 to 1 and from 2 to 3.
    int sum = 0;
    for (std::size_t i = line; i < line + 68; ++i) {
      if (s[i] >= '0' && s[i] <= '9') sum += s[i] - '0';
      if (s[i] == '-') ++sum;
    }
    s[line + 68] = static_cast<char>('0' + sum % 10);
  }
  return s;
}

TEST(ForgivingImport, CommentLinesBlankLinesAndLongLinesAreRead) {
  const std::string iss_lines = std::string(test::kIss).substr(std::string(test::kIss).find("1 "));
  const std::string line1 = iss_lines.substr(0, 69), line2 = iss_lines.substr(70, 69);
  // A comment must not be taken for a name, hence the empty name in the second case. The last case
  // inserts a 0 in front of the checksum 7: column 69 then reads 0, and the right digit in column
  // 70 must not rescue the line.
  struct Case {
    const char* what;
    std::string text;
    bool good;
    std::string name;
  } cases[] = {
      {"comments around the set", "# made by hand\n#\nISS\n" + line1 + "\n" + line2 + "\n# end\n",
       true, "ISS"},
      {"comments between the lines", "  # indented\n" + line1 + "\n\n# between\n" + line2 + "\n",
       true, ""},
      {"columns after column 69", line1 + "  4320.0\n" + line2 + "     0.00      4320.0   360.00\n",
       true, ""},
      {"a long line shifted by one column", line1 + "\n " + line2 + "\n", false, ""},
      {"a long line whose first 69 are wrong",
       line1 + "\n" + line2.substr(0, 68) + "0" + line2.substr(68) + "\n", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TleSet> sets;
    std::vector<TleError> errors;
    EXPECT_EQ(ParseTleText(c.text, sets, errors), c.good)
        << (errors.empty() ? "" : errors[0].message);
    // For a faulty text the return value is the whole check; what sets holds then is left open.
    if (!c.good) continue;
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].name, c.name);
    EXPECT_EQ(sets[0].catalogue_number, 25544);
    EXPECT_EQ(sets[0].line1, line1);  // the side file gets the 69 columns of the format
    EXPECT_EQ(sets[0].line2, line2);
    EXPECT_EQ(sets[0].revolution_number, 56353);
  }
}

TEST(ForgivingImport, OneBadChecksumAmongGoodSetsIsSkippedAndTheRestWritten) {
  ScratchDir dir("import_skip_one");
  // The table starts with one satellite, so the runs below show that a refused import keeps
  // existing records and that a partial one adds to them.
  Write("good.tle", std::string(test::kAo7));
  ASSERT_EQ(Import({"good.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  const std::string before = ReadFile("OBJECTS.DAT");
  Write("mixed.tle", WithWrongChecksum(test::kIss) + "\n# the later set, renumbered\n" +
                         Renumbered(test::kIssLater, "25545"));
  // The strict rule: one fault and nothing is written.
  Outcome r = Import({"mixed.tle", "--objects", "OBJECTS.DAT", "--strict"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.err.find("mixed.tle:2: line 1 checksum"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("orbtool: nothing written"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile("OBJECTS.DAT"), before);
  // With no table there beforehand, a refused strict import must not leave a new one behind, nor
  // its .TLE side file.
  EXPECT_EQ(Import({"mixed.tle", "--objects", "NEW.DAT", "--strict"}).code, kExitBadInput);
  EXPECT_FALSE(fs::exists("NEW.DAT"));
  EXPECT_FALSE(fs::exists("NEW.TLE"));

  // Without it the bad set is skipped with a warning and the good one imported.
  r = Import({"mixed.tle", "--objects", "OBJECTS.DAT"});
  // The exit code still reports bad input although a set was written, so a script can tell a
  // partial import from a complete one.
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_EQ(r.out, "OBJECTS.DAT: 1 added, 0 updated, 2 satellites\n");
  EXPECT_NE(r.err.find("mixed.tle:2: line 1 checksum is 8, the line sums to 7 (skipped)\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(Lines(r.err).back(),
            "orbtool: 1 element set imported; 1 fault skipped, as said above (--strict imports "
            "nothing then)");
  const core::ObjectTable table = Load("OBJECTS.DAT");
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].catalogue_number.ToDouble(), 7530.0);
  EXPECT_EQ(table[1].catalogue_number.ToDouble(), 25545.0);
  EXPECT_EQ(table[1].name, "ISS");  // the name line before the comment
  // Sets in the side file carry name lines here, so a newline stands before both first lines and
  // the count comes to one per set.
  EXPECT_EQ(Count(ReadFile("OBJECTS.TLE"), "\n1 "), 2u);
  EXPECT_EQ(ReadFile("OBJECTS.TLE").find("1 25544"), std::string::npos);

  // The good sets alone: everything imported, exit 0.
  r = Import({"good.tle", "--objects", "OBJECTS.DAT"});
  EXPECT_EQ(r.code, kExitOk) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(ForgivingImport, TheLastSetOfACatalogueNumberIsKept) {
  ScratchDir dir("import_duplicates");
  // One operand has to be a std::string, because two character pointers cannot be added.
  const std::string later = test::kIssLater;
  Write("twice.tle", later + test::kIss);  // the older epoch last
  const Outcome r = Import({"twice.tle", "--objects", "OBJECTS.DAT"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  // The first set adds the record and the second updates it, so both counters read 1 while one
  // satellite remains. A repeated number is a note, not a fault, and the exit code stays kExitOk.
  EXPECT_EQ(r.out, "OBJECTS.DAT: 1 added, 1 updated, 1 satellites\n");
  EXPECT_EQ(r.err, "twice.tle:2: note: the set of 25544 given again at twice.tle:5 replaces this "
                   "one\n");
  const core::ObjectTable table = Load("OBJECTS.DAT");
  ASSERT_EQ(table.size(), 1u);
  // The expected day goes through the table's own rounding, because the decimal value need not
  // survive storage unchanged.
  EXPECT_EQ(table[0].epoch_day.ToDouble(), RoundToReal6(264.51782528));
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), test::kIss);
}

TEST(ForgivingImport, VerificationSetsOfPython3Sgp4AsTheyAre) {
  const std::string file = VerificationFile();
  if (file.empty() || !fs::exists(file)) {
    GTEST_SKIP() << "SGP4-VER.TLE is missing: install Debian's python3-sgp4";
  }
  const std::string text = ReadFile(file);
  // What the file holds, read here on its own: the sets whose checksums are right, by number,
  // and the lines where the others start.
  const std::vector<std::string> lines = Lines(text);
  std::map<long, std::string> good;  // number -> its last line 1
  std::vector<int> bad_at;
  std::size_t comment_lines = 0, long_lines = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    comment_lines += !lines[i].empty() && lines[i][0] == '#';
    long_lines += lines[i].size() > 69;
    // The last line is passed over, since a first line there would have no second line to check
    // with it.
    if (lines[i].rfind("1 ", 0) != 0 || i + 1 >= lines.size()) continue;
    if (ChecksumRight(lines[i]) && ChecksumRight(lines[i + 1])) {
      // Assignment overwrites an earlier set of the same number, which mirrors the rule that the
      // last set is kept.
      good[std::stol(lines[i].substr(2, 5))] = lines[i];
    } else {
      bad_at.push_back(static_cast<int>(i + 1));
    }
  }
  // These three conditions ensure that the installed file still holds the comments, long lines and
  // faulty sets this test is about; otherwise it would pass without testing them.
  ASSERT_GT(comment_lines, 0u);
  ASSERT_GT(long_lines, 0u);
  ASSERT_EQ(bad_at.size(), 3u);

  ScratchDir dir("import_sgp4_ver");
  const Outcome r = Import({file, "--objects", "OBJECTS.DAT"});
  EXPECT_EQ(r.code, kExitBadInput);
  // A warning for each bad set, at its first line, and nothing else skipped.
  EXPECT_EQ(Count(r.err, "(skipped)"), 3u) << r.err;
  for (int line : bad_at) {
    EXPECT_NE(r.err.find(file + ":" + std::to_string(line) +
                         ": line 1 checksum"),
              std::string::npos)
        << line << "\n" << r.err;
  }
  EXPECT_NE(r.err.find("3 faults skipped"), std::string::npos) << r.err;
  // The repeated number is counted once as added and once as updated, so the number of distinct
  // good numbers is both the added count and the total.
  EXPECT_EQ(r.out, "OBJECTS.DAT: " + std::to_string(good.size()) + " added, 1 updated, " +
                       std::to_string(good.size()) + " satellites\n");

  // One record per catalogue number, and one set in the side file, of 69 columns.
  const core::ObjectTable table = Load("OBJECTS.DAT");
  std::set<long> numbers;
  for (const core::ObjectRecord& record : table) {
    numbers.insert(static_cast<long>(record.catalogue_number.ToDouble()));
  }
  EXPECT_EQ(numbers.size(), table.size());
  std::set<long> expected;
  for (const auto& [number, line1] : good) expected.insert(number);
  EXPECT_EQ(numbers, expected);
  std::set<std::string> side_lines1;
  for (const std::string& line : Lines(ReadFile("OBJECTS.TLE"))) {
    if (line.empty()) continue;
    // The sets of this file have no names, so no name line is expected and any other length is an
    // error.
    EXPECT_EQ(line.size(), 69u) << line;
    if (line.rfind("1 ", 0) == 0) side_lines1.insert(line);
  }
  std::set<std::string> expected_lines1;
  for (const auto& [number, line1] : good) expected_lines1.insert(line1.substr(0, 69));
  EXPECT_EQ(side_lines1, expected_lines1);
}

TEST(ForgivingImport, FetchSkipsTheFaultySetOfADownload) {
  ScratchDir dir("fetch_skip");
  // The faulty set comes first, so reading must go on past a fault to reach AO-07.
  Write("two.tle", WithWrongChecksum(test::kIss) + test::kAo7);
  // A file URL needs an absolute path; it lets the download command run without a network.
  const std::string url = "file://" + fs::absolute("two.tle").string();
  Outcome r = test::Call(&RunFetch, {url, "--objects", "OBJECTS.DAT", "--strict"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_FALSE(fs::exists("OBJECTS.DAT"));
  r = test::Call(&RunFetch, {url, "--objects", "OBJECTS.DAT"});
  EXPECT_EQ(r.code, kExitBadInput);
  EXPECT_NE(r.out.find("OBJECTS.DAT: 1 added, 0 updated, 1 satellites"), std::string::npos)
      << r.out << r.err;
  EXPECT_EQ(Count(r.err, "(skipped)"), 1u) << r.err;
  EXPECT_NE(r.err.find("1 fault skipped"), std::string::npos) << r.err;
  const core::ObjectTable table = Load("OBJECTS.DAT");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].name, "AO-07");
}

}  // namespace
}  // namespace orb::tools
