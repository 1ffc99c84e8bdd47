// An observer in a zone of quarter hours (Nepal, UTC + 5:45) in both tracks and their
// printout: the local time of every point is 5 h 45 min after its UTC time, and the zone shows
// with its fraction.
#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/track_maps.h"
#include "support/program_run.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;

constexpr double kNepalZoneH = 5.75;

// The catalogues and settings of the runs: UTC or local time, printer codes left out.
void WriteFiles(bool utc) {
  testing::WriteCatalogues({testing::LowOrbit("ISS")},
                           {testing::Site("KATHMANDU", -85.3, 27.7, kNepalZoneH, -90, 1300)});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.utc = utc ? 1 : 0;
  for (std::string* code : {&d.cpi12_on, &d.double_width_on, &d.double_width_off, &d.bold_on,
                            &d.bold_off, &d.form_feed}) {
    code->clear();
  }
  d.default_satellites[0] = "ISS";
  d.default_observer = "KATHMANDU";
  testing::WriteSettings(d);
}

int Seconds(const std::string& hms) {
  int h = 0, m = 0, s = 0;
  EXPECT_EQ(std::sscanf(hms.c_str(), "%d:%d:%d", &h, &m, &s), 3) << hms;
  return (h * 60 + m) * 60 + s;
}

// The point lines of a UTC run whose clock starts at 06:15 and of a local run whose clock
// starts at 12:00, the same moments: the same values, each local time 5:45 after its UTC one.
void ExpectLocalIsUtcPlusFiveFortyFive(const std::vector<std::string>& utc,
                                       const std::vector<std::string>& local) {
  ASSERT_GE(utc.size(), 100u);
  ASSERT_GE(local.size(), 100u);
  const std::size_t n = std::min(utc.size(), local.size());
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(::testing::Message() << "point " << i << "\n" << utc[i] << "\n" << local[i]);
    ASSERT_GE(utc[i].size(), 28u);
    ASSERT_GE(local[i].size(), 28u);
    EXPECT_EQ(local[i].substr(28), utc[i].substr(28));
    EXPECT_EQ(Seconds(local[i].substr(20, 8)) - Seconds(utc[i].substr(20, 8)),
              (5 * 60 + 45) * 60);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(QuarterHourZone, TextTrackScreenAndPrintoutAreFiveFortyFiveAfterUtc) {
  ScratchDir dir("quarter_zone_text");
  // A second and a half of real time, then fast track with printing on.
  const std::string script =
      "\"t\" Down Enter Enter Enter Up Enter wait=1500ms snap=first F2 F4 wait=3s Esc Esc \"q\"";
  WriteFiles(true);
  ASSERT_EQ(RunHeadless(script, {"--printer=utc.prn", "--clock=2026-12-22T06:15:00"}), 0);
  const std::vector<std::string> utc_screen = testing::SnapLines(dir.Path(), "first");
  WriteFiles(false);
  ASSERT_EQ(RunHeadless(script, {"--printer=local.prn", "--clock=2026-12-22T12:00:00"}), 0);
  const std::vector<std::string> local_screen = testing::SnapLines(dir.Path(), "first");

  // The heading gives the zone with its fraction; the track's first time is the clock's.
  ASSERT_GE(local_screen.size(), 25u);
  ASSERT_GE(utc_screen.size(), 25u);
  EXPECT_NE(local_screen[3].find("Time Zone: 5.75"), std::string::npos) << local_screen[3];
  // The date and time row: 12:00 local where UTC is 06:15, to the second; every other row but
  // the one naming the time scale is the same in both.
  std::string local_as_utc = local_screen[7];
  const std::size_t at = local_as_utc.find("12:00:0");
  ASSERT_NE(at, std::string::npos) << local_as_utc;
  local_as_utc.replace(at, 5, "06:15");
  EXPECT_EQ(local_as_utc, utc_screen[7]);
  EXPECT_NE(local_screen[6].find("Time (LOCAL)"), std::string::npos) << local_screen[6];
  for (std::size_t row = 0; row < 25; ++row) {
    if (row == 6 || row == 7) continue;
    EXPECT_EQ(local_screen[row], utc_screen[row]) << "row " << row + 1;
  }

  const std::string local_printed = ReadFile(dir.Path() / "local.prn");
  EXPECT_NE(local_printed.find("TIME ZONE: 5.75"), std::string::npos) << local_printed;
  ExpectLocalIsUtcPlusFiveFortyFive(testing::PrintedPointLines(ReadFile(dir.Path() / "utc.prn")),
                                    testing::PrintedPointLines(local_printed));
}

TEST(QuarterHourZone, GraphicsTrackPrintsLocalTimesFiveFortyFiveAfterUtc) {
  ScratchDir dir("quarter_zone_graphics");
  testing::WriteTrackMaps(testing::TwoRegions());
  // Fast track at once, printing from the next step; the script runs out during the track.
  const std::string script = "\"t\" Enter Enter Enter Enter Enter F2 F4 wait=3s";
  WriteFiles(true);
  ASSERT_EQ(RunHeadless(script, {"--printer=utc.prn", "--clock=2026-12-22T06:15:00"}), 3);
  WriteFiles(false);
  ASSERT_EQ(RunHeadless(script, {"--printer=local.prn", "--clock=2026-12-22T12:00:00"}), 3);
  const std::string local_printed = ReadFile(dir.Path() / "local.prn");
  EXPECT_NE(local_printed.find("TIME ZONE: 5.75"), std::string::npos) << local_printed;
  ExpectLocalIsUtcPlusFiveFortyFive(testing::PrintedPointLines(ReadFile(dir.Path() / "utc.prn")),
                                    testing::PrintedPointLines(local_printed));
}

}  // namespace
}  // namespace orb
