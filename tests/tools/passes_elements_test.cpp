// orbtool passes over element files: the same list as from a catalogue of the same sets, the
// same bytes on any number of threads, SGP4 from the sets themselves, the refusals, and the
// progress bar that only a terminal sees.
#include "passes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"
#include "elements/element_import.h"
#include "elements/tle_import.h"
#include "exit_codes.h"
#include "orbtool_calls.h"
#include "support/element_catalogue.h"
#include "support/scratch_dir.h"
#include "support/tmux_session.h"

namespace orb::tools {
namespace {

using orb::testing::ScratchDir;
using test::Call;
using test::Outcome;
using test::Write;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PassesElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ObserverRecord north;
    north.description = "North";
    north.latitude_deg = 51.48;
    north.longitude_deg = 0.0;
    north.time_zone_h = 2.0;
    north.minimum_elevation_deg = 5.0;
    north.height_m = 40.0;
    std::string error;
    ASSERT_TRUE(core::SaveObserverTable(Path("OBSERVER.DAT"), core::ObserverTable{north}, error));
  }

  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }

  // The sets of count made-up satellites in FILE.tle.
  std::string WriteSets(const std::string& name, int count) const {
    Write(Path(name), testing::MadeUpElementSets(count));
    return Path(name);
  }

  std::vector<std::string> Args(std::vector<std::string> head,
                                const std::vector<std::string>& more) const {
    head.insert(head.end(), {"--observers", Path("OBSERVER.DAT"), "--observer", "North", "--start",
                             "2026-12-22T00:00:00"});
    head.insert(head.end(), more.begin(), more.end());
    return head;
  }

  static Outcome Passes(const std::vector<std::string>& args) { return Call(RunPasses, args); }

  ScratchDir dir_{"passes_elements"};
};

// The sets read straight from the files give the list the satellite file made of the same sets
// gives, in every format; the satellites of several files are searched together.
TEST_F(PassesElementsTest, ElementFilesGiveTheListOfTheSameSetsInACatalogue) {
  const std::string all = testing::MadeUpElementSets(60);
  const std::size_t cut = all.find("MADE-UP 25\n");
  ASSERT_NE(cut, std::string::npos);
  Write(Path("a.tle"), all.substr(0, cut));
  Write(Path("b.tle"), all.substr(cut));
  std::vector<elements::TleSet> sets;
  std::vector<elements::TleError> errors;
  ASSERT_TRUE(elements::ParseTleText(all, sets, errors));
  ASSERT_EQ(sets.size(), 60u);
  core::ObjectTable objects;
  for (const elements::TleSet& set : sets) objects.push_back(elements::ToObjectRecord(set));
  std::string error;
  ASSERT_TRUE(core::SaveObjectTable(Path("OBJECTS.DAT"), objects, error)) << error;
  for (const char* format : {"--format=csv", "--format=text", "--format=json"}) {
    const Outcome from_files =
        Passes(Args({"--elements", Path("a.tle"), Path("b.tle")}, {"--days", "1", format}));
    const Outcome from_catalogue =
        Passes(Args({"--objects", Path("OBJECTS.DAT"), "--all"}, {"--days", "1", format}));
    ASSERT_EQ(from_files.code, 0) << from_files.err;
    ASSERT_EQ(from_catalogue.code, 0) << from_catalogue.err;
    EXPECT_EQ(from_files.out, from_catalogue.out) << format;
    EXPECT_EQ(from_files.err, from_catalogue.err) << format;
  }
  // Both files' satellites are in the list.
  const Outcome csv =
      Passes(Args({"--elements", Path("a.tle"), Path("b.tle")}, {"--days", "1", "--format=csv"}));
  bool first_file = false, second_file = false;
  for (int i = 0; i < 60; ++i) {
    const bool found = csv.out.find("\nMADE-UP " + std::to_string(i) + ",") != std::string::npos;
    (i < 25 ? first_file : second_file) |= found;
  }
  EXPECT_TRUE(first_file && second_file) << csv.out;
  // --sat picks among the sets, by name or number.
  const Outcome one =
      Passes(Args({"--elements", Path("a.tle"), Path("b.tle")},
                  {"--days", "1", "--format=csv", "--sat", "MADE-UP 30", "--sat", "40002"}));
  ASSERT_EQ(one.code, 0) << one.err;
  std::istringstream lines(one.out);
  std::string line;
  std::getline(lines, line);
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    EXPECT_TRUE(line.rfind("MADE-UP 30,", 0) == 0 || line.rfind("MADE-UP 2,", 0) == 0) << line;
  }
  EXPECT_GT(rows, 0);
}

// More satellites than a catalogue holds, on one thread and on eight: the same bytes on both
// streams, in every format.
TEST_F(PassesElementsTest, OneThreadAndEightGiveTheSameBytes) {
  const std::string file = WriteSets("many.tle", 400);
  for (const char* format : {"--format=csv", "--format=text", "--format=json"}) {
    const Outcome one = Passes(Args({"--elements", file}, {"--days", "1", format, "--jobs=1"}));
    const Outcome eight = Passes(Args({"--elements", file}, {"--days", "1", format, "--jobs=8"}));
    ASSERT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(one.out, eight.out) << format;
    EXPECT_EQ(one.err, eight.err) << format;
    EXPECT_NE(one.out.find("MADE-UP 398"), std::string::npos) << format;
  }
  const Outcome sgp4_one =
      Passes(Args({"--elements", file}, {"--days", "1", "--model=sgp4", "--jobs=1"}));
  const Outcome sgp4_eight =
      Passes(Args({"--elements", file}, {"--days", "1", "--model=sgp4", "--jobs=8"}));
  ASSERT_EQ(sgp4_one.code, 0) << sgp4_one.err;
  EXPECT_EQ(sgp4_one.out, sgp4_eight.out);
  EXPECT_EQ(sgp4_one.err, sgp4_eight.err);
}

// --model=sgp4 takes every set itself: the list of SGP4 from a satellite file with its side file
// of the same sets, not the secular one.
TEST_F(PassesElementsTest, Sgp4TakesTheSetsThemselves) {
  const std::string file = WriteSets("few.tle", 12);
  std::ostringstream out, err;
  elements::ImportRequest request;
  request.objects_path = Path("OBJECTS.DAT");
  ASSERT_TRUE(elements::ImportElementSources({{file, ReadFile(file)}}, request, out, err))
      << err.str();
  const Outcome secular = Passes(Args({"--elements", file}, {"--days", "2", "--format=csv"}));
  const Outcome sgp4 =
      Passes(Args({"--elements", file}, {"--days", "2", "--format=csv", "--model=sgp4"}));
  const Outcome catalogue = Passes(Args({"--objects", Path("OBJECTS.DAT"), "--all"},
                                        {"--days", "2", "--format=csv", "--model=sgp4"}));
  ASSERT_EQ(sgp4.code, 0) << sgp4.err;
  ASSERT_EQ(catalogue.code, 0) << catalogue.err;
  EXPECT_EQ(sgp4.err.find("secular model is used"), std::string::npos) << sgp4.err;
  EXPECT_EQ(sgp4.out, catalogue.out);
  EXPECT_NE(sgp4.out, secular.out);
}

TEST_F(PassesElementsTest, Refusals) {
  const std::string file = WriteSets("few.tle", 3);
  Write(Path("bad.tle"),
        "SAT\n1 25544U 98067A   08264.51782528 -.00002182  00000-0 -11606-4 0  2920\n"
        "2 25544  51.6416 247.4627 0006703 130.5360 325.0288 15.72125391563537\n");
  Write(Path("empty.tle"), "\n");
  struct Case {
    std::vector<std::string> head, more;
    int code;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--elements", file, "--objects", Path("OBJECTS.DAT")},
       {"--days", "1"},
       kExitBadUsage,
       "--objects and --elements exclude each other"},
      {{"--elements", file, "--all"},
       {"--days", "1", "--sat", "MADE-UP 1"},
       kExitBadUsage,
       "--all and --sat exclude each other"},
      {{"--elements", file},
       {"--days", "1", "--jobs=0"},
       kExitBadUsage,
       "\"--jobs=0\" is not --jobs=N with N in 1..1024"},
      {{"--elements", file},
       {"--days", "1", "--jobs=many"},
       kExitBadUsage,
       "\"--jobs=many\" is not --jobs=N with N in 1..1024"},
      {{"--elements", file},
       {"--days", "1", "--jobs"},
       kExitBadUsage,
       "\"--jobs\" is not --jobs=N with N in 1..1024"},
      {{"--elements", file},
       {"--days", "1", "--jobs=2", "--jobs=3"},
       kExitBadUsage,
       "--jobs given twice"},
      {{"--elements", Path("missing.tle")},
       {"--days", "1"},
       kExitBadInput,
       Path("missing.tle") + ": cannot be read"},
      {{"--elements", file, Path("bad.tle")},
       {"--days", "1"},
       kExitBadInput,
       Path("bad.tle") + ":2"},
      {{"--elements", Path("empty.tle")},
       {"--days", "1"},
       kExitBadInput,
       Path("empty.tle") + ": holds no element sets"},
      {{"--elements", file},
       {"--days", "1", "--sat", "NOTHING"},
       kExitBadInput,
       "the element files: no satellite"},
  };
  for (const Case& c : cases) {
    const Outcome r = Passes(Args(c.head, c.more));
    EXPECT_EQ(r.code, c.code) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.message;
  }
}

// A run of some seconds on one thread: long enough for the bar on every machine.
constexpr int kLongRunSatellites = 1000;
constexpr const char* kLongRunDays = "12";

std::string LongRunCommand(const std::string& dir) {
  return "'" + std::string(ORBTOOL_PATH) + "' passes --elements '" + dir +
         "/long.tle' --observers '" + dir + "/OBSERVER.DAT' --observer North --start " +
         "2026-12-22T00:00:00 --days " + kLongRunDays + " --jobs=1 --format=csv";
}

// Standard error to a file: not a word of progress, though the run takes seconds.
TEST_F(PassesElementsTest, NoProgressWhenStandardErrorIsNoTerminal) {
  WriteSets("long.tle", kLongRunSatellites);
  const auto start = std::chrono::steady_clock::now();
  const std::string command = LongRunCommand(dir_.Path().string()) + " >'" + Path("out.csv") +
                              "' 2>'" + Path("err.txt") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(Path("err.txt"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1))
      << "the run is to be longer than the bar's delay";
  // Only the notes of the satellites that never rise; no bar, not even a wiped one.
  const std::string err = ReadFile(Path("err.txt"));
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  EXPECT_EQ(err.find("satellites"), std::string::npos) << err;
  EXPECT_EQ(err.find("\x1b"), std::string::npos) << err;
  EXPECT_GT(ReadFile(Path("out.csv")).size(), 100000u);
}

// In a terminal the bar counts the satellites on standard error and is wiped before the list.
TEST_F(PassesElementsTest, ProgressBarOnATerminal) {
  if (!testing::HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  WriteSets("long.tle", kLongRunSatellites);
  testing::TmuxSession session;
  // The list goes to a file, so the screen holds only what standard error shows.
  ASSERT_TRUE(session.Start(dir_.Path(), LongRunCommand(dir_.Path().string()) + " >'" +
                                             Path("out.csv") + "'; echo \"exit $?\"; sleep 60"));
  ASSERT_TRUE(session.WaitForScreen("/1000 satellites", std::chrono::seconds(60)))
      << session.Capture();
  const std::string shown = session.Capture();
  EXPECT_NE(shown.find("] "), std::string::npos) << shown;
  EXPECT_NE(shown.find('['), std::string::npos) << shown;
  ASSERT_TRUE(session.WaitForScreen("exit 0", std::chrono::seconds(300))) << session.Capture();
  const std::string after = session.Capture();
  EXPECT_EQ(after.find("satellites"), std::string::npos) << "the bar is wiped\n" << after;
  EXPECT_GT(ReadFile(Path("out.csv")).size(), 100000u);
}

}  // namespace
}  // namespace orb::tools
