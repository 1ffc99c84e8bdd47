// The text track of the whole program with --model=sgp4: its printed points and its screen
// against the SGP4 step computed for the same times, and not the secular model's where the
// two differ.
#include "track/sgp4_track_fixture.h"

namespace orb {
namespace {

using testing::Hms;
using testing::Look;
using testing::Orbtool;
using testing::ReadFile;
using testing::RunHeadless;
using testing::SnapLines;
using testing::StepTime;

class Sgp4TextTrack : public testing::Sgp4TrackTest {
 protected:
  Sgp4TextTrack() : Sgp4TrackTest("sgp4_text_track") {}
};

TEST_F(Sgp4TextTrack, PrintedAndShownLookAnglesAreSgp4s) {
  // Print all points, fast track from the start, printing from the next step; the screen
  // snapped while the satellite is up.
  ASSERT_EQ(RunHeadless("\"t\" Down Enter Enter Enter Up Enter F2 F4 wait=4s snap=overhead "
                        "wait=4s Esc Esc \"q\"",
                        {"--printer=table.prn", "--model=sgp4"}),
            0);
  const std::string printed = ReadFile(dir_.Path() / "table.prn");
  const std::vector<testing::Row> rows = testing::PrintedRows(printed);
  ASSERT_GE(rows.size(), 600u);

  ExpectSgp4Rows(rows);

  // orbtool predict --model=sgp4 --track-steps prints the same lines for the same times.
  char step[64];
  std::snprintf(step, sizeof step, "%.17g", orbit::DaysPerSecond * 86400.0);
  const std::string command = "'" + Orbtool() +
                              "' predict --objects OBJECTS.DAT --observers "
                              "OBSERVER.DAT --sat ISS --observer UNDER --start 2026-12-22T12:00:00 "
                              "--step " +
                              step + " --count " + std::to_string(rows.size() + 1) +
                              " --format=print --codes=none --all --model=sgp4 --track-steps > orbtool.prn";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<std::string> track_lines = testing::PrintedPointLines(printed);
  const std::vector<std::string> tool_lines =
      testing::PrintedPointLines(ReadFile(dir_.Path() / "orbtool.prn"));
  ASSERT_EQ(tool_lines.size(), track_lines.size() + 1);
  for (std::size_t i = 0; i < track_lines.size(); ++i) {
    ASSERT_EQ(tool_lines[i + 1], track_lines[i]) << "point " << i;
  }

  // The screen: the time on row 8 and the look angles under their titles on row 17.
  const std::vector<std::string> screen = SnapLines(dir_.Path(), "overhead");
  ASSERT_GE(screen.size(), 17u);
  const std::string shown_time = screen[7].substr(39, 8);
  int step_shown = -1;
  for (int n = 0; n <= static_cast<int>(rows.size()) + 1 && step_shown < 0; ++n) {
    if (Hms(StepTime(n)) == shown_time) step_shown = n;
  }
  ASSERT_GE(step_shown, 0) << shown_time;
  Look sgp4, secular;
  ASSERT_TRUE(models_.At(true, StepTime(step_shown), site_, sgp4));
  ASSERT_TRUE(models_.At(false, StepTime(step_shown), site_, secular));
  std::istringstream values(screen[16]);
  double az = 0, el = 0;
  ASSERT_TRUE(values >> az >> el) << screen[16];
  EXPECT_GT(sgp4.el_deg, 10.0) << "snapped while the satellite is up";
  EXPECT_LE(testing::AngleApart(az, sgp4.az_deg), testing::kShownHalfUnitDeg) << screen[16];
  EXPECT_LE(std::fabs(el - sgp4.el_deg), testing::kShownHalfUnitDeg) << screen[16];
  EXPECT_GT(std::fabs(el - secular.el_deg) + testing::AngleApart(az, secular.az_deg), 0.1)
      << "the secular model's angles are not the ones shown";
}

}  // namespace
}  // namespace orb
