// The next passes lists of the whole program (P in the text track, its set-up and the graphics
// track) against the real `orbtool passes` for the same satellite, observer, model and start;
// the windows restore what they cover; the countdown shows only once asked for; the notices
// about old elements and a missing SGP4 set, and the log line of the latter.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "graphics/pass_popup.h"
#include "graphics/text_fields.h"
#include "graphics/track_maps.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/graphics.h"
#include "support/program_run.h"
#include "track/pass_list.h"
#include "track/sgp4_track_fixture.h"
#include "track/track.h"
#include "ui/colors.h"
#include "ui/format.h"
#include "ui/text_utils.h"

namespace orb {
namespace {

using testing::Orbtool;
using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::SnapLines;

// From the main menu through the text track's set-up (satellite, observer, print-all answer).
const std::string kToTextTrack = "\"t\" Down Enter Enter Enter Enter ";
// Into the graphics track with the set-up's defaults (one satellite, the small map).
const std::string kToGraphicsTrack = "\"t\" Enter Enter Enter Enter Enter ";
// The track runs three real-time seconds from the clock (12:00:00 UTC) and lists at 12:00:03.
const std::string kStart = "2026-12-22T12:00:03";

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// What a row of the list shows, range aside (orbtool has none): the words of the rise date and
// time, the azimuths, the highest elevation and its time, the set time and whether the pass is
// visible to the eye.
struct ExpectedRow {
  std::vector<std::string> words;  // "Dec" "23" "03:02:35" "168.9" "9.0" "03:04:59" ...
  std::string aos_iso;
};

// "2026-12-23T03:02:35" as the list shows it: "Dec", "23", "03:02:35".
std::vector<std::string> DateWords(const std::string& iso) {
  const int month = std::stoi(iso.substr(5, 2));
  return {ui::MonthName(month), std::to_string(std::stoi(iso.substr(8, 2))), iso.substr(11, 8)};
}

// Runs ORB21 headless; a run that did not end shows its last screen.
void RunToEnd(const std::string& script, const std::vector<std::string>& options = {}) {
  const int exit_code = RunHeadless(script, options);
  ASSERT_EQ(exit_code, 0) << ReadFile("end.txt");
}

std::string RunOrbtool(const std::string& arguments) {
  const std::string command = "'" + Orbtool() + "' passes --objects OBJECTS.DAT --observers "
                              "OBSERVER.DAT --sat 25544 --observer HOME " + arguments +
                              " > passes.txt 2> passes.err";
  EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadFile("passes.err");
  return ReadFile("passes.txt");
}

// The passes orbtool finds (its text table), with VIS from its --visible list.
std::vector<ExpectedRow> OrbtoolRows(const std::string& arguments) {
  auto table = [](const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.size() < 12 || line.rfind("ISS (ZARYA", 0) != 0) continue;
      rows.push_back(Words(line.substr(12)));
    }
    return rows;
  };
  std::set<std::string> visible;
  for (const auto& row : table(RunOrbtool(arguments + " --visible"))) visible.insert(row[0]);
  std::vector<ExpectedRow> rows;
  for (const auto& w : table(RunOrbtool(arguments))) {
    // AOS AZ TCA EL AZ LOS AZ DURATION ...
    ExpectedRow row;
    row.aos_iso = w[0];
    row.words = DateWords(w[0]);
    row.words.push_back(w[1]);
    row.words.push_back(w[3]);
    row.words.push_back(DateWords(w[2])[2]);
    row.words.push_back(DateWords(w[5])[2]);
    row.words.push_back(w[6]);
    row.words.push_back(visible.count(w[0]) ? "YES" : "NO");
    rows.push_back(row);
  }
  return rows;
}

// The rows of the text window (screen rows 11-18 inside its frame), range left out.
std::vector<std::vector<std::string>> WindowRows(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> rows;
  for (int r = 10; r < 18; ++r) {
    const std::string& line = lines[static_cast<std::size_t>(r)];
    const std::size_t left = line.find("\xE2\x95\x91");  // the frame's side
    const std::size_t right = line.rfind("\xE2\x95\x91");
    if (left == std::string::npos || right == left) {
      rows.push_back({"(no frame) " + line});
      continue;
    }
    std::vector<std::string> words = Words(line.substr(left + 3, right - left - 3));
    if (words.size() == 10) words.erase(words.begin() + 8);  // the range
    rows.push_back(words);
  }
  return rows;
}

// The ISS set of the SGP4 track tests, imported with its side file; HOME at 51.5 N with a
// minimum elevation of 5 degrees; the settings with the track's time scale and measures.
void WriteFiles(bool utc, double zone_h, bool metric) {
  std::ofstream("fresh.tle") << testing::kFreshSet;
  const std::string import =
      "'" + Orbtool() + "' import-tle fresh.tle --objects OBJECTS.DAT > import.txt";
  ASSERT_EQ(std::system(import.c_str()), 0) << import;
  std::string error;
  ASSERT_TRUE(core::SaveObserverTable(
      "OBSERVER.DAT", {testing::Site("HOME", 0.1, 51.5, zone_h, 5, 20)}, error))
      << error;
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.utc = utc ? 1 : 0;
  d.metric = metric ? 1 : 0;
  d.default_satellites[0] = "ISS (ZARYA";
  d.default_observer = "HOME";
  testing::WriteSettings(d);
}

struct ListCase {
  const char* name;
  const char* model;  // --model=
  bool utc;
  double zone_h;
  bool metric;
};

const ListCase kListCases[] = {
    {"SecularUtcMetric", "secular", true, 0, true},
    {"Sgp4UtcMiles", "sgp4", true, 0, false},
    {"Sgp4LocalTime", "sgp4", false, 2, true},
    {"SecularLocalTime", "secular", false, -5, true},
};

class TextPassList : public ::testing::TestWithParam<ListCase> {};

TEST_P(TextPassList, RowsAreOrbtoolsPassesPageByPage) {
  const ListCase& c = GetParam();
  ScratchDir dir(std::string("pass_list_text_") + c.name);
  WriteFiles(c.utc, c.zone_h, c.metric);
  RunToEnd(kToTextTrack + "wait=3s snap=before \"p\" snap=page1 PgDn snap=page2 "
                                       "Esc wait=1s Esc Esc \"q\"",
                        {std::string("--model=") + c.model});
  // The list starts at the track time on show (the clock's seconds run on in local time too).
  const std::vector<std::string> before = SnapLines(dir.Path(), "before");
  const std::string shown_time = testing::Cells(before[7], 40, 8);
  ASSERT_TRUE(std::regex_match(shown_time, std::regex(R"(\d\d:\d\d:\d\d)"))) << shown_time;
  const std::string start = kStart.substr(0, 11) + shown_time;
  const std::vector<ExpectedRow> expected =
      OrbtoolRows(std::string("--model=") + c.model + " --start " + start + " --days 4" +
                  (c.utc ? "" : " --local"));
  ASSERT_GE(expected.size(), 16u);

  const std::vector<std::string> page1 = SnapLines(dir.Path(), "page1");
  EXPECT_TRUE(testing::Shows(page1, std::string("ISS (ZARYA OVER HOME ") +
                                        (c.utc ? "(UTC)" : "(LOCAL)")));
  EXPECT_TRUE(testing::Shows(page1, c.metric ? "    KM  VIS" : "    MI  VIS"));
  std::vector<std::vector<std::string>> shown = WindowRows(page1);
  for (const auto& row : WindowRows(SnapLines(dir.Path(), "page2"))) shown.push_back(row);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(shown[i], expected[i].words) << "row " << i + 1 << ", AOS " << expected[i].aos_iso;
  }
  EXPECT_TRUE(testing::Shows(SnapLines(dir.Path(), "page2"), "PAGE 2"));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextPassList, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextPassList, TheSetupListsTheHighlightedSatelliteFromTheClock) {
  ScratchDir dir("pass_list_setup");
  WriteFiles(true, 0, true);
  // P on the satellite choice (the default observer), and on the observer choice.
  RunToEnd("\"t\" Down Enter snap=setup \"P\" snap=list Esc snap=back Enter \"p\" "
                        "snap=observer Esc Esc Esc \"q\"");
  const std::vector<ExpectedRow> expected =
      OrbtoolRows("--start 2026-12-22T12:00:00 --days 3");
  ASSERT_GE(expected.size(), 8u);
  for (const char* snap : {"list", "observer"}) {
    const auto rows = WindowRows(SnapLines(dir.Path(), snap));
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(rows[i], expected[i].words) << snap << i;
  }
  EXPECT_EQ(ReadFile(dir.Path() / "setup.txt"), ReadFile(dir.Path() / "back.txt"))
      << "closing the list puts back the set-up as it was";
  EXPECT_EQ(ReadFile(dir.Path() / "setup.attr"), ReadFile(dir.Path() / "back.attr"));
}

TEST(TextPassList, TheTrackPausedBehindTheListIsPutBackWhole) {
  ScratchDir dir("pass_list_restore");
  WriteFiles(true, 0, true);
  RunToEnd(kToTextTrack + "wait=2s F3 snap=before \"p\" snap=list PgDn Esc "
                                       "snap=after F3 wait=1s snap=on Esc Esc \"q\"",
                        {});
  EXPECT_NE(ReadFile(dir.Path() / "before.txt"), ReadFile(dir.Path() / "list.txt"));
  EXPECT_EQ(ReadFile(dir.Path() / "before.txt"), ReadFile(dir.Path() / "after.txt"));
  EXPECT_EQ(ReadFile(dir.Path() / "before.attr"), ReadFile(dir.Path() / "after.attr"));
  // ESC closed the list only: the track went on.
  EXPECT_TRUE(testing::Shows(SnapLines(dir.Path(), "on"), "CURRENT TRACKING DATA FOR"));
}

// Seconds from 2026-12-01 of a time "2026-12-DDTHH:MM:SS" (the tests' times all lie in December).
long long DecemberSeconds(const std::string& iso) {
  return std::stoll(iso.substr(8, 2)) * 86400 + std::stoll(iso.substr(11, 2)) * 3600 +
         std::stoll(iso.substr(14, 2)) * 60 + std::stoll(iso.substr(17, 2));
}

// The graphics pop-up: its picture is the one drawn from orbtool's rows over the screen that
// was there, and closing it gives that screen back byte for byte.
class GraphicsPassList : public ::testing::TestWithParam<ListCase> {};

TEST_P(GraphicsPassList, PictureShowsOrbtoolsRowsAndIsPutBack) {
  const ListCase& c = GetParam();
  ScratchDir dir(std::string("pass_list_graphics_") + c.name);
  WriteFiles(c.utc, c.zone_h, c.metric);
  testing::WriteTrackMaps(testing::TwoRegions());
  // Paused after three real-time seconds, so nothing behind the pop-up moves.
  RunToEnd(kToGraphicsTrack + "wait=3s F3 snap=before \"p\" snap=popup Esc "
                                           "snap=after Esc Esc \"q\"",
                        {std::string("--model=") + c.model});
  const std::vector<ExpectedRow> expected = OrbtoolRows(
      std::string("--model=") + c.model + " --start " + kStart + " --days 3");
  ASSERT_GE(expected.size(), 8u);

  // The ranges (which orbtool does not give) from the same search in the program's library.
  core::ObjectTable objects;
  core::ObserverTable observers;
  std::string error;
  ASSERT_TRUE(core::LoadObjectTable("OBJECTS.DAT", objects, error)) << error;
  ASSERT_TRUE(core::LoadObserverTable("OBSERVER.DAT", observers, error)) << error;
  track::TrackShared shared;
  shared.Model = std::string(c.model) == "sgp4" ? observation::OrbitModel::kSgp4
                                                : observation::OrbitModel::kSecular;
  track::LoadElementSets("OBJECTS.DAT", shared);
  const orbit::WorkingSatellite satellite = track::WorkingCopy(objects[0]);
  const observation::SatelliteModel model =
      observation::ChooseModel(shared.Model, shared.ElementSets, satellite);
  ASSERT_EQ(model.sgp4, shared.Model == observation::OrbitModel::kSgp4);
  const double start_day = orbit::PassDay(orbit::TimeRecord{2026, 356.5 + 3.0 / 86400.0});
  track::PassList list(satellite, track::WorkingCopy(observers[0]), model, start_day);
  list.Ensure(8);
  ASSERT_GE(list.Rows().size(), 8u);

  graphics::PassPopupPage page;
  page.title = "NEXT PASSES OF ISS (ZARYA (UTC)";
  page.first_row =
      "NEXT AOS IN " +
      track::DurationText(static_cast<double>(DecemberSeconds(expected[0].aos_iso) -
                                              DecemberSeconds(kStart)) /
                          86400.0) +
      " OVER HOME";
  page.metric = c.metric;
  const double distance = c.metric ? 1.0 : ui::kMilesPerKilometre;
  for (std::size_t i = 0; i < 8; ++i) {
    const std::vector<std::string>& w = expected[i].words;
    page.rows.push_back({w[0] + " " + ui::Width(std::stoi(w[1]), 2), w[2], ui::PadLeft(w[3], 5),
                         ui::PadLeft(w[4], 4), w[5], w[6], ui::PadLeft(w[7], 5),
                         track::PassRowFields(list.Rows()[i], 0.0, distance).range, w[8]});
  }
  page.paging = "PAGE 1   PGDN   F1 HELP";
  page.closing = "ENTER: COUNTDOWN ON   PRESS ESC TO EXIT";

  platform::Canvas drawn;
  platform::gfx::Graphics g(drawn, {[](platform::ScreenMode) {}, [](std::string_view) {}});
  g.InitGraph(0, 0, "");
  platform::Canvas before;
  ASSERT_TRUE(testing::ReadSnapPicture(dir.Path(), "before", before));
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) drawn.SetPixel(x, y, before.Pixel(x, y));
  }
  graphics::DrawPassPopup(g, ui::ColorSet{}, page);
  platform::Canvas popup;
  ASSERT_TRUE(testing::ReadSnapPicture(dir.Path(), "popup", popup));
  int differing = 0;
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) differing += popup.Pixel(x, y) != drawn.Pixel(x, y);
  }
  EXPECT_EQ(differing, 0) << "pixels of the pop-up that orbtool's rows do not give";
  EXPECT_EQ(ReadFile(dir.Path() / "before.png"), ReadFile(dir.Path() / "after.png"))
      << "closing the pop-up puts back what it covered";
}

const ListCase kGraphicsCases[] = {
    {"SecularMetric", "secular", true, 0, true},
    {"Sgp4Miles", "sgp4", true, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, GraphicsPassList, ::testing::ValuesIn(kGraphicsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The pixels of a snapshot in a rectangle (corners included), row by row.
std::vector<std::uint8_t> Region(const platform::Canvas& canvas, int x1, int y1, int x2, int y2) {
  std::vector<std::uint8_t> pixels;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) pixels.push_back(canvas.Pixel(x, y));
  }
  return pixels;
}

platform::Canvas Snap(const ScratchDir& dir, const std::string& name) {
  platform::Canvas canvas;
  EXPECT_TRUE(testing::ReadSnapPicture(dir.Path(), name, canvas)) << name;
  return canvas;
}

TEST(GraphicsPassList, TheCountdownShowsOnlyOnceAskedForAndGoesAgain) {
  ScratchDir dir("pass_list_countdown");
  WriteFiles(true, 0, true);
  testing::WriteTrackMaps(testing::TwoRegions());
  // Enter in the pop-up (at 12:00:03) switches the countdown on at once; it goes on with the
  // steps; Enter in the pop-up again switches it off.
  RunToEnd(kToGraphicsTrack + "wait=3s snap=plain \"p\" Enter snap=on wait=2s snap=later "
                              "\"P\" Enter wait=1s snap=off Esc Esc \"q\"");
  // The heading strip of the time bar, where the countdown goes.
  auto strip = [&](const char* snap) { return Region(Snap(dir, snap), 7, 312, 501, 320); };
  EXPECT_NE(strip("plain"), strip("on"));
  EXPECT_NE(strip("on"), strip("later")) << "the countdown runs with the track";
  EXPECT_EQ(strip("plain"), strip("off")) << "switched off, the strip is as it was";

  const std::vector<ExpectedRow> expected = OrbtoolRows("--start " + kStart + " --days 2");
  ASSERT_FALSE(expected.empty());
  const std::string text =
      "AOS " + track::DurationText(static_cast<double>(DecemberSeconds(expected[0].aos_iso) -
                                                       DecemberSeconds(kStart)) /
                                   86400.0);
  platform::Canvas drawn;
  platform::gfx::Graphics g(drawn, {[](platform::ScreenMode) {}, [](std::string_view) {}});
  g.InitGraph(0, 0, "");
  const platform::Canvas plain = Snap(dir, "plain");
  for (int y = 0; y < platform::Canvas::kHeight; ++y) {
    for (int x = 0; x < platform::Canvas::kWidth; ++x) drawn.SetPixel(x, y, plain.Pixel(x, y));
  }
  const ui::ColorSet colors;
  graphics::TextFields fields(g);
  fields.Draw(graphics::kCountdownFieldId, graphics::CountdownPlace(colors), text,
              colors.title_fg, colors.title_bg);
  EXPECT_EQ(strip("on"), Region(drawn, 7, 312, 501, 320)) << "the strip shows " << text;
}

// A low orbit whose epoch lies the given days before the test clock (2026-12-22 12:00 UTC).
core::ObjectRecord AgedOrbit(double days_before) {
  core::ObjectRecord record = testing::LowOrbit("ISS");
  double day = 356.5 - days_before;
  record.epoch_year = 2026;
  if (day >= 366.0) {
    day -= 365.0;
    record.epoch_year = 2027;
  }
  record.epoch_day = day;
  return record;
}

struct AgeCase {
  const char* name;
  double days_before;
  const char* notice;  // "" for none
};

const AgeCase kAgeCases[] = {
    {"FifteenDaysOld", 15.0, "ELEMENTS 15 DAYS OLD"},
    {"ThirteenDaysOld", 13.0, ""},
    {"FifteenDaysAhead", -15.0, "ELEMENTS 15 DAYS AHEAD"},
};

class ElementNotice : public ::testing::TestWithParam<AgeCase> {};

TEST_P(ElementNotice, SetupsAndTheTextTrackSaySoBeyondFourteenDays) {
  const AgeCase& c = GetParam();
  ScratchDir dir(std::string("element_notice_") + c.name);
  testing::WriteCatalogues({AgedOrbit(c.days_before)},
                           {testing::Site("HOME", 0.1, 51.5, 0, 5, 20)});
  testing::WriteTrackMaps(testing::TwoRegions());
  RunToEnd("\"t\" Down Enter snap=setup Enter Enter Enter wait=2s snap=track Esc "
           "Up Enter Enter Enter Enter snap=slots Esc Esc \"q\"");
  const std::string notice = c.notice;
  // The set-up window's last row (columns 40-75) and the text track's row beside the
  // revolution number (window row 9 from column 30: screen row 10 from column 33).
  auto foot = [&](const char* snap) { return Words(SnapLines(dir.Path(), snap)[23].substr(39)); };
  EXPECT_EQ(foot("setup"), Words(notice)) << "text set-up";
  EXPECT_EQ(foot("slots"), Words(notice)) << "graphics set-up";
  EXPECT_EQ(Words(testing::Cells(SnapLines(dir.Path(), "track")[9], 33, 46)), Words(notice))
      << "text track";
}

INSTANTIATE_TEST_SUITE_P(Cases, ElementNotice, ::testing::ValuesIn(kAgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ModelCase {
  const char* name;
  bool side_file;     // the fresh set imported with its side file, else the catalogue alone
  const char* model;  // --model=
  bool notice;
};

const ModelCase kModelCases[] = {
    {"Sgp4WithoutItsSet", false, "sgp4", true},
    {"Sgp4WithItsSet", true, "sgp4", false},
    {"SecularWithoutASet", false, "secular", false},
};

class MissingSgp4Set : public ::testing::TestWithParam<ModelCase> {};

TEST_P(MissingSgp4Set, IsShownWhereTheAgeNoticeGoesAndLoggedOnce) {
  const ModelCase& c = GetParam();
  ScratchDir dir(std::string("missing_sgp4_") + c.name);
  if (c.side_file) {
    WriteFiles(true, 0, true);
  } else {
    core::ObjectRecord record = testing::LowOrbit("ISS (ZARYA");
    record.epoch_day = 356.25;  // six hours old: no age notice
    testing::WriteCatalogues({record}, {testing::Site("HOME", 0.1, 51.5, 0, 5, 20)});
  }
  testing::WriteTrackMaps(testing::TwoRegions());
  // The text track twice and the graphics track once: one line in the log all the same.
  RunToEnd("\"t\" Down Enter snap=setup Enter Enter Enter wait=2s snap=track Esc "
           "Enter Enter Enter Enter wait=1s Esc "
           "Up Enter Enter Enter Enter snap=slots Enter wait=1s Esc Esc \"q\"",
           {std::string("--model=") + c.model});
  const std::vector<std::string> expected =
      c.notice ? Words("SECULAR: NO SGP4 SET") : std::vector<std::string>{};
  auto foot = [&](const char* snap) { return Words(SnapLines(dir.Path(), snap)[23].substr(39)); };
  EXPECT_EQ(foot("setup"), expected) << "text set-up";
  EXPECT_EQ(foot("slots"), expected) << "graphics set-up";
  EXPECT_EQ(Words(testing::Cells(SnapLines(dir.Path(), "track")[9], 33, 46)), expected)
      << "text track";
  const std::string log = ReadFile("ORB21.LOG");
  std::size_t lines = 0;
  for (std::size_t at = log.find("SECULAR: NO SGP4 SET"); at != std::string::npos;
       at = log.find("SECULAR: NO SGP4 SET", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, c.notice ? 1u : 0u) << log;
  if (c.notice) {
    EXPECT_NE(log.find(" model: SECULAR: NO SGP4 SET: \"ISS (ZARYA\" (catalogue number 25544)"),
              std::string::npos)
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingSgp4Set, ::testing::ValuesIn(kModelCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orb
