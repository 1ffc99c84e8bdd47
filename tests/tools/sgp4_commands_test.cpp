// The SGP4 side of orbtool: the element side file import-tle keeps, orbtool teme, orbtool
// compare-models, and predict --model=sgp4.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/sgp4/sgp4_step.h"
#include "passes.h"
#include "predict.h"
#include "orbtool_stdio_calls.h"
#include "sgp4_commands.h"
#include "orbtool_calls.h"
#include "support/scratch_dir.h"
#include "track/track.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;
using orb::testing::ReadFile;
using orb::testing::ScratchDir;

// The first set of the published verification, with its own span after column 69.
constexpr const char* kVerification5 =
    "1 00005U 58002B   00179.78495062  .00000023  00000-0  28098-4 0  4753\n"
    "2 00005  34.2682 348.7242 1859667 331.7664  19.3264 10.82419157413667     0.00      4320.0"
    "        360.00\n";

using test::Call;
using test::kAo7;
using test::kIss;
using test::kIssLater;
using test::Outcome;
using test::Write;

// Both imports go to the same satellite file. The first creates two records and the text beside
// them, and the second brings one of the two satellites again, so records and side file must each
// be updated where they stand, not grow.
TEST(ElementSideFile, ImportKeepsTheFullSetsBesideAndUpdatesThemInPlace) {
  ScratchDir dir("sgp4_side_file");
  Write("iss.tle", kIss);
  Write("ao7.tle", kAo7);
  Write("later.tle", kIssLater);
  ASSERT_EQ(Call(&RunImportTle, {"iss.tle", "ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  // The side file is the input text byte for byte, in the order the files were named on the
  // command line.
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), std::string(kIss) + kAo7);
  // Kept from before the second import: the size alone could not tell an updated record from an
  // untouched one.
  const std::string records_before = ReadFile("OBJECTS.DAT");

  ASSERT_EQ(Call(&RunImportTle, {"later.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  // The ISS set replaced where it stood (its name line as the new set gives it), AO-07 kept.
  const std::string later_lines = std::string(kIssLater).substr(6);
  // Six characters are cut from the front of the later set and "ISS\n" stands in their place; the
  // two element lines must come through unchanged, still ahead of AO-07.
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), "ISS\n" + later_lines + kAo7);
  // An appended set would make this three records.
  EXPECT_EQ(fs::file_size("OBJECTS.DAT"), 2 * core::kObjectRecordBytes);
  EXPECT_NE(ReadFile("OBJECTS.DAT"), records_before);

  // Lower-case names keep their case.
  ASSERT_EQ(Call(&RunImportTle, {"ao7.tle", "--objects", "mine.dat"}).code, kExitOk);
  // The side file's extension follows the case of the satellite file's: .dat gives .tle where .DAT
  // gives .TLE.
  EXPECT_TRUE(fs::exists("mine.tle"));
}

// A good import comes first, so that there is a side file which the refused one could damage.
TEST(ElementSideFile, NothingWrittenWhenTheInputIsBad) {
  ScratchDir dir("sgp4_side_file_bad");
  Write("iss.tle", kIss);
  ASSERT_EQ(Call(&RunImportTle, {"iss.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  const std::string side = ReadFile("OBJECTS.TLE");
  std::string broken = kAo7;
  // The last character is the newline, so size() - 2 is the final digit. This spoils the set only
  // as long as the right checksum is not itself 0.
  broken[broken.size() - 2] = '0';  // the checksum of line 2
  Write("bad.tle", broken);
  EXPECT_EQ(Call(&RunImportTle, {"bad.tle", "--objects", "OBJECTS.DAT"}).code, kExitBadInput);
  EXPECT_EQ(ReadFile("OBJECTS.TLE"), side);
}

// An extension is replaced in its own case, and a name without one gets .TLE appended. Only the
// last part of the path counts: the dot in dir.v2 is not taken for the start of an extension.
TEST(ElementSideFile, NamesBesideTheSatelliteFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"OBJECTS.DAT", "OBJECTS.TLE"}, {"data/objects.dat", "data/objects.tle"},
      {"C:\\ORB\\SATS", "C:\\ORB\\SATS.TLE"}, {"dir.v2/SATS", "dir.v2/SATS.TLE"}};
  for (const auto& [satellites, side] : cases) {
    EXPECT_EQ(core::ElementSideFileName(satellites), side) << satellites;
  }
}

TEST(TemeCommand, WritesTheVerificationLayout) {
  ScratchDir dir("sgp4_teme");
  Write("ver.tle", kVerification5);
  // With no options the time span comes from the set's own trailing fields: start 0, stop 4320 and
  // step 360 minutes.
  const Outcome r = Call(&RunTeme, {"ver.tle"});
  ASSERT_EQ(r.code, kExitOk) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);
  // The heading gives the catalogue number without its leading zeros, 00005 as 5.
  EXPECT_EQ(line, "5 xx");
  // The published rows at 0 and 360 minutes, as the verification file writes them.
  std::getline(lines, line);
  // Compared as text, so column widths and the number of decimals are held as firmly as the
  // position and velocity themselves.
  EXPECT_EQ(line,
            "       0.00000000    7022.46529266   -1400.08296755       0.03995155  1.893841015"
            "  6.405893759  4.534807250");
  std::getline(lines, line);
  EXPECT_EQ(line.substr(0, 17), "     360.00000000");
  // Two rows were already read above. The span gives 4320 / 360 = 12 steps, and the epoch makes
  // 13.
  int rows = 2;
  while (std::getline(lines, line)) ++rows;
  EXPECT_EQ(rows, 13);  // the epoch, then 360 to 4320 by 360

  // Options override the span in the set, and a value may follow a blank or an equals sign. The
  // five lines are the heading, the epoch row and the rows at 10, 20 and 30 minutes.
  const Outcome chosen = Call(&RunTeme, {"ver.tle", "--from", "10", "--to=30", "--step", "10"});
  ASSERT_EQ(chosen.code, kExitOk);
  EXPECT_EQ(std::count(chosen.out.begin(), chosen.out.end(), '\n'), 5);
}

TEST(TemeCommand, FailuresAndBadUsage) {
  ScratchDir dir("sgp4_teme_fail");
  // The published case that loses its semi-latus rectum at 25 minutes.
  Write("fail.tle",
        "1 33333U 05037B   05333.02012661  .25992681  00000-0  24476-3 0  1534\n"
        "2 33333  96.4736 157.9986 9950000 244.0492 110.6523  4.00004038 10708\n");
  const Outcome r = Call(&RunTeme, {"fail.tle", "--step", "5", "--to", "60"});
  EXPECT_EQ(r.code, kExitBadInput);
  // The heading and the rows at 0, 5, 10, 15 and 20 minutes stay in the output. The failure at 25
  // ends the satellite, although --to asks for 60.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1 + 5);  // 0 to 20 by 5
  EXPECT_NE(r.err.find("33333 at 25 min: error 4"), std::string::npos) << r.err;
  // A step of zero would not advance the time, so it is refused as bad usage, like a value that is
  // no number or a call without files. A file that cannot be found counts as bad input instead.
  EXPECT_EQ(Call(&RunTeme, {"fail.tle", "--step", "0"}).code, kExitBadUsage);
  EXPECT_EQ(Call(&RunTeme, {"fail.tle", "--from", "x"}).code, kExitBadUsage);
  EXPECT_EQ(Call(&RunTeme, {}).code, kExitBadUsage);
  EXPECT_EQ(Call(&RunTeme, {"missing.tle"}).code, kExitBadInput);
}

TEST(CompareModels, TableAndCsvOfTheDistance) {
  ScratchDir dir("sgp4_compare");
  Write("ao7.tle", kAo7);
  ASSERT_EQ(Call(&RunImportTle, {"ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  // No --objects is given: the command finds OBJECTS.DAT in the current directory by itself, so
  // the import above has to use that name.
  const Outcome csv = Call(&RunCompareModels, {"--sat", "AO-07", "--days", "1", "--format=csv"});
  ASSERT_EQ(csv.code, kExitOk) << csv.err;
  std::istringstream lines(csv.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "minutes,date,time,distance_km,secular_alt_km,sgp4_alt_km");
  int rows = 0;
  while (std::getline(lines, line)) {
    ++rows;
    // The three nested searches step over the commas after minutes, date and time. The number then
    // starts at distance_km, and stod stops at the next comma.
    const double distance = std::stod(line.substr(line.find(',', line.find(',', 
                                                  line.find(',') + 1) + 1) + 1));
    EXPECT_GT(distance, 0.0) << line;
    EXPECT_LT(distance, 500.0) << line;  // the same orbit, a model apart
  }
  // One day with both ends counted: 0, 60, and so on to 1440 minutes, which is 24 hourly steps and
  // the start.
  EXPECT_EQ(rows, 25);
  const Outcome table = Call(&RunCompareModels, {"--sat", "7530", "--days", "0.5"});
  ASSERT_EQ(table.code, kExitOk) << table.err;
  EXPECT_NE(table.out.find("largest distance"), std::string::npos);

  // A record whose epoch differs from its side-file set has no SGP4 model.
  Write("OBJECTS.TLE", std::string(kAo7).replace(std::string(kAo7).find("25350.069"), 9,
                                                  "25351.069"));
  EXPECT_EQ(Call(&RunCompareModels, {"--sat", "AO-07", "--days", "1"}).code, kExitBadInput);
  // The length of the comparison has no default; leaving out --days is bad usage.
  EXPECT_EQ(Call(&RunCompareModels, {"--sat", "AO-07"}).code, kExitBadUsage);
}

// SGP4's look angles a day after the epoch of a fresh set agree with the secular model's
// within the angle that compare-models' distance subtends at the observer.
TEST(CompareModels, LookAnglesAgreeWithinTheReportedDistance) {
  ScratchDir dir("sgp4_look");
  Write("ao7.tle", kAo7);
  ASSERT_EQ(Call(&RunImportTle, {"ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  // A step as long as the whole day leaves the rows at 0 and 1440 minutes, and the second supplies
  // the distance that bounds the angles below.
  const Outcome csv = Call(&RunCompareModels,
                           {"--sat", "AO-07", "--days", "1", "--step", "1440", "--format=csv"});
  ASSERT_EQ(csv.code, kExitOk) << csv.err;
  // Cuts from the start of the last row to the end of the text. If that row were absent, substr
  // would throw and the test would fail.
  const std::string last = csv.out.substr(csv.out.rfind("1440.0000,"));
  std::vector<std::string> fields;
  std::stringstream split(last);
  for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
  ASSERT_EQ(fields.size(), 6u);
  const double distance_km = std::stod(fields[3]);

  core::ObjectTable table;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", table, error));
  const orbit::WorkingSatellite copy = track::WorkingCopy(table[0]);
  track::TrackShared shared;
  shared.Model = observation::OrbitModel::kSgp4;
  track::LoadElementSets("OBJECTS.DAT", shared);
  const observation::SatelliteModel sgp4 =
      observation::ChooseModel(shared.Model, shared.ElementSets, copy);
  // Without this check a model that fell back to the secular one would be compared with itself,
  // and the bounds below would hold without testing anything.
  ASSERT_TRUE(sgp4.sgp4);
  // Left as constructed it holds no SGP4 model, so ComputeModelState takes the secular path.
  const observation::SatelliteModel secular;
  orbit::TimeRecord at{copy.epoch_year, copy.epoch_day};
  // The same instant as the 1440-minute row. Normalising carries a day past the end of the year
  // into the next one; day 350.069 just becomes 351.069.
  at.day = static_cast<double>(at.day) + 1.0;
  orbit::NormaliseTime(at);
  // Observers round the globe; each sees both positions from its own place.
  for (double lon_deg = -180.0; lon_deg < 180.0; lon_deg += 45.0) {
    orbit::WorkingObserver observer;
    observer.longitude_rad = lon_deg * orbit::RadiansPerDegree;
    observer.latitude_rad = 40.0 * orbit::RadiansPerDegree;
    orbit::StationRecord station;
    orbit::ComputeStation(observer, station);
    orbit::OrbitState orbit_state;
    orbit::GroundPoint p1, p2;
    orbit::SatelliteState s1, s2;
    // Each model has its own revolution count, so the second call does not start from what the
    // first one left.
    Real6 revolution1 = 0.0, revolution2 = 0.0;
    ASSERT_EQ(observation::ComputeModelState(secular, orbit::kRederiveEveryStep, revolution1,
                                             observer, copy, at, orbit::TimeBase::kUtc, station,
                                             orbit_state, p1, s1),
              orbit::OrbitStatus::kOk);
    ASSERT_EQ(
        observation::ComputeModelState(sgp4, orbit::kRederiveEveryStep, revolution2, observer, copy,
                                       at, orbit::TimeBase::kUtc, station, orbit_state, p2, s2),
        orbit::OrbitStatus::kOk);
    EXPECT_DOUBLE_EQ(static_cast<double>(revolution1), static_cast<double>(revolution2));
    const double az1 = s1.azimuth_rad.ToDouble(), el1 = s1.elevation_rad.ToDouble();
    const double az2 = s2.azimuth_rad.ToDouble(), el2 = s2.elevation_rad.ToDouble();
    // The cosine rule on the sphere, with elevation in the place of latitude. Taking the cosine of
    // the azimuth difference makes a step across north, from 359 to 1 degree, harmless.
    const double cos_sep = std::sin(el1) * std::sin(el2) +
                           std::cos(el1) * std::cos(el2) * std::cos(az1 - az2);
    // For nearly equal directions rounding can lift the cosine just above 1, where acos gives NaN.
    const double separation = std::acos(std::min(1.0, cos_sep));
    const double nearer_km = std::min(s1.range_km.ToDouble(), s2.range_km.ToDouble());
    // Range times the sine of the separation is the distance from one position to the other's line
    // of sight, which cannot exceed the distance between the two positions. With 10 km at a range
    // of 1000 km the sine is at most 0.01. The small factor and the addend allow for rounding in
    // the printed distance.
    EXPECT_LE(std::sin(separation), distance_km / nearer_km * 1.001 + 1e-9) << lon_deg;
    // By the triangle inequality the two ranges cannot differ by more than the positions are
    // apart.
    EXPECT_NEAR(static_cast<double>(s1.range_km), static_cast<double>(s2.range_km),
                distance_km * 1.001 + 1e-6);
  }
}

TEST(PredictModel, Sgp4RowsDifferFromTheSecularOnesAndUnknownModelsAreRefused) {
  ScratchDir dir("sgp4_predict");
  Write("ao7.tle", kAo7);
  ASSERT_EQ(Call(&RunImportTle, {"ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  const auto predict = [](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--objects", "OBJECTS.DAT", "--observers", "OBSERVER.DAT",
                                     "--sat", "AO-07", "--observer", "HOME", "--start",
                                     "2025-12-17T12:00:00", "--step", "60", "--count", "3"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::FILE* out = std::tmpfile();
    const int code = RunPredict(args, out);
    // The stream was just written to; it must be repositioned before it can be read, and the text
    // starts at its beginning.
    std::rewind(out);
    std::string text;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return std::make_pair(code, text);
  };
  core::ObserverTable observers(1);
  observers[0].description = "HOME";
  observers[0].latitude_deg = 52.0;
  std::string error;
  // The lambda only names OBSERVER.DAT, so the file has to be saved before the first call.
  ASSERT_TRUE(core::SaveObserverTable("OBSERVER.DAT", observers, error)) << error;
  const auto secular = predict({});
  const auto sgp4 = predict({"--model=sgp4"});
  const auto explicit_secular = predict({"--model=secular"});
  ASSERT_EQ(secular.first, 0);
  ASSERT_EQ(sgp4.first, 0);
  // Secular is the default: naming it changes no byte of the output.
  EXPECT_EQ(explicit_secular.second, secular.second);
  EXPECT_NE(sgp4.second, secular.second);
  // A heading line and the three rows asked for with --count.
  EXPECT_EQ(std::count(sgp4.second.begin(), sgp4.second.end(), '\n'), 4);
  EXPECT_EQ(predict({"--model=kepler"}).first, 2);
}

TEST(PassesModel, Sgp4PassesMatchTheSecularOnesWithinSeconds) {
  ScratchDir dir("sgp4_passes");
  Write("ao7.tle", kAo7);
  ASSERT_EQ(Call(&RunImportTle, {"ao7.tle", "--objects", "OBJECTS.DAT"}).code, kExitOk);
  core::ObserverTable observers(1);
  observers[0].description = "HOME";
  observers[0].latitude_deg = 52.0;
  std::string error;
  ASSERT_TRUE(core::SaveObserverTable("OBSERVER.DAT", observers, error)) << error;
  const auto passes = [](std::vector<std::string> extra) {
    std::vector<std::string> args = {"--objects", "OBJECTS.DAT", "--observers", "OBSERVER.DAT",
                                     "--sat", "AO-07", "--observer", "HOME", "--start",
                                     "2025-12-16T12:00:00", "--days", "1", "--format=csv"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::FILE* out = std::tmpfile();
    const int code = RunPasses(args, out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return std::make_pair(code, text);
  };
  const auto secular = passes({});
  const auto sgp4 = passes({"--model=sgp4"});
  ASSERT_EQ(secular.first, 0);
  ASSERT_EQ(sgp4.first, 0);
  EXPECT_NE(sgp4.second, secular.second);
  const auto lines = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  // Equal line counts let the passes be paired by position below.
  EXPECT_EQ(lines(sgp4.second), lines(secular.second));
  // More than the heading and one pass, so that the comparison of rise times has something to work
  // on.
  EXPECT_GT(lines(secular.second), 2);
  // The rise times (column 2, YYYY-MM-DDTHH:MM:SS) a few seconds apart: some 10 km between
  // the models, at some 7 km/s.
  const auto rises = [](const std::string& text) {
    std::vector<double> seconds;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const std::string aos = line.substr(line.find(',') + 1, 19);
      // Seconds counted from the day of the month: 2025-12-16T13:05:20 gives 16 * 86400 + 13 *
      // 3600 + 5 * 60 + 20 = 1429520. Month and year are left out, which holds while the run stays
      // inside one month, as this one from 16 December does.
      seconds.push_back(std::stoi(aos.substr(8, 2)) * 86400.0 + std::stoi(aos.substr(11, 2)) * 3600.0 +
                        std::stoi(aos.substr(14, 2)) * 60.0 + std::stoi(aos.substr(17, 2)));
    }
    return seconds;
  };
  const std::vector<double> a = rises(secular.second), b = rises(sgp4.second);
  ASSERT_EQ(a.size(), b.size());
  // 10 km at 7 km/s is about 1.4 s, so 30 s leaves ample room while still catching a pass paired
  // with the wrong one.
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 30.0) << i;
  EXPECT_EQ(passes({"--model=kepler"}).first, 2);
}

}  // namespace
}  // namespace orb::tools
