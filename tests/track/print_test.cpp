/*
 * Checks the text that prediction printing sends to a printer, byte by byte where it matters,
 * together with the counter that drives headings, empty lines and page breaks. The fixture feeds
 * one satellite, observer and point through PrintPredictionPoint and then ApplyPageRule, and reads
 * the result back from a scratch file. PrintState carries the line counter, the last printed time
 * and the error flags from one call to the next, so the tests set these fields to choose which
 * headings appear. The last tests swap the program's printer for one in memory, to compare output
 * and to force failures.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/core.h"
#include "core/record_codec.h"
#include "orbit/constants.h"
#include "support/scratch_dir.h"
#include "support/ui_fixture.h"
#include "track/print.h"
#include "ui/text_utils.h"

namespace orb::track {
namespace {

// A fresh state makes the first Print write the page and date headings. Tests of a single point
// line set line_counter to 2 and last_printed one step back, which suppresses both.
class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = (dir_.Path() / "ORB21.PRN").string();
    std::remove(path_.c_str());  // SetUp runs again for each case of a table
    h.platform.printer.SetTarget(path_);
    core.defaults = core::FactorySystemDefaults();
    state.printing = true;
    satellite.name = "ISS";
    satellite.base_frequency_mhz = 145.8;
    observer.description = "HOME";
    observer.latitude_rad = 0.0;
    observer.longitude_rad = 0.0;
    observer.minimum_elevation_rad = 5.0 * orbit::RadiansPerDegree;
    point.time = {2026, 356.5};
    point.latitude_rad = 0.0;
    point.longitude_rad = 3.0;
    point.altitude_km = 420.0;
    point.revolution = 50123.4;
    look.elevation_rad = 0.5;
    look.azimuth_rad = 1.0;
    look.range_km = 1000.0;
    look.range_rate_km_s = -5.0;
  }

  // What the track observes at the point with the look angles.
  observation::Observation Seen(const orbit::GroundPoint& at) const {
    // The look angles are the fixture's whatever point is given, so moving the time along leaves
    // elevation, range and Doppler shift unchanged.
    return observation::Describe(at, look, satellite, observer);
  }

  // The step is given in seconds and passed on as a fraction of a day. It is also what the gap
  // since the last printed point is measured against.
  void Print(double increment_s = 60.0) {
    UiPrinter printer(h.ui);
    const PrintSettings settings{core.defaults, h.ui.factors, printer};
    PrintPredictionPoint(settings, shared, state, increment_s / 86400.0, satellite, observer,
                         Seen(point));
    ApplyPageRule(settings, state);
  }

  // Closing the printer first makes sure that everything printed is in the file. The carriage
  // returns are dropped here, so tests that compare raw bytes read the file themselves.
  std::vector<std::string> Lines() {
    h.platform.printer.Close();
    std::vector<std::string> lines;
    std::istringstream in(testing::ReadFile(path_));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  testing::ScratchDir dir_{"print"};  // holds the printer file; removed with it afterwards
  // Declared after dir_ and before core: core is built from h.ui, and members are destroyed in
  // reverse, so the harness goes before the directory holding its printer file.
  testing::UiHarness h;
  core::Core core{h.ui};
  TrackShared shared;
  PrintState state;
  orbit::WorkingSatellite satellite;
  orbit::WorkingObserver observer;
  orbit::GroundPoint point;
  orbit::SatelliteState look;
  std::string path_;
};

TEST_F(PrintTest, FirstPointGetsPageAndDateHeadings) {
  Print();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "\x1BM");
  EXPECT_EQ(lines[1], ui::CentreText("      Orbital predictions from  ORBITEER 2.1", 96));
  const std::string esc = "\x1B";
  // The zero byte after the second W needs std::string(1, '\0'), since a "\0" literal would be
  // taken as an empty C string and the byte lost.
  EXPECT_EQ(lines[3], "      " + esc + "W\x01" + "Satellite: " + esc + "EISS" + esc + "W" +
                          std::string(1, '\0') + esc + "F");
  // Latitude and longitude of exactly 0 are " S" and " E" in the headings.
  EXPECT_EQ(lines[5].substr(0, 50), "      LAT:   0.00 S              LON:    0.00 E   ");
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x
  // escape.
  EXPECT_EQ(lines[11], "\x1B" "E");
  EXPECT_EQ(lines[12], "      Dec 22, 2026      ");
  EXPECT_EQ(lines[13], "      REV # 50123\x1B" "F");
  EXPECT_EQ(state.line_counter, 5) << "1 + 3 for the date heading + 1 for the point";
}

TEST_F(PrintTest, PointLineValues) {
  state.line_counter = 2;
  state.last_printed = {2026, 356.5 - 60.0 / 86400.0};
  Print();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // 0.5 and 1.0 rad print as 28.6 and 57.3 degrees, and longitude 3.0 rad as 171.9 W, so positive
  // is west. Approaching at 5 km/s raises 145.8 MHz by 145.8 * 5 / 299792.458, about 0.002432.
  const std::string expected = std::string(20, ' ') + "12:00:00" + "\x1B" "E" + "    28.6" +
                               "    57.3" + "    1000" + "\x1B" "F" + "      0.0 N" +
                               "   171.9 W" + "     420" + "  \x1B" "E" + " 145.802432" + "\x1B" "F";
  EXPECT_EQ(lines[0], expected) << "latitude 0 is N in the point line";
}

TEST_F(PrintTest, PointsBelowTheMinimumElevation) {
  state.line_counter = 2;
  state.last_printed = {2026, 356.5 - 60.0 / 86400.0};
  look.elevation_rad = observer.minimum_elevation_rad;  // exactly at it: below
  Print();
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(state.line_counter, 2);

  shared.PrintAllPoints = true;
  Print();
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // After 20 columns of margin and 8 of time, elevation, azimuth and range (8 columns each) are
  // left blank, so latitude and longitude keep their places.
  EXPECT_EQ(lines[0].substr(20 + 8, 24), std::string(24, ' '));
  EXPECT_EQ(lines[0].find("145."), std::string::npos) << "no frequency";
  EXPECT_EQ(lines[0].size(), 20u + 8 + 24 + 11 + 10 + 8);
}

TEST_F(PrintTest, ZeroBaseFrequencyPrintsZero) {
  state.line_counter = 2;
  state.last_printed = {2026, 356.5 - 60.0 / 86400.0};
  satellite.base_frequency_mhz = 0.0;
  Print();
  EXPECT_NE(Lines()[0].find("   0.000000"), std::string::npos);
}

TEST_F(PrintTest, DateHeadingsAfterGapsAndNewDays) {
  struct Case {
    double gap_s;
    double start_day;
    // The third case steps from 30 seconds before midnight to 30 seconds after: the gap is a
    // normal step, but the day changes.
    bool heading;
  } cases[] = {{60, 356.5, false}, {70, 356.5, true}, {60, 357.0 + 30.0 / 86400.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap_s);
    SetUp();
    // SetUp does not reset the counter or the last printed time, so each case sets both.
    state.line_counter = 2;
    point.time = {2026, c.start_day};
    state.last_printed = {2026, c.start_day - c.gap_s / 86400.0};
    Print(60.0);
    const auto lines = Lines();
    // A date heading is three lines; then the point brings the counter to 6 and an empty line.
    EXPECT_EQ(lines.size(), c.heading ? 5u : 1u);
  }
}

TEST_F(PrintTest, EmptyLineAtMultiplesOfSixAndFormFeedAfterFortyFive) {
  shared.PrintAllPoints = true;
  std::vector<int> counters;
  // The first point leaves the counter at 5. Seven of the next 40 counts are empty lines, so 33
  // more points reach 45 and 40 points are enough to turn the page.
  for (int i = 0; i < 40; ++i) {
    Print(60.0);
    counters.push_back(state.line_counter);
    // Advancing by exactly the step passed to Print keeps further date headings out of the count.
    point.time.day = point.time.day.ToDouble() + 60.0 / 86400.0;
  }
  const auto lines = Lines();
  // Page 1: 11 heading lines, then counted lines 1..45 with a blank after 6, 12, ... 42.
  int blanks = 0, form_feeds = 0;
  for (const std::string& line : lines) {
    if (line.empty()) ++blanks;
    if (line.find('\f') != std::string::npos) ++form_feeds;
  }
  EXPECT_GE(form_feeds, 1);
  EXPECT_NE(std::find(counters.begin(), counters.end(), 1), counters.end())
      << "the counter starts again at 1 after the form feed";
  // The empty line is counted too, so a point that brings the counter to 6 leaves it at 7 after
  // ApplyPageRule.
  for (int c : counters) EXPECT_NE(c % 6, 0) << "an empty line follows every multiple of 6";
  EXPECT_GE(blanks, 7 + 2);  // the two empty heading lines and those of the page rule
}

TEST_F(PrintTest, PrinterErrorSwitchesPrintingOff) {
  // Linux's /dev/full fails writes with a "no space" error, which stands in for a broken printer.
  h.platform.printer.SetTarget("/dev/full");
  Print();
  EXPECT_TRUE(state.printer_error);
  EXPECT_FALSE(state.printing);
}

// A printer that keeps the bytes, and fails from the given write on.
class RecordingPrinter final : public PrinterSink {
 public:
  explicit RecordingPrinter(int failing_write = -1) : failing_write_(failing_write) {}
  void PrintLine(std::string_view text, bool& error) override {
    PrintText(std::string(text) + "\r\n", error);
  }
  void PrintText(std::string_view text, bool& error) override {
    // With failing_write_ 3, the third write compares 2 == 3 and then 3 > 3 and succeeds; the
    // fourth matches the first test, and later ones the second. The >= 0 check keeps the default
    // -1 from failing every write.
    error = writes_++ == failing_write_ || (failing_write_ >= 0 && writes_ > failing_write_);
    if (!error) bytes += text;
  }
  std::string bytes;

 private:
  int failing_write_;
  int writes_ = 0;
};

TEST_F(PrintTest, PrintsTheSameBytesThroughAnyPrinterWithoutTheProgram) {
  // Only the settings, the factors and a printer: no platform, text kit or core.
  core::SystemDefaults defaults = core::FactorySystemDefaults();
  defaults.metric = 0;
  ui::ConversionFactors factors;
  factors.height_display = 3.2808;
  factors.distance_display = 0.62137;
  RecordingPrinter printer;
  const PrintSettings settings{defaults, factors, printer};
  PrintState alone;
  alone.printing = true;
  shared.PrintAllPoints = true;
  // A copy, so that the second run below starts from the same time.
  orbit::GroundPoint p = point;
  for (int i = 0; i < 50; ++i) {
    PrintPredictionPoint(settings, shared, alone, 60.0 / 86400.0, satellite, observer, Seen(p));
    ApplyPageRule(settings, alone);
    p.time.day = p.time.day.ToDouble() + 60.0 / 86400.0;
  }
  // The program's printer, with the same settings.
  core.defaults = defaults;
  h.ui.factors = factors;
  for (int i = 0; i < 50; ++i) {
    Print(60.0);
    point.time.day = point.time.day.ToDouble() + 60.0 / 86400.0;
  }
  h.platform.printer.Close();
  EXPECT_EQ(printer.bytes, testing::ReadFile(path_));
  EXPECT_NE(printer.bytes.find("(MI)"), std::string::npos);
  EXPECT_NE(printer.bytes.find("\f"), std::string::npos);
}

TEST_F(PrintTest, AFailingPrinterStopsTheCallAndSwitchesPrintingOff) {
  RecordingPrinter printer(3);  // the fourth write fails: a page heading line
  const PrintSettings settings{core.defaults, h.ui.factors, printer};
  // ApplyPageRule is not called, so the counter checked below is what PrintPredictionPoint alone
  // leaves.
  PrintPredictionPoint(settings, shared, state, 60.0 / 86400.0, satellite, observer, Seen(point));
  EXPECT_TRUE(state.printer_error);
  EXPECT_FALSE(state.printing);
  EXPECT_EQ(printer.bytes.find("Observation Point"), std::string::npos);  // nothing after it
  EXPECT_EQ(state.line_counter, 5);  // the date heading and the point are still counted
}

}  // namespace
}  // namespace orb::track
