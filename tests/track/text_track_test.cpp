/*
 * Drives the whole program without a terminal through its text track and checks the screens it
 * draws and the lines it prints. A string of keys is typed from the main menu, with snap= marks
 * that save the screen under a name and wait= marks that let the run go on. Once the run has
 * ended, the saved screens and the printer file are read back. Many tests go through FastRun,
 * which writes the catalogues, runs the program in its constructor and keeps the scratch directory
 * for reading. Screen fields are cut out at fixed rows and columns, so a change of the window
 * layout has to be followed here.
 */
#include <gtest/gtest.h>

#include <regex>

#include "support/program_run.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::LowOrbit;
using testing::Cells;
using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::Site;
using testing::Shows;
using testing::SnapLines;
using testing::WriteCatalogues;

// Keys from the main menu to the first choice of the text track's set-up.
const std::string kToTextTrack = "\"t\" Down Enter ";
// Accept the satellite, the observer and the print-all answer as they stand.
const std::string kAcceptSetup = "Enter Enter Enter ";

// No catalogue is written, so there is neither a satellite nor an observer to track. The "back"
// snapshot comes after Enter and before Esc, so Enter alone has to close the notice.
TEST(TextTrack, EmptyTablesShowSorry) {
  ScratchDir dir("track_sorry");
  ASSERT_EQ(RunHeadless(kToTextTrack + "snap=sorry \"ok\" snap=typed Enter snap=back Esc \"q\""), 0);
  const auto sorry = SnapLines(dir.Path(), "sorry");
  EXPECT_TRUE(Shows(sorry, "SORRY...CANNOT BEGIN SATELLITE TRACKING!"));
  EXPECT_TRUE(Shows(sorry, "defined in the CONFIG SYSTEM option."));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "typed"), "ok")) << "typed characters echo";
  EXPECT_FALSE(Shows(SnapLines(dir.Path(), "back"), "SORRY"));
  EXPECT_TRUE(Shows(SnapLines(dir.Path(), "back"), "GRAPHICS")) << "back in the TRACK menu";
}

// GAMMA stands twice in the table so that a name matching two records can show which one is
// preselected. The table order matters to every snapshot: BETA, not GAMMA, would follow an Up from
// the first GAMMA.
TEST(TextTrack, SetupPreselectsTheDefaultsAndWraps) {
  ScratchDir dir("track_setup");
  WriteCatalogues({LowOrbit("ALPHA"), LowOrbit("BETA"), LowOrbit("GAMMA", 1.0),
                   LowOrbit("GAMMA", 2.0), LowOrbit("DELTA")},
                  {Site("HOME", 0, 51, 0, 0, 0), Site("CABIN", 10, 60, 1, 0, 0)});
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "GAMMA";
  d.default_observer = "CABIN";
  testing::WriteSettings(d);
  ASSERT_EQ(RunHeadless(kToTextTrack +
                        "snap=pre Up snap=up Down Down snap=down Down snap=wrap Up snap=wrapback "
                        "Enter snap=observer Down snap=obswrap Enter snap=printall Up snap=yes "
                        "Enter wait=2s snap=track Esc Esc \"q\""),
            0);
  // The set-up window's text area starts at column 40, row 1; the name is at (2, 9).
  auto name = [&](const char* snap) { return Cells(SnapLines(dir.Path(), snap)[8], 41, 10); };
  EXPECT_EQ(name("pre"), "GAMMA     ") << "the last satellite with the default name";
  EXPECT_EQ(name("up"), "GAMMA     ") << "Up from the second GAMMA shows the first";
  // Two Downs from the first GAMMA pass over the second and reach the last record.
  EXPECT_EQ(name("down"), "DELTA     ");
  EXPECT_EQ(name("wrap"), "ALPHA     ") << "Down on the last shows the first";
  EXPECT_EQ(name("wrapback"), "DELTA     ") << "Up on the first shows the last";
  auto observer = [&](const char* snap) { return Cells(SnapLines(dir.Path(), snap)[11], 41, 5); };
  EXPECT_EQ(observer("observer"), "CABIN");
  EXPECT_EQ(observer("obswrap"), "HOME ");
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "printall")[14], 44, 3), "NO ");
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "yes")[14], 44, 3), "YES");
  const auto track = SnapLines(dir.Path(), "track");
  // The track takes what the set-up last showed and not the defaults: DELTA from the wrap back,
  // HOME from the observer wrap.
  EXPECT_TRUE(Shows(track, "CURRENT TRACKING DATA FOR DELTA"));
  EXPECT_TRUE(Shows(track, "CURRENT OBSERVATION POINT: HOME"));
  EXPECT_TRUE(Shows(track, "REAL TIME TRACK"));
  EXPECT_TRUE(Shows(track, "Time (UTC)"));
}

TEST(TextTrack, PrintAllPointsStaysForTheNextTrack) {
  ScratchDir dir("track_printall");
  WriteCatalogues({LowOrbit("ISS")}, {Site("HOME", 0, 51, 0, 0, 0)});
  // The first set-up changes the answer with Up and starts a track, and Esc ends it. The second
  // set-up is only stepped through to the print-all question, so a YES there can only have been
  // kept. One Esc more than usual is needed because the set-up is still open.
  ASSERT_EQ(RunHeadless(kToTextTrack + "Enter Enter Up Enter Esc Enter Enter Enter snap=second Esc Esc "
                                       "Esc \"q\""),
            0);
  EXPECT_EQ(Cells(SnapLines(dir.Path(), "second")[14], 44, 3), "YES");
}

// Runs a fast track (F2 right after the start) with the keys and returns the snapshots.
struct FastRun {
  // The keys begin on a track already running in real time. A test that wants fast track has to
  // send F2 itself.
  explicit FastRun(const std::string& keys, std::vector<std::string> extra = {}) : dir("track_fast") {
    WriteCatalogues({LowOrbit("ISS"), LowOrbit("SILENT", 0.0)},
                    {Site("EVERYWHERE", 0.1, 51.5, 0, -90, 20)});
    exit_code = RunHeadless(kToTextTrack + kAcceptSetup + keys, std::move(extra));
  }
  std::vector<std::string> Snap(const std::string& name) const {
    return SnapLines(dir.Path(), name);
  }
  ScratchDir dir;
  // Stays -1 until the run returns. ASSERT macros cannot be used in a constructor, so each test
  // checks this before it trusts a snapshot.
  int exit_code = -1;
};

// The interval fields of a track snapshot: sign, hours, minutes, seconds (row 7 of the window).
std::string Interval(const std::vector<std::string>& lines) {
  // Window columns count from 1 and the first lies at index 3 of the screen line, so column c is
  // at 3 + (c - 1): the sign in column 55 is at 3 + 54. A snapshot with too few lines makes at()
  // throw rather than read past the end.
  const std::string row = lines.at(7);
  return row.substr(3 + 54, 1) + " " + row.substr(3 + 56, 8);
}

std::string Clock(const std::vector<std::string>& lines) { return lines.at(7).substr(3 + 36, 8); }

TEST(TextTrack, IncrementBelowHalfASecondIsZeroAndRepeatsTheTime) {
  // Left moves from the seconds of the interval towards the date, one field a press: seconds,
  // minutes, hours, sign. Down on the seconds takes the one-second step to 0, and three more Lefts
  // reach the sign.
  FastRun run("F2 Left Down snap=zero wait=1s snap=later Left Left Left Up snap=sign Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(Interval(run.Snap("zero")), "+ 00:00:00");
  EXPECT_EQ(Clock(run.Snap("zero")), Clock(run.Snap("later"))) << "the same time every step";
  EXPECT_EQ(Interval(run.Snap("sign")), "+ 00:00:00") << "field 4 on 0 shows + and stays 0";
}

TEST(TextTrack, TwentyFiveHoursShowAsOneHour) {
  std::string keys = "F2 Left Down Left Left";
  // The step is already 0 and the hours field selected, so 25 Ups make 25 h, of which the field
  // shows 25 - 24 = 1.
  for (int i = 0; i < 25; ++i) keys += " Up";
  FastRun run(keys + " snap=inc Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(Interval(run.Snap("inc")), "+ 01:00:00");
}

TEST(TextTrack, RealTimeShowsNoIntervalAndF4ChangesNothing) {
  FastRun run("wait=2s snap=before F4 snap=after Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(Interval(run.Snap("before")), "    :  :  ") << "blank fields between the colons";
  // The whole row is compared, so any mark F4 left on it would fail the test.
  EXPECT_EQ(run.Snap("before").at(19), run.Snap("after").at(19));
  EXPECT_FALSE(Shows(run.Snap("after"), "PRINTING"));
}

TEST(TextTrack, F2BackToRealTimeReadsTheClockAgain) {
  // Field 8 is the year: in fast track it goes to 2027; back in real time the clock rules.
  FastRun run("F2 Left Left Left Left Left Left Left Left Up snap=edited F2 wait=2s snap=real "
              "Esc Esc \"q\"");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Snap("edited").at(7).substr(3 + 24, 4), "2027");
  // The year edited in fast track is dropped here because F10 was not pressed;
  // F10SetsTheProgramClock sends the same edit with F10 and keeps 2027.
  EXPECT_EQ(run.Snap("real").at(7).substr(3 + 24, 4), "2026");
  EXPECT_TRUE(Shows(run.Snap("real"), "REAL TIME TRACK"));
}

TEST(TextTrack, TrackingDataAndABlankFrequencyForBaseZero) {
  FastRun run("wait=2s snap=iss Esc Enter Down Enter Enter Enter wait=2s snap=silent Esc Esc "
              "\"q\"");
  ASSERT_EQ(run.exit_code, 0);
  // Row 18 of the window: range rate at 15, frequency at 40 (11 columns).
  const std::string iss = run.Snap("iss").at(18);
  const std::string silent = run.Snap("silent").at(18);
  EXPECT_NE(iss.substr(3 + 39, 11).find_first_not_of(' '), std::string::npos);
  // A range rate on the same row shows that the row was drawn, so the blank frequency below means
  // something.
  EXPECT_NE(silent.substr(3 + 14, 5).find_first_not_of(' '), std::string::npos)
      << "the range rate is shown";
  EXPECT_EQ(silent.substr(3 + 39, 11), std::string(11, ' ')) << "no frequency for base 0";
}

TEST(TextTrack, PrinterErrorSwitchesPrintingOff) {
  // On Linux /dev/full opens normally but fails each write for lack of space, so the error comes
  // with the printing and not with the opening.
  FastRun run("F2 F4 snap=printing Esc Esc \"q\"", {"--printer=/dev/full"});
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_FALSE(Shows(run.Snap("printing"), "PRINTING"));
}

TEST(TextTrack, PrintingKeptIntoRealTimeGivesALinePerSecond) {
  FastRun run("F2 F4 F2 wait=60s Esc Esc \"q\"", {"--printer=track.prn"});
  ASSERT_EQ(run.exit_code, 0);
  const std::string printed = ReadFile(run.dir.Path() / "track.prn");
  const std::regex point_line(R"(^ {20}(\d\d):(\d\d):(\d\d))");
  std::vector<int> seconds;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, point_line)) {
      // Seconds of the day, so 12:00:05 is 43205 and neighbouring lines can be subtracted across a
      // minute or an hour.
      seconds.push_back(std::stoi(m[1]) * 3600 + std::stoi(m[2]) * 60 + std::stoi(m[3]));
    }
  }
  // A few fast-track points while the keys arrive, then one per simulated second.
  ASSERT_GE(seconds.size(), 60u);
  int real_time_lines = 0;
  // Only the last 59 gaps are checked, which leaves out the fast-track points at the front. The
  // first gap reads index size - 60, which the assertion of at least 60 lines keeps in range.
  for (std::size_t i = seconds.size() - 59; i < seconds.size(); ++i) {
    EXPECT_EQ(seconds[i] - seconds[i - 1], 1) << i;
    ++real_time_lines;
  }
  EXPECT_LE(seconds.size(), 64u);
  EXPECT_EQ(real_time_lines, 59);
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

TEST(TextTrack, F10SetsTheProgramClock) {
  FastRun run("F2 Left Left Left Left Left Left Left Left Up F10 F2 wait=2s snap=real Esc Esc "
              "\"q\"");
  ASSERT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.Snap("real").at(7).substr(3 + 24, 4), "2027") << "the clock now runs in 2027";
}

TEST(TextTrack, ElementsTheModelCannotComputeDoNotStart) {
  struct Case {
    double eccentricity, mean_motion;
  } cases[] = {{1.2, 15.5}, {1.0, 15.5}, {0.1, 0.0}, {0.1, -3.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eccentricity);
    // A new directory for each case keeps the files of one run away from the next.
    ScratchDir dir("track_bad_elements");
    core::ObjectRecord bad = LowOrbit("BROKEN");
    bad.eccentricity = c.eccentricity;
    bad.mean_motion_rev_per_day = c.mean_motion;
    WriteCatalogues({bad}, {Site("HOME", 0, 51, 0, 0, 0)});
    // The set-up is accepted as usual; the refusal comes only when the track would start.
    ASSERT_EQ(RunHeadless(kToTextTrack + kAcceptSetup + "snap=problem Enter snap=back Esc \"q\""), 0);
    const auto problem = SnapLines(dir.Path(), "problem");
    EXPECT_TRUE(Shows(problem, "ATTENTION - A PROBLEM EXISTS"));
    EXPECT_TRUE(Shows(problem, "SORRY...CANNOT TRACK BROKEN!"));
    EXPECT_FALSE(Shows(SnapLines(dir.Path(), "back"), "nan"));
    EXPECT_TRUE(Shows(SnapLines(dir.Path(), "back"), "GRAPHICS"));
  }
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// The HH:MM:SS of every printed point line.
std::vector<std::string> PrintedTimes(const std::string& printed) {
  // Twenty blanks before the time mark a point line; headings do not match. Text without a point
  // line gives an empty list, which the midnight test uses to tell the two apart.
  const std::regex point_line(R"(^ {20}(\d\d:\d\d:\d\d))");
  std::vector<std::string> times;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, point_line)) times.push_back(m[1]);
  }
  return times;
}

// A minute's step from 12:00:00 (the first two steps take the starting second each, the third
// sets the step to 0, the fourth to a minute) shows and prints whole minutes: 12:01:00, never
// 12:00:59.
TEST(TextTrack, AMinuteStepShowsWholeMinutes) {
  // Starting at 11:59:58, the two one-second steps end on 12:00:00 before the step is changed. The
  // second F4 stops the printing.
  FastRun run("F2 Left Down Left Up F4 wait=100ms snap=fast F4 Esc Esc \"q\"",
              {"--clock=2026-12-22T11:59:58", "--printer=track.prn"});
  ASSERT_EQ(run.exit_code, 0);
  const std::vector<std::string> times = PrintedTimes(ReadFile(run.dir.Path() / "track.prn"));
  ASSERT_GE(times.size(), 3u);
  EXPECT_EQ(times[0], "12:01:00");
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Point i is i + 1 minutes after 12:00, with a zero put before a single digit: i = 0 gives
    // 12:01:00, i = 9 gives 12:10:00. This holds for up to 59 points, which the short wait has to
    // respect.
    EXPECT_EQ(times[i], "12:" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ":00");
  }
  EXPECT_EQ(Clock(run.Snap("fast")).substr(5), ":00");
}

// The step that reaches midnight prints 00:00:00 under the new day's date heading.
TEST(TextTrack, AMinuteStepReachingMidnightStartsTheNewDay) {
  // From 23:57:58 the two one-second steps reach 23:58:00, so the first printed minute is 23:59:00
  // and the second is midnight.
  FastRun run("F2 Left Down Left Up F4 wait=100ms F4 Esc Esc \"q\"",
              {"--clock=2026-12-22T23:57:58", "--printer=track.prn"});
  ASSERT_EQ(run.exit_code, 0);
  std::istringstream in(ReadFile(run.dir.Path() / "track.prn"));
  std::string heading;
  std::vector<std::string> seen;  // each point line's time with the date heading above it
  for (std::string line; std::getline(in, line);) {
    if (line.find(", 2026") != std::string::npos || line.find(", 2027") != std::string::npos) {
      // Twelve characters are exactly a date such as "Dec 22, 2026". It stays in force for the
      // point lines below until another heading replaces it.
      heading = line.substr(line.find_first_not_of(' '), 12);
    }
    const std::vector<std::string> time = PrintedTimes(line);
    if (!time.empty()) seen.push_back(heading + " " + time[0]);
  }
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], "Dec 22, 2026 23:59:00");
  EXPECT_EQ(seen[1], "Dec 23, 2026 00:00:00");
  EXPECT_EQ(seen[2], "Dec 23, 2026 00:01:00");
}

// The month field goes through the calendar and back: the time of day stays as it was shown.
TEST(TextTrack, ChangingTheMonthKeepsTheTimeOfDay) {
  std::string keys = "F2 Left Down";  // fast track, a step of 0
  // Nine more Lefts after the first reach field 10, the month. With the step at 0 the time stands
  // still during these presses, so the two snapshots can be compared.
  for (int field = 2; field <= 10; ++field) keys += " Left";
  FastRun run(keys + " snap=before Up snap=after Esc Esc \"q\"", {"--clock=2026-12-22T21:12:32"});
  ASSERT_EQ(run.exit_code, 0);
  // The start at 21:12:32 plus the two one-second steps taken before the step became 0.
  EXPECT_EQ(Clock(run.Snap("before")), "21:12:34");
  EXPECT_EQ(Clock(run.Snap("after")), "21:12:34");
  // Up from December goes on to January and carries the year to 2027; the name stands at the right
  // of a nine-column field.
  EXPECT_EQ(run.Snap("after").at(7).substr(3 + 10, 9), "      Jan");
  EXPECT_EQ(run.Snap("after").at(7).substr(3 + 24, 4), "2027");
}

}  // namespace
}  // namespace orb
