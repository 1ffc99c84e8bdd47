// orbtool passes end to end: the CSV columns, the marks of cut passes, the satellites that
// never set or never rise, local time against a one-second scan, sorting, visibility, refusals.
#include "passes.h"
#include "orbtool_stdio_calls.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/passes.h"
#include "orbit/propagation.h"
#include "orbit/time_record.h"
#include "support/scratch_dir.h"
#include "track/track.h"

namespace orb::tools {
namespace {

using orb::testing::ScratchDir;

// The tests address columns by index: 1 is the rise, 3 the culmination, 6 the set, 8 the duration,
// 9 and 10 the frequencies, 11 and 12 the sunlight, and 13 the flags. A new column in the middle
// would shift these numbers throughout the file.
constexpr const char* kHeader =
    "satellite,aos,aos_az_deg,tca,tca_el_deg,tca_az_deg,los,los_az_deg,duration_s,aos_freq_mhz,"
    "los_freq_mhz,sunlit,sun_el_deg,flags";

core::ObjectRecord Object(const char* name, double mean_motion, double eccentricity,
                          double inclination_deg, double anomaly_deg) {
  core::ObjectRecord r;
  r.name = name;
  // The number is the same for each object made here, so the tests choose and tell satellites
  // apart by name.
  r.catalogue_number = 90000.0;
  r.epoch_year = 2026;
  // Day 355 of 2026 is 21 December, one day before the start of most spans below.
  r.epoch_day = 355.0;
  r.inclination_deg = inclination_deg;
  r.right_ascension_deg = 120.0;
  r.eccentricity = eccentricity;
  r.argument_of_perigee_deg = 40.0;
  r.mean_anomaly_deg = anomaly_deg;
  r.mean_motion_rev_per_day = mean_motion;
  r.revolution_number = 5000.0;
  r.base_frequency_mhz = 145.8;
  return r;
}

struct Outcome {
  int code = -1;
  std::string out;
};

Outcome RunCommand(std::vector<std::string> args) {
  std::FILE* file = std::tmpfile();
  Outcome r;
  // This is the overload that takes a C stream. Messages go to standard error and are not kept, so
  // the tests of refusals can look at the exit code alone.
  r.code = RunPasses(args, file);
  // C requires a repositioning between writing and reading on one stream; without it the reads
  // would also start at the end of the output.
  std::rewind(file);
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) r.out.append(buffer, n);
  std::fclose(file);
  return r;
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  // The first line is dropped unseen; the header has its own check against kHeader.
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream cells(line);
    while (std::getline(cells, field, ',')) fields.push_back(field);
    // getline gives no field after a final comma, so an empty flags column would be lost. For
    // "a,b," the loop yields two fields and this line adds the empty third. Quoted fields are not
    // handled, and the satellite names used here contain no comma.
    if (!line.empty() && line.back() == ',') fields.push_back("");
    rows.push_back(fields);
  }
  return rows;
}

// Seconds of a YYYY-MM-DDTHH:MM:SS text from 2000 on the program's calendar.
double Seconds(const std::string& text) {
  orbit::TimeRecord t;
  // The calendar converts the date alone, with the time of day left at zero. Hours, minutes and
  // seconds are added afterwards, so two texts one minute apart differ by exactly 60 even across a
  // change of year.
  orbit::DateToTimeRecord(
      orbit::CalendarTime{static_cast<std::int16_t>(std::stoi(text.substr(0, 4))),
                          static_cast<std::int16_t>(std::stoi(text.substr(5, 2))),
                          static_cast<std::int16_t>(std::stoi(text.substr(8, 2))), 0, 0, 0, 0},
      t);
  return orbit::PassDay(t) * 86400.0 + std::stoi(text.substr(11, 2)) * 3600.0 +
         std::stoi(text.substr(14, 2)) * 60.0 + std::stoi(text.substr(17, 2));
}

class PassesCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::ObserverRecord north;
    north.description = "North";
    north.latitude_deg = 51.48;
    north.longitude_deg = 0.0;
    // Two hours ahead of UTC; the test of local times relies on this as 7200 seconds.
    north.time_zone_h = 2.0;
    north.minimum_elevation_deg = 5.0;
    north.height_m = 40.0;
    observer_ = north;
    // A geostationary satellite over the observer's meridian and one on the other side.
    const double geo_n = 1.00273791;
    core::ObjectRecord geo = Object("GEO", geo_n, 0.0002, 0.05, 0.0);
    // The satellite is first placed at mean anomaly 0 to measure the longitude that results,
    // because that depends on the other elements and on the epoch.
    const double lon_w = GeoLongitudeWest(geo);
    // In this nearly circular, equatorial orbit a larger anomaly moves the satellite east by
    // almost the same angle. If it stands 30 degrees west at anomaly 0, an anomaly of 30 brings it
    // to the observer's meridian, longitude 0. The added 360 is there because fmod keeps the sign
    // of a negative value.
    geo.mean_anomaly_deg = std::fmod(lon_w + 360.0, 360.0);
    core::ObjectRecord down = geo;
    down.name = "DOWN";
    // Half a turn further on, the satellite stands behind the Earth and stays below the horizon.
    down.mean_anomaly_deg = std::fmod(lon_w + 180.0 + 360.0, 360.0);
    // LOW must stay first, since the one-second scan takes objects_[0]. BROKEN has an eccentricity
    // of 1.2, which is no closed orbit, so it cannot be computed.
    objects_ = {Object("LOW", 15.5, 0.0004, 51.63, 300.0), geo, down,
                Object("POLAR", 14.2, 0.0012, 98.7, 10.0), Object("BROKEN", 15.0, 1.2, 50.0, 0.0)};
    std::string error;
    // A fatal failure in SetUp keeps the test body from running, so no test works on files that
    // were not written.
    ASSERT_TRUE(core::SaveObjectTable((dir_.Path() / "OBJECTS.DAT").string(), objects_, error));
    ASSERT_TRUE(core::SaveObserverTable((dir_.Path() / "OBSERVER.DAT").string(),
                                        core::ObserverTable{north}, error));
  }

  // The west longitude under a satellite of mean anomaly 0 at its epoch, degrees.
  static double GeoLongitudeWest(const core::ObjectRecord& record) {
    const orbit::WorkingSatellite s = track::WorkingCopy(record);
    // A default observer is enough: the point under the satellite does not depend on where it is
    // watched from, but the call needs a station.
    const orbit::WorkingObserver o;
    orbit::StationRecord station;
    orbit::ComputeStation(o, station);
    orbit::OrbitState orbit;
    orbit::GroundPoint point;
    orbit::SatelliteState state;
    Real6 revolution = 0.0;
    // The time is the epoch of the records made by Object, so the anomaly in the record is the one
    // in effect. Another time would give the longitude of a satellite that has moved on.
    orbit::ComputeSatelliteState(orbit::kRederiveEveryStep, revolution, o, s,
                                 orbit::TimeRecord{2026, 355.0}, orbit::TimeBase::kUtc, station,
                                 orbit, point, state);
    return point.longitude_rad.ToDouble() * orbit::DegreesPerRadian;
  }

  std::vector<std::string> Args(std::vector<std::string> more) const {
    // The options shared by the tests come first and those of the single case are appended, so
    // both tables are named by full path and the observer is always North.
    std::vector<std::string> args = {"--objects", (dir_.Path() / "OBJECTS.DAT").string(),
                                     "--observers", (dir_.Path() / "OBSERVER.DAT").string(),
                                     "--observer", "North"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  ScratchDir dir_{"passes_command"};
  core::ObserverRecord observer_;
  core::ObjectTable objects_;
};

TEST_F(PassesCommandTest, CsvHeaderRowsAndTheMarksOfCutPasses) {
  // A day whose start and end fall inside passes of LOW: found first, then asked for.
  const Outcome day = RunCommand(Args({"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "1",
                                "--format=csv"}));
  ASSERT_EQ(day.code, 0);
  const auto rows = CsvRows(day.out);
  // Four rows leave at least two complete passes between the first and the last, so the comparison
  // of inner rows below has something to compare.
  ASSERT_GE(rows.size(), 4u);
  // The culmination lies inside its pass, so a span from the first one to the last one cuts both
  // outer passes.
  const std::string first_tca = rows[0][3], last_tca = rows.back()[3];
  const Outcome cut = RunCommand(Args({"--sat", "LOW", "--start", first_tca, "--end", last_tca,
                                "--format=csv"}));
  ASSERT_EQ(cut.code, 0);
  EXPECT_EQ(cut.out.substr(0, cut.out.find('\n')), kHeader);
  const auto cut_rows = CsvRows(cut.out);
  ASSERT_EQ(cut_rows.size(), rows.size());
  // This has to be a fatal check, since the lines below index up to column 13.
  for (const auto& row : cut_rows) ASSERT_EQ(row.size(), 14u) << row[0];
  // A pass under way at the start gets the start of the span as its rise, and one still under way
  // at the end gets the end as its set; the flags tell these times from real ones.
  EXPECT_EQ(cut_rows[0][1], first_tca);
  EXPECT_EQ(cut_rows[0][13], "started");
  EXPECT_EQ(cut_rows.back()[6], last_tca);
  EXPECT_EQ(cut_rows.back()[13], "unfinished");
  // The first and last rows are cut and differ from the uncut list. Writing i + 1 < size avoids
  // size - 1, which would wrap for an empty list.
  for (std::size_t i = 1; i + 1 < cut_rows.size(); ++i) {
    // The same rise and set; the culmination is refined afresh and may move by a hair.
    for (int column : {0, 1, 2, 6, 7, 8, 9, 10}) EXPECT_EQ(cut_rows[i][column], rows[i][column]);
    EXPECT_NEAR(std::stod(cut_rows[i][4]), std::stod(rows[i][4]), 0.02);
    EXPECT_EQ(cut_rows[i][13], "");
    // The duration must equal the difference of the printed times, so it is taken from whole
    // seconds and not from finer values behind them.
    EXPECT_EQ(std::stod(cut_rows[i][8]), Seconds(cut_rows[i][6]) - Seconds(cut_rows[i][1]));
    // Approaching at AOS, receding at LOS.
    EXPECT_GT(std::stod(cut_rows[i][9]), 145.8);
    EXPECT_LT(std::stod(cut_rows[i][10]), 145.8);
  }
}

// A short pass cut at both ends: one row marked both ways.
TEST_F(PassesCommandTest, PassCutAtBothEnds) {
  const Outcome day = RunCommand(Args({"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "1",
                                "--format=csv"}));
  const auto rows = CsvRows(day.out);
  ASSERT_FALSE(rows.empty());
  const double aos = Seconds(rows[0][1]);
  // std::to_string keeps six decimals, so 60 / 86400 is passed as 0.000694 days, or about 59.96
  // seconds. That is short enough to end before the pass does.
  const Outcome inside = RunCommand(Args({"--sat", "LOW", "--start", rows[0][3], "--days",
                                   std::to_string(60.0 / 86400.0), "--format=csv"}));
  ASSERT_EQ(inside.code, 0);
  const auto cut = CsvRows(inside.out);
  ASSERT_EQ(cut.size(), 1u);
  // The two marks are separated by a blank, not a comma, so they remain one CSV field.
  EXPECT_EQ(cut[0][13], "started unfinished");
  EXPECT_GT(Seconds(cut[0][1]), aos);
}

TEST_F(PassesCommandTest, NeverSettingAndNeverRisingSatellitesGiveOneLine) {
  const Outcome text = RunCommand(Args({"--sat", "GEO", "--sat", "DOWN", "--start",
                                 "2026-12-22T00:00:00", "--days", "7"}));
  ASSERT_EQ(text.code, 0);
  EXPECT_NE(text.out.find("GEO: never sets: above 5.0 deg the whole time from "
                          "2026-12-22T00:00:00 to 2026-12-29T00:00:00 (highest "),
            std::string::npos)
      << text.out;
  // The minus sign after "highest" is part of the check: even the highest elevation of DOWN must
  // be negative.
  EXPECT_NE(text.out.find("DOWN: never rises: below 5.0 deg the whole time from "
                          "2026-12-22T00:00:00 to 2026-12-29T00:00:00 (highest -"),
            std::string::npos)
      << text.out;
  // The two lines about steady satellites do not count as passes, so the text output still says
  // there are none.
  EXPECT_NE(text.out.find("No passes.\n"), std::string::npos);
  const Outcome csv = RunCommand(Args({"--sat", "GEO", "--sat", "DOWN", "--start",
                                "2026-12-22T00:00:00", "--days", "7", "--format=csv"}));
  const auto rows = CsvRows(csv.out);
  // In CSV the satellite that stays up becomes one row over the whole span with both marks, while
  // the one that stays down gives no row.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "GEO");
  EXPECT_EQ(rows[0][1], "2026-12-22T00:00:00");
  EXPECT_EQ(rows[0][6], "2026-12-29T00:00:00");
  EXPECT_EQ(rows[0][13], "started unfinished");
}

// --local: times given and shown in the observer's zone, and the passes agree with a one-second
// scan of the track's own steps in local time.
TEST_F(PassesCommandTest, LocalTimesAgreeWithAScanInLocalTime) {
  // 22:00 UTC on 30 December is midnight on the 31st in a zone two hours ahead, so both runs cover
  // the same two days and must find the same passes.
  const Outcome utc = RunCommand(Args({"--sat", "LOW", "--start", "2026-12-30T22:00:00", "--days", "2",
                                "--format=csv"}));
  const Outcome local = RunCommand(Args({"--sat", "LOW", "--start", "2026-12-31T00:00:00", "--days",
                                  "2", "--format=csv", "--local"}));
  ASSERT_EQ(local.code, 0);
  const auto utc_rows = CsvRows(utc.out), local_rows = CsvRows(local.out);
  ASSERT_EQ(local_rows.size(), utc_rows.size());
  ASSERT_FALSE(local_rows.empty());
  for (std::size_t i = 0; i < local_rows.size(); ++i) {
    // The same instant is printed in two zones, so the rises differ by the zone's 2 x 3600 seconds
    // exactly.
    EXPECT_EQ(Seconds(local_rows[i][1]) - Seconds(utc_rows[i][1]), 7200.0);
  }

  const orbit::WorkingSatellite s = track::WorkingCopy(objects_[0]);
  const orbit::WorkingObserver o = track::WorkingCopy(observer_);
  orbit::StationRecord station;
  orbit::ComputeStation(o, station);
  // The orbit state is declared outside the loop and handed on from step to step, whereas the
  // station is computed once because the observer does not move.
  orbit::OrbitState orbit;
  std::vector<double> aos, los;
  // Starting from false means that a pass already under way at the first second is recorded with
  // the start of the span as its rise, as the command does.
  bool up = false;
  double last_up = 0.0;
  // The end is included, so the scan makes 172801 steps and can see a satellite that is up at the
  // very last second.
  for (int i = 0; i <= 2 * 86400; ++i) {
    orbit::TimeRecord t{2026, 365.0 + i / 86400.0};
    // At i = 86400 the day is 366, which 2026 does not have; NormaliseTime carries it over to the
    // first day of 2027.
    orbit::NormaliseTime(t);
    orbit::GroundPoint point;
    orbit::SatelliteState state;
    Real6 revolution = 0.0;
    ASSERT_EQ(orbit::ComputeSatelliteState(orbit::kRederiveEveryStep, revolution, o, s, t,
                                           orbit::TimeBase::kLocal, station, orbit, point, state),
              orbit::OrbitStatus::kOk);
    const double at = Seconds("2026-12-31T00:00:00") + i;
    const bool above = state.elevation_rad.ToDouble() >= o.minimum_elevation_rad.ToDouble();
    if (above && !up) aos.push_back(at);
    // A set is the last second at or above the minimum elevation, not the first one below it, so
    // last_up is stored and not the current time.
    if (!above && up) los.push_back(last_up);
    if (above) last_up = at;
    up = above;
  }
  // A pass still under way when the scan ends has seen no step below the limit, so it is closed
  // here; otherwise los would be one entry short of aos.
  if (up) los.push_back(last_up);
  ASSERT_EQ(aos.size(), local_rows.size());
  ASSERT_EQ(los.size(), local_rows.size());
  for (std::size_t i = 0; i < aos.size(); ++i) {
    // The scan looks at whole seconds, so it can differ from the command by up to one step.
    EXPECT_NEAR(Seconds(local_rows[i][1]), aos[i], 1.0) << local_rows[i][1];
    EXPECT_NEAR(Seconds(local_rows[i][6]), los[i], 1.0) << local_rows[i][6];
  }
  // The first and last rises fall in different years, which shows that the span really crosses the
  // change of year.
  EXPECT_EQ(local_rows.front()[1].substr(0, 4), "2026");
  EXPECT_EQ(local_rows.back()[1].substr(0, 4), "2027");
}

TEST_F(PassesCommandTest, AllSatellitesSortedByRiseLeavingOutWhatCannotBeComputed) {
  const Outcome all = RunCommand(Args({"--all", "--start", "2026-12-22T00:00:00", "--days", "2",
                                "--format=json"}));
  ASSERT_EQ(all.code, 0);
  const nlohmann::json list = nlohmann::json::parse(all.out);
  const auto& passes = list["passes"];
  ASSERT_GT(passes.size(), 5u);
  bool low = false, polar = false;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    if (i > 0) {
      // The times are texts of fixed width from year down to second, so comparing them as strings
      // orders them in time. Equal rises are allowed.
      EXPECT_LE(passes[i - 1]["aos"], passes[i]["aos"]);
    }
    low = low || passes[i]["satellite"] == "LOW";
    polar = polar || passes[i]["satellite"] == "POLAR";
    EXPECT_NE(passes[i]["satellite"], "BROKEN");
  }
  EXPECT_TRUE(low && polar);
  // GEO and DOWN have no rise to sort by and are reported in a list of their own, the one that
  // stays up first.
  ASSERT_EQ(list["steady"].size(), 2u);
  EXPECT_EQ(list["steady"][0]["never"], "sets");
  EXPECT_EQ(list["steady"][1]["never"], "rises");
  // Named, the satellite that cannot be computed is an error.
  EXPECT_EQ(RunCommand(Args({"--sat", "BROKEN", "--start", "2026-12-22T00:00:00", "--days", "1"})).code,
            1);
}

TEST_F(PassesCommandTest, VisibleKeepsLitPassesInTheDark) {
  const std::vector<std::string> base = {"--sat", "LOW", "--sat", "POLAR", "--start",
                                         "2026-06-20T00:00:00", "--days", "3", "--format=csv"};
  // The unfiltered list gives the expected count, so the filter is checked against the sunlight
  // columns the command itself prints.
  const auto every = CsvRows(RunCommand(Args(base)).out);
  std::vector<std::string> visible_args = base;
  visible_args.push_back("--visible");
  const auto visible = CsvRows(RunCommand(Args(visible_args)).out);
  std::size_t expected = 0;
  for (const auto& row : every) {
    if (row[11] == "yes" && std::stod(row[12]) <= -6.0) ++expected;
  }
  // The three days must contain passes to keep and passes to drop; otherwise a filter that does
  // nothing, or one that removes everything, would pass.
  EXPECT_GT(expected, 0u);
  EXPECT_LT(expected, every.size());
  EXPECT_EQ(visible.size(), expected);
  for (const auto& row : visible) {
    EXPECT_EQ(row[11], "yes");
    EXPECT_LE(std::stod(row[12]), -6.0);
  }
}

TEST_F(PassesCommandTest, Refusals) {
  // Code 2 stands for arguments that are refused: no end of the span or two of them, --sat
  // together with --all, 367 days, an end before the start, 30 February, an elevation of 95
  // degrees, an unknown format. Code 1 is for a well-formed request that names a satellite not in
  // the table.
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00"}, 2},
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "1", "--end",
        "2026-12-23T00:00:00"}, 2},
      {{"--sat", "LOW", "--all", "--start", "2026-12-22T00:00:00", "--days", "1"}, 2},
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "367"}, 2},
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--end", "2026-12-21T00:00:00"}, 2},
      {{"--sat", "LOW", "--start", "2026-02-30T00:00:00", "--days", "1"}, 2},
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "1", "--min-el", "95"}, 2},
      {{"--sat", "LOW", "--start", "2026-12-22T00:00:00", "--days", "1", "--format=xml"}, 2},
      {{"--sat", "NONE", "--start", "2026-12-22T00:00:00", "--days", "1"}, 1},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    // Args puts valid tables and a known observer in front, so the arguments of the case alone
    // decide the code. The joined text shows which ones failed.
    EXPECT_EQ(RunCommand(Args(c.args)).code, c.code) << joined;
  }
}

}  // namespace
}  // namespace orb::tools
