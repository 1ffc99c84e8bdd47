// The tracks of the whole program with the rotator and radio link: after a headless fast track
// the dummy daemons stand where the track's last step said; a set satellite parks the rotator;
// a silent or killed daemon leaves every step as it is without a link.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "graphics/track_maps.h"
#include "hamlib/daemons.h"
#include "platform/gfx/graphics.h"
#include "support/program_run.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::Daemon;
using testing::ReadFile;
using testing::RunHeadless;
using testing::ScratchDir;
using testing::SnapLines;

// From the main menu into the text track, the set-up accepted as it stands.
const std::string kToTextTrack = "\"t\" Down Enter Enter Enter Enter ";
// Into the graphics track (one satellite, the small map).
const std::string kToGraphicsTrack = "\"t\" Enter Enter Enter Enter Enter ";
// F3 pauses after the step shown, so ESC ends the track with no step after it.
const std::string kPauseAndLeave = "F3 snap=last Esc Esc \"q\"";
// The space-station-like orbit rises over HOME at 13:05 and sets at 13:13:40 in the east.
const std::string kInTheEasternSky = "--clock=2026-12-22T13:10:30";

void WriteHomeCatalogue() {
  testing::WriteCatalogues({testing::LowOrbit("ISS")}, {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// "145.801114" MHz as rigctld reports it in Hz.
std::string Hertz(const std::string& mhz) {
  std::string digits;
  for (char c : mhz) {
    if (c != '.') digits += c;
  }
  return digits.substr(digits.find_first_not_of('0'));
}

struct PrintedPoint {
  std::string time, elevation, azimuth, frequency;
};

// The point lines of a printed table (bold on and off are ESC E and ESC F).
std::vector<PrintedPoint> PrintedPoints(const std::string& table) {
  static const std::regex kLine(
      R"((\d\d:\d\d:\d\d)\x1bE +(-?[\d.]+) +(-?[\d.]+) +\d+\x1bF.*\x1bE +([\d.]+)\x1bF)");
  std::vector<PrintedPoint> points;
  std::istringstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, kLine)) points.push_back({m[1], m[2], m[3], m[4]});
  }
  return points;
}

TEST(LinkOptions, TheCommandLineWinsOverTheEnvironment) {
  const std::map<std::string, std::string> environment = {
      {"ORB21_ROTATOR", "rotor.lan:4533"},
      {"ORB21_RADIO", "radio.lan:4532"},
      {"ORB21_ROTATOR_PARK", "none"},
      {"ORB21_RADIO_MIN_CHANGE", "25"}};
  auto getenv = [&](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
  app::Options options;
  std::string error;
  ASSERT_TRUE(app::ApplyLinkEnvironment(getenv, options, error)) << error;
  ASSERT_TRUE(app::ParseOptions({"--rotator=127.0.0.1:4600", "--radio-interval=0.5", "A", "B"},
                                options, error))
      << error;
  EXPECT_EQ(options.link.rotator.Text(), "127.0.0.1:4600");
  EXPECT_EQ(options.link.radio.Text(), "radio.lan:4532");
  EXPECT_FALSE(options.link.park);
  EXPECT_EQ(options.link.radio_min_change_hz, 25.0);
  EXPECT_EQ(options.link.radio_interval_s, 0.5);
  EXPECT_EQ(options.arguments, (std::vector<std::string>{"A", "B"}));

  app::Options none;
  ASSERT_TRUE(app::ParseOptions({}, none, error));
  EXPECT_FALSE(none.link.Any()) << "off unless asked for";
}

TEST(LinkOptions, BadValuesAreRefusedWithTheirSource) {
  app::Options options;
  std::string error;
  EXPECT_FALSE(app::ParseOptions({"--radio=4532"}, options, error));
  EXPECT_NE(error.find("--radio"), std::string::npos) << error;
  EXPECT_FALSE(app::ParseOptions({"--rotator-min-change=-2"}, options, error));
  EXPECT_NE(error.find("-2"), std::string::npos) << error;
  auto bad = [](const char* name) -> const char* {
    return std::string_view(name) == "ORB21_ROTATOR_PARK" ? "north" : nullptr;
  };
  EXPECT_FALSE(app::ApplyLinkEnvironment(bad, options, error));
  EXPECT_NE(error.find("ORB21_ROTATOR_PARK"), std::string::npos) << error;
}

TEST(LinkStatusPlace, TheLongestBriefStatusFitsRightOfThePausingLabel) {
  // The graphics track writes it from x 372 up to the time bar's right edge at 468.
  platform::Canvas canvas;
  platform::gfx::Graphics graphics{
      canvas, platform::gfx::GraphicsHost{[](platform::ScreenMode) {},
                                          [](std::string_view) {}}};
  graphics.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
  graphics.SetTextStyle(platform::gfx::Font::kSmall, platform::gfx::Direction::kHorizontal, 4);
  for (const char* text : {"ROT RETRY  RIG RETRY", "ROT E-11  RIG E-11", "ROT WAIT  RIG WAIT"}) {
    EXPECT_LE(graphics.TextWidth(text), 94) << text;
  }
}

TEST(LinkProgram, TheDaemonsStandWhereTheTextTracksLastStepShowed) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_text_track");
  WriteHomeCatalogue();
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  ASSERT_TRUE(rotator.Running() && radio.Running());
  ASSERT_EQ(RunHeadless(kToTextTrack + "F2 wait=1s " + kPauseAndLeave,
                        {kInTheEasternSky, "--rotator=" + rotator.Address(),
                         "--radio=" + radio.Address()}),
            0);
  const auto last = SnapLines(dir.Path(), "last");
  // Text rows 16 and 18 of the track window: azimuth, elevation, range; range rate, frequency.
  const auto look = Words(last[16]);
  const auto doppler = Words(last[18]);
  ASSERT_EQ(look.size(), 3u) << last[16];
  ASSERT_EQ(doppler.size(), 2u) << last[18];
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{Hertz(doppler[1])});
  EXPECT_EQ(rotator.SettledPosition(), (std::vector<std::string>{look[0], look[1]}));
  EXPECT_NE(last[13].find("ROTATOR: "), std::string::npos) << "the status row: " << last[13];
  EXPECT_NE(last[13].find("RADIO: "), std::string::npos) << last[13];
}

TEST(LinkProgram, TheDaemonsStandWhereTheGraphicsTracksLastStepWasPrinted) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_graphics_track");
  WriteHomeCatalogue();
  testing::WriteTrackMaps(testing::TwoRegions());
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "ISS";
  d.default_observer = "HOME";
  testing::WriteSettings(d);
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  ASSERT_TRUE(rotator.Running() && radio.Running());
  ASSERT_EQ(RunHeadless(kToGraphicsTrack + "F2 F4 wait=1s " + kPauseAndLeave,
                        {kInTheEasternSky, "--printer=table.prn", "--rotator=" + rotator.Address(),
                         "--radio=" + radio.Address()}),
            0)
      << ReadFile("end.txt");
  const auto points = PrintedPoints(ReadFile(dir.Path() / "table.prn"));
  ASSERT_GE(points.size(), 50u);
  const PrintedPoint& end = points.back();
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{Hertz(end.frequency)});
  const auto position = rotator.SettledPosition();
  ASSERT_EQ(position.size(), 2u);
  // The table prints one decimal, the rotator was sent two.
  EXPECT_NEAR(std::stod(position[0]), std::stod(end.azimuth), 0.051) << end.time;
  EXPECT_NEAR(std::stod(position[1]), std::stod(end.elevation), 0.051) << end.time;
}

TEST(LinkProgram, TheRotatorParksWhenTheSatelliteSets) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_park");
  WriteHomeCatalogue();
  Daemon rotator("rotctld");
  ASSERT_TRUE(rotator.Running());
  // From 13:13:00 the pass ends within a minute; 200 one-second steps go well past it.
  ASSERT_EQ(RunHeadless(kToTextTrack + "F2 wait=2s " + kPauseAndLeave,
                        {"--clock=2026-12-22T13:13:00", "--rotator=" + rotator.Address(),
                         "--rotator-park=45,10"}),
            0);
  EXPECT_EQ(Words(SnapLines(dir.Path(), "last")[16]).size(), 0u) << "the satellite has set";
  EXPECT_EQ(rotator.SettledPosition(), (std::vector<std::string>{"45.00", "10.00"}));
}

TEST(LinkProgram, WithoutTheOptionsTheTrackScreenIsAsBefore) {
  ScratchDir dir("link_off");
  WriteHomeCatalogue();
  ASSERT_EQ(RunHeadless(kToTextTrack + "wait=2s " + kPauseAndLeave, {kInTheEasternSky}), 0);
  EXPECT_EQ(SnapLines(dir.Path(), "last")[13], std::string(80, ' ')) << "no status row";
}

// The transmitters of AO-07's mode B linear transponder (inverting) and a narrow FM repeater, as
// orbtool import-transmitters keeps them beside the catalogue.
const std::string kLinearTransponder =
    "\tUSB\t145925000\t145975000\t432125000\t432175000\t1\tMode B linear transponder\n";
const std::string kFmRepeater = "\tFMN\t145800000\t-\t145990000\t-\t0\tFM voice\n";
std::string TransmitterLine(int catalogue_number, const std::string& rest) {
  return std::to_string(catalogue_number) + "\t*\t1\tactive" + rest;
}

// The uplink a radio tuned to downlink_hz for base frequency base_hz sends for uplink_hz in the
// satellite: the same range rate corrects both, the other way.
double CorrectedUplinkHz(double uplink_hz, double base_hz, double downlink_hz) {
  return uplink_hz + uplink_hz * (base_hz - downlink_hz) / base_hz;
}

TEST(LinkProgram, AnInvertingTransponderTunesTheSecondRadioToTheCorrectedUplink) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_uplink_text_track");
  testing::WriteCatalogues({testing::LowOrbit("AO-07", 145.95)},
                           {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
  std::ofstream("OBJECTS.TRX") << "# ORB21 transmitters 1\n"
                               << TransmitterLine(25544, kLinearTransponder);
  Daemon radio("rigctld");
  Daemon uplink("rigctld");
  ASSERT_TRUE(radio.Running() && uplink.Running());
  ASSERT_EQ(RunHeadless(kToTextTrack + "F2 wait=1s " + kPauseAndLeave,
                        {kInTheEasternSky, "--radio=" + radio.Address(),
                         "--radio-uplink=" + uplink.Address()}),
            0);
  const auto doppler = Words(SnapLines(dir.Path(), "last")[18]);
  ASSERT_EQ(doppler.size(), 2u);
  const auto read = radio.Ask("f\nm\n", 3);
  ASSERT_EQ(read.size(), 3u);
  const std::vector<std::string> downlink = {read[0]};
  ASSERT_EQ(downlink, std::vector<std::string>{Hertz(doppler[1])});
  EXPECT_EQ((std::vector<std::string>{read[1], read[2]}), (std::vector<std::string>{"USB", "2400"}));
  // Tuned to the middle of the downlink band, 145.950 MHz: the inverted uplink is the middle
  // of its band, 432.150 MHz, sent with the downlink's correction turned round.
  const auto sent = uplink.Ask("f\nm\n", 3);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{sent[1], sent[2]}), (std::vector<std::string>{"LSB", "2400"}))
      << "the uplink of an inverting transponder takes the other sideband";
  const double expected = CorrectedUplinkHz(432150000.0, 145950000.0, std::stod(downlink[0]));
  EXPECT_NEAR(std::stod(sent[0]), expected, 3.0) << "the downlink read back: " << downlink[0];
  EXPECT_GT(std::fabs(std::stod(sent[0]) - 432150000.0), 1000.0) << "Doppler-corrected";
}

TEST(LinkProgram, AChangeOfSatelliteSetsTheRadiosModeAndTheSplitUplink) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_mode_graphics_track");
  core::ObjectRecord ao7 = testing::LowOrbit("AO-07", 145.95);
  ao7.catalogue_number = 7530;
  testing::WriteCatalogues({testing::LowOrbit("ISS", 145.8), ao7},
                           {testing::Site("HOME", 0.1, 51.5, 0, 0, 20)});
  std::ofstream("OBJECTS.TRX") << "# ORB21 transmitters 1\n"
                               << TransmitterLine(25544, kFmRepeater)
                               << TransmitterLine(7530, kLinearTransponder);
  testing::WriteTrackMaps(testing::TwoRegions());
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "ISS";
  d.default_satellites[1] = "AO-07";
  d.default_observer = "HOME";
  testing::WriteSettings(d);
  // The ISS is selected first; PgDn selects AO-07 while both are up. The dummy radio starts in
  // FM 15000, so each mode read back was sent.
  const struct {
    const char* keys;
    std::vector<std::string> mode, uplink_mode;
    double base_hz, uplink_hz;
  } runs[] = {
      {"", {"FMN", "12500"}, {"FMN", "12500"}, 145800000.0, 145990000.0},
      {"PgDn wait=1s ", {"USB", "2400"}, {"LSB", "2400"}, 145950000.0, 432150000.0},
  };
  // One daemon for each run, all started first: a port freed by one killed just before could
  // be taken again while the killed daemon still holds it.
  std::vector<std::unique_ptr<Daemon>> radios;
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    radios.push_back(std::make_unique<Daemon>("rigctld"));
    ASSERT_TRUE(radios.back()->Running());
  }
  for (std::size_t i = 0; i < std::size(runs); ++i) {
    const auto& run = runs[i];
    const Daemon& radio = *radios[i];
    ASSERT_EQ(RunHeadless(kToGraphicsTrack + "F2 wait=1s " + run.keys + kPauseAndLeave,
                          {kInTheEasternSky, "--radio=" + radio.Address(),
                           "--radio-uplink-vfo=B"}),
              0)
        << ReadFile("end.txt");
    // Mode and passband, split and its VFO, downlink, uplink, the uplink's mode and passband:
    // asked on one connection.
    const auto read = radio.Ask("m\ns\nf\ni\nx\n", 8);
    ASSERT_EQ(read.size(), 8u) << run.keys;
    EXPECT_EQ((std::vector<std::string>{read[6], read[7]}), run.uplink_mode) << run.keys;
    EXPECT_EQ((std::vector<std::string>{read[0], read[1]}), run.mode)
        << run.keys << "\n" << ReadFile("ORB21.LOG");
    EXPECT_EQ((std::vector<std::string>{read[2], read[3]}), (std::vector<std::string>{"1", "VFOB"}));
    const double downlink_hz = std::stod(read[4]);
    EXPECT_NEAR(downlink_hz, run.base_hz, 5000.0) << "the selected one's downlink";
    EXPECT_NEAR(std::stod(read[5]), CorrectedUplinkHz(run.uplink_hz, run.base_hz, downlink_hz),
                3.0)
        << run.keys;
  }
}

// The printed table of a fast track (every step's time and values) through a printer command,
// and the wall time of the run.
struct TrackRun {
  int exit_code = -1;
  std::string table;
  double wall_s = 0.0;
};

TrackRun PrintedFastTrack(const std::string& printer_command, std::vector<std::string> options) {
  TrackRun run;
  options.push_back(kInTheEasternSky);
  options.push_back("--printer=|" + printer_command + " cat > table.prn");
  const auto start = std::chrono::steady_clock::now();
  run.exit_code = RunHeadless(kToTextTrack + "F2 F4 wait=3s " + kPauseAndLeave, options);
  run.wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.table = ReadFile("table.prn");
  return run;
}

TEST(LinkProgram, SilentAndKilledDaemonsLeaveEveryStepAsItIs) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("link_silent_killed");
  WriteHomeCatalogue();
  const TrackRun alone = PrintedFastTrack("", {});
  ASSERT_EQ(alone.exit_code, 0);
  ASSERT_GE(PrintedPoints(alone.table).size(), 250u);

  testing::SilentListener silent;
  Daemon radio("rigctld");
  ASSERT_TRUE(radio.Running());
  // The printer starts with the first printed step and kills the radio's daemon then, while
  // the track runs on.
  const TrackRun linked =
      PrintedFastTrack("kill -9 " + std::to_string(radio.Pid()) + ";",
                       {"--rotator=" + silent.Address(), "--radio=" + radio.Address(),
                        "--rotator-interval=0", "--radio-interval=0", "--rotator-min-change=0",
                        "--radio-min-change=0"});
  ASSERT_EQ(linked.exit_code, 0);
  EXPECT_EQ(linked.table, alone.table) << "every step at the same simulated time, same values";
  EXPECT_LT(linked.wall_s, alone.wall_s + 5.0) << "the link waited at most its bounded close";
  EXPECT_TRUE(radio.Ask("f\n", 1).empty()) << "the radio's daemon was gone";
}

}  // namespace
}  // namespace orb
