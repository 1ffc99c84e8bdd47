// The sample data ORB21 starts with: the ready directory of the build (make run) and the
// installed share/orb21 hold the catalogues with their element side file, so SGP4 works on
// them, and the sample settings that name the observer and satellite the set-up offers first.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/record_codec.h"
#include "support/records.h"
#include "support/scratch_dir.h"
#include "support/screen.h"

namespace orb {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

const fs::path kBuild = ORB21_TEST_BINARY_DIR;
const fs::path kReady = ORB21_READY_DIR;
const fs::path kOrbtool = kBuild / "tools/orbtool/orbtool";

// The files of the ready directory a run reads (the program itself is started where it is).
const char* const kSampleFiles[] = {"OBJECTS.DAT", "OBJECTS.TLE", "OBSERVER.DAT", "SYSTEM.DEF",
                                    "HELP.TXT"};

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Near the sample sets' epochs (mid-December 2025), as the space station rises over the sample
// observer for a seven-minute pass; the two models' look angles differ by tenths of a degree.
constexpr const char* kClock = "2025-12-16T12:54:00";

// TRACK, TEXT, the offered satellite and observer, print all points: YES; fast track, printing
// on, then out and QUIT.
constexpr const char* kPrintedTrack =
    "'--keys-text=\"t\" Down Enter Enter Enter Up Enter F2 F4 wait=4s Esc Esc \"q\"'";

struct Row {
  std::string time;
  double el = 0, az = 0;
};

// The point rows of a printed track table (with the sample settings' printer codes): time,
// elevation, azimuth.
std::vector<Row> PrintedRows(const std::string& printed) {
  const std::regex point(R"(^ {20}(\d\d:\d\d:\d\d)(?:\x1b.)? +(-?\d+\.\d) +(-?\d+\.\d) )");
  std::vector<Row> rows;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, point)) rows.push_back({m[1], std::stod(m[2]), std::stod(m[3])});
  }
  return rows;
}

// How many rows of two tables of the same times differ in a shown angle.
int RowsApart(const std::vector<Row>& a, const std::vector<Row>& b) {
  int apart = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    EXPECT_EQ(a[i].time, b[i].time) << "row " << i;
    if (a[i].el != b[i].el || a[i].az != b[i].az) ++apart;
  }
  return apart;
}

// The first CSV row of orbtool predict for the sample satellite and observer at kClock.
std::vector<double> PredictedLook(const std::string& model) {
  const std::string command = Quoted(kOrbtool) +
                              " predict --objects OBJECTS.DAT --observers OBSERVER.DAT --sat ISS"
                              " --observer 'Greenwich, UK' --start " + std::string(kClock) +
                              " --step 1 --count 1 --model=" + model + " > look.csv 2> look.err";
  EXPECT_EQ(Shell(command), 0) << ReadFile("look.err");
  EXPECT_EQ(ReadFile("look.err"), "") << "no set missing, no fallback";
  const std::string csv = ReadFile("look.csv");
  std::istringstream in(csv.substr(csv.find('\n') + 1));
  std::vector<double> fields;
  for (std::string field; std::getline(in, field, ',');) {
    fields.push_back(field.find_first_not_of("0123456789.-") == std::string::npos && !field.empty()
                         ? std::stod(field)
                         : 0.0);
  }
  return fields;  // ..., az_deg at 8, el_deg at 9
}

// Runs a headless printed track of orb21 with the extra options and environment; the printed
// table's rows.
std::vector<Row> TrackRows(const std::string& env, const fs::path& orb21,
                           const std::string& options, const std::string& name) {
  const std::string command = env + Quoted(orb21) + " --display=headless --clock=" + kClock +
                              " --printer=" + name + ".prn " + options + " " + kPrintedTrack +
                              " > " + name + ".out 2>&1";
  EXPECT_EQ(Shell(command), 0) << command << "\n" << ReadFile(name + ".out");
  return PrintedRows(ReadFile(name + ".prn"));
}

// The models differ for the sample space station at the clock, and orbtool finds its set in
// the sample side file.
void ExpectModelsApartAtTheClock() {
  const std::vector<double> secular = PredictedLook("secular");
  const std::vector<double> sgp4 = PredictedLook("sgp4");
  ASSERT_GE(secular.size(), 10u);
  ASSERT_GE(sgp4.size(), 10u);
  EXPECT_GT(std::fabs(secular[9] - sgp4[9]), 0.1) << "elevations " << secular[9] << " " << sgp4[9];
}

// The same printed track from the ready directory's catalogues with each model: SGP4's rows are
// not the secular model's, and ORB21_MODEL chooses as --model does, the command line winning.
void ExpectSgp4TrackDiffers(const std::string& env, const fs::path& orb21) {
  const std::vector<Row> secular = TrackRows(env, orb21, "--model=secular", "secular");
  const std::vector<Row> sgp4 = TrackRows(env, orb21, "--model=sgp4", "sgp4");
  ASSERT_GE(secular.size(), 300u);
  ASSERT_EQ(sgp4.size(), secular.size());
  EXPECT_GT(RowsApart(sgp4, secular), 100) << "SGP4's look angles are not the secular model's";

  const std::vector<Row> from_env = TrackRows(env + "ORB21_MODEL=sgp4 ", orb21, "", "env");
  EXPECT_EQ(RowsApart(from_env, sgp4), 0) << "ORB21_MODEL=sgp4 is --model=sgp4";
  const std::vector<Row> overruled =
      TrackRows(env + "ORB21_MODEL=sgp4 ", orb21, "--model=secular", "overruled");
  EXPECT_EQ(RowsApart(overruled, secular), 0) << "the command line wins";
  const std::vector<Row> plain = TrackRows(env + "ORB21_MODEL= ", orb21, "", "plain");
  EXPECT_EQ(RowsApart(plain, secular), 0) << "the secular model without either";
}

TEST(SampleData, ReadyDirectoryRunsSgp4OnTheSampleCatalogues) {
  ScratchDir scratch("ready_sgp4");
  for (const char* name : kSampleFiles) {
    ASSERT_TRUE(fs::is_regular_file(kReady / name)) << name;
    fs::copy_file(kReady / name, scratch.Path() / name);
  }
  ExpectModelsApartAtTheClock();
  ExpectSgp4TrackDiffers("env -u ORB21_MODEL ", kReady / "orb21");
}

TEST(SampleData, InstalledTreeRunsSgp4OnTheSampleCatalogues) {
  ScratchDir scratch("installed_sgp4");
  const fs::path prefix = scratch.Path() / "prefix";
  const fs::path xdg = scratch.Path() / "xdg";
  ASSERT_EQ(Shell("cmake --install " + Quoted(kBuild) + " --prefix " + Quoted(prefix) +
                  " > install.log 2>&1"),
            0)
      << ReadFile("install.log");
  for (const char* name : kSampleFiles) {
    EXPECT_EQ(ReadFile(prefix / "share/orb21" / name), ReadFile(kReady / name))
        << name << ": share/orb21 and the ready directory hold the same file";
  }
  // The first run makes its directory from share/orb21; orbtool then reads the copies there.
  const std::string env = "env -u ORB21_MODEL -u ORB21_HOME HOME=" + Quoted(scratch.Path()) +
                          " XDG_DATA_HOME=" + Quoted(xdg) + " ";
  ExpectSgp4TrackDiffers(env, prefix / "bin/orb21");
  ASSERT_TRUE(fs::is_regular_file(xdg / "orb21/OBJECTS.TLE"));
  fs::current_path(xdg / "orb21");
  ExpectModelsApartAtTheClock();
  fs::current_path(scratch.Path());
}

TEST(SampleData, SettingsKeepTheOfferedObserverAndSatelliteWhenTheCataloguesGrow) {
  ScratchDir scratch("sample_defaults");
  for (const char* name : kSampleFiles) fs::copy_file(kReady / name, scratch.Path() / name);
  core::SystemDefaults defaults;
  std::string error;
  ASSERT_TRUE(core::LoadSystemDefaults("SYSTEM.DEF", defaults, error)) << error;
  EXPECT_EQ(defaults.default_observer, "Greenwich, UK");
  EXPECT_EQ(defaults.default_satellites[0], "ISS");

  // A satellite and an observer added where the editors' order puts them: first.
  core::ObjectTable objects;
  core::ObserverTable observers;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", objects, error)) << error;
  ASSERT_TRUE(core::LoadObserverTable("OBSERVER.DAT", observers, error)) << error;
  objects.insert(objects.begin(), testing::LowOrbit("AAU-1"));
  observers.insert(observers.begin(), testing::Observer("Aachen, Germany", -6.08));
  ASSERT_TRUE(core::SaveObjectTable("OBJECTS.DAT", objects, error)) << error;
  ASSERT_TRUE(core::SaveObserverTable("OBSERVER.DAT", observers, error)) << error;

  ASSERT_EQ(Shell("env -u ORB21_MODEL " + Quoted(kReady / "orb21") +
                  " --display=headless --snap-dir=snaps --clock=" + kClock +
                  " '--keys-text=\"t\" Down Enter snap=object Enter snap=observer Esc Esc \"q\"'"
                  " > run.out 2>&1"),
            0)
      << ReadFile("run.out");
  const testing::Screen object = testing::ReadScreen("snaps", "object");
  const testing::Screen observer = testing::ReadScreen("snaps", "observer");
  EXPECT_TRUE(object.Shows("ISS")) << object.Text();
  EXPECT_FALSE(object.Shows("AAU-1")) << object.Text();
  EXPECT_TRUE(observer.Shows("Greenwich, UK")) << observer.Text();
  EXPECT_FALSE(observer.Shows("Aachen")) << observer.Text();
}

// orbtool's predictions with SGP4 chosen, on the sample catalogues with one satellite added
// that has no set in the side file: that one is named on standard error, once, and no other;
// ORB21_MODEL chooses the model as --model does, the command line winning.
TEST(SampleData, OrbtoolSaysOnceWhichSatelliteHasNoSgp4Set) {
  ScratchDir scratch("orbtool_sgp4");
  for (const char* name : kSampleFiles) fs::copy_file(kReady / name, scratch.Path() / name);
  core::ObjectTable objects;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", objects, error)) << error;
  const std::size_t sample_count = objects.size();
  objects.push_back(testing::LowOrbit("AAU-1"));
  ASSERT_TRUE(core::SaveObjectTable("OBJECTS.DAT", objects, error)) << error;

  const std::string passes = Quoted(kOrbtool) +
                             " passes --objects OBJECTS.DAT --observers OBSERVER.DAT --all"
                             " --observer 'Greenwich, UK' --start " + std::string(kClock) +
                             " --days 1";
  const std::string predict = Quoted(kOrbtool) +
                              " predict --objects OBJECTS.DAT --observers OBSERVER.DAT"
                              " --observer 'Greenwich, UK' --start " + std::string(kClock) +
                              " --step 60 --count 10";
  const std::string warning = "OBJECTS.TLE holds no element set of \"AAU-1\"";
  struct Case {
    std::string command;
    int code;
    int warnings;         // lines naming AAU-1's missing set
    const char* stderr_has;  // besides them, or nullptr
  };
  const Case cases[] = {
      {"env ORB21_MODEL=sgp4 " + passes, 0, 1, nullptr},
      {"env -u ORB21_MODEL " + passes + " --model=sgp4", 0, 1, nullptr},
      {"env ORB21_MODEL=sgp4 " + passes + " --model=secular", 0, 0, nullptr},
      {"env -u ORB21_MODEL " + passes, 0, 0, nullptr},
      {"env ORB21_MODEL=sgp4 " + predict + " --sat AAU-1", 0, 1, nullptr},
      {"env ORB21_MODEL=sgp4 " + predict + " --sat ISS", 0, 0, nullptr},
      {"env ORB21_MODEL=Sgp4 " + passes, 2, 0, "ORB21_MODEL: unknown model \"Sgp4\""},
      {"env ORB21_MODEL=fast " + predict + " --sat ISS", 2, 0, "ORB21_MODEL: unknown model"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shell(c.command + " > out.txt 2> err.txt"), c.code) << c.command;
    const std::string err = ReadFile("err.txt");
    int warnings = 0, sgp4_notes = 0;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(warning) != std::string::npos) ++warnings;
      if (line.find("holds no element set") != std::string::npos) ++sgp4_notes;
    }
    EXPECT_EQ(warnings, c.warnings) << c.command << "\n" << err;
    EXPECT_EQ(sgp4_notes, c.warnings) << "the sample satellites have their sets: " << c.command
                                      << "\n" << err;
    if (c.stderr_has) {
      EXPECT_NE(err.find(c.stderr_has), std::string::npos) << err;
    }
  }
  EXPECT_GE(sample_count, 5u);
}

// orb21 --help says which model the run with the same options and environment uses, and why.
TEST(SampleData, HelpSaysWhichModelARunUses) {
  ScratchDir scratch("help_model");
  const std::string orb21 = Quoted(kReady / "orb21");
  struct Case {
    std::string command;
    int code;
    const char* says;
  };
  const Case cases[] = {
      {"env -u ORB21_MODEL " + orb21 + " --help", 0,
       "Orbit model: this run uses the secular model (secular), the default."},
      {"env ORB21_MODEL=sgp4 " + orb21 + " --help", 0,
       "Orbit model: this run uses SGP4 (sgp4), from ORB21_MODEL."},
      {"env ORB21_MODEL=sgp4 " + orb21 + " --model=secular --help", 0,
       "Orbit model: this run uses the secular model (secular), from --model."},
      {"env -u ORB21_MODEL " + orb21 + " --help --model=sgp4", 0,
       "Orbit model: this run uses SGP4 (sgp4), from --model."},
      {"env ORB21_MODEL=SGP-4 " + orb21 + " --help", 2,
       "orb21: ORB21_MODEL: unknown model \"SGP-4\" (sgp4 or secular)"},
      {"env -u ORB21_MODEL " + orb21 + " --model=fast", 2,
       "orb21: unknown model: fast (--model=secular or --model=sgp4)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shell(c.command + " > help.out 2>&1"), c.code) << c.command;
    const std::string out = ReadFile("help.out");
    EXPECT_NE(out.find(c.says), std::string::npos) << c.command << "\n" << out;
    EXPECT_NE(out.find("ORB21_MODEL=sgp4 in the environment"), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace orb
