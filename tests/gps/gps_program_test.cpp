// The tracks of the whole program with --gpsd: a receiver moving north from 51.5 N 0.1 W (where
// the space-station-like orbit is up at 13:10:30) while the stored observer is in Sydney (where
// it is not): with a fix the track's observer, look angles, Doppler shift and rotator are the
// receiver's; without gpsd they are the stored observer's and the screen says so. The stored
// catalogue is left as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "gps/gpsfake.h"
#include "graphics/track_maps.h"
#include "hamlib/daemons.h"
#include "platform/display/headless.h"
#include "platform/gps/gps_reader.h"
#include "support/program_run.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::Daemon;
using testing::GpsFake;
using testing::ReadFile;
using testing::ScratchDir;
using testing::SnapLines;

const std::string kToTextTrack = "\"t\" Down Enter Enter Enter Enter ";
const std::string kToGraphicsTrack = "\"t\" Enter Enter Enter Enter Enter ";
const std::string kClock = "--clock=2026-12-22T13:10:30";

void WriteSydneyCatalogue() {
  testing::WriteCatalogues({testing::LowOrbit("ISS")},
                           {testing::Site("SYDNEY", -151.2, -33.9, 0, 0, 40)});
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool WaitForFile(const std::string& name) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(platform::kAwaitSeconds);
  while (!std::filesystem::exists(name)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Runs the program headless in a thread and does `beside` while the run stands at the script's
// "snap=ready await=go" (the track has begun and its reader is connecting), then lets it go on.
int RunBeside(const std::string& script, const std::vector<std::string>& extra,
              const std::function<void()>& beside) {
  app::Program program;
  int exit_code = -1;
  std::thread run([&] { exit_code = testing::RunHeadless(program, script, extra); });
  EXPECT_TRUE(WaitForFile("ready.txt"));
  beside();
  std::ofstream("go") << "";
  run.join();
  return exit_code;
}

// Waits until a reader of its own on the same gpsd has seen the state `wanted` `count` times
// anew (two fixes: the program's reader, connected before, has had them too).
void WaitForGpsd(const std::string& port, platform::gps::GpsState wanted, int count) {
  platform::gps::GpsReader reader("127.0.0.1", port);
  reader.Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int seen_count = 0;
  std::uint64_t seen = 0;
  while (seen_count < count && std::chrono::steady_clock::now() < deadline) {
    const platform::gps::GpsFix fix = reader.Latest();
    if (fix.state == wanted && fix.generation != seen) {
      seen = fix.generation;
      ++seen_count;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(seen_count, count) << "gpsd never gave that state";
  // The program's reader retries as this one does; a second more for it to have done so.
  if (wanted == platform::gps::GpsState::kNoGpsd) std::this_thread::sleep_for(std::chrono::seconds(1));
}

int RunWithFix(const std::string& script, const std::vector<std::string>& extra,
               const std::string& gpsd_port) {
  return RunBeside(script, extra,
                   [&] { WaitForGpsd(gpsd_port, platform::gps::GpsState::kFix, 2); });
}

TEST(GpsProgram, TheTextTrackTakesTheReceiversPlaceForTheLookAnglesDopplerAndLink) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("gps_text_track");
  WriteSydneyCatalogue();
  const std::string stored = ReadFile("OBSERVER.DAT");
  GpsFake fake("moving.nmea",
               testing::NmeaLog(testing::MovingNorth(51.5, -0.1, 30, 0.01, 20.0)));
  ORB21_NEED_GPSFAKE(fake);
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  ASSERT_TRUE(rotator.Running() && radio.Running());
  ASSERT_EQ(RunWithFix(kToTextTrack + "snap=ready await=go F2 wait=1s F3 snap=last Esc Esc \"q\"",
                       {kClock, "--gpsd=" + fake.Address(), "--rotator=" + rotator.Address(),
                        "--radio=" + radio.Address()},
                       std::to_string(fake.Port())),
            0);
  const auto last = SnapLines(dir.Path(), "last");
  EXPECT_NE(last[2].find("SYDNEY (GPS FIX)"), std::string::npos) << last[2];
  // The receiver's latitude (51.50 N and on, two decimals) and longitude, not Sydney's.
  const auto place = Words(last[3]);
  ASSERT_GE(place.size(), 4u) << last[3];
  EXPECT_EQ(place[0].back(), 'N') << last[3];
  const double latitude = std::stod(place[0]);
  EXPECT_GE(latitude, 51.5) << last[3];
  EXPECT_LE(latitude, 51.8) << last[3];
  EXPECT_EQ(place[2], "0.10W") << last[3];
  // Up from the receiver's place (it is not from Sydney's): the look angles and Doppler shift
  // shown, and the rotator and radio where they say.
  const auto look = Words(last[16]);
  const auto doppler = Words(last[18]);
  ASSERT_EQ(look.size(), 3u) << last[16];
  ASSERT_EQ(doppler.size(), 2u) << last[18];
  EXPECT_EQ(rotator.StillPosition(), (std::vector<std::string>{look[0], look[1]}));
  std::string hertz;
  for (char c : doppler[1]) {
    if (c != '.') hertz += c;
  }
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{hertz.substr(hertz.find_first_not_of('0'))});
  EXPECT_EQ(ReadFile("OBSERVER.DAT"), stored) << "the stored catalogue is left as it was";
}

TEST(GpsProgram, WithoutGpsdTheStoredObserverIsUsedAndTheScreensSaySo) {
  ScratchDir dir("gps_none");
  WriteSydneyCatalogue();
  const std::string port = std::to_string(testing::FreeLoopbackPort());
  // Text track: the stored place, nothing up, and why.
  ASSERT_EQ(RunBeside(kToTextTrack + "snap=ready await=go F2 wait=1s F3 snap=last Esc Esc \"q\"",
                      {kClock, "--gpsd=127.0.0.1:" + port},
                      [&] { WaitForGpsd(port, platform::gps::GpsState::kNoGpsd, 1); }),
            0);
  const auto last = SnapLines(dir.Path(), "last");
  EXPECT_NE(last[2].find("SYDNEY (NO GPSD: STORED PLACE)"), std::string::npos) << last[2];
  EXPECT_NE(last[3].find("33.90S"), std::string::npos) << last[3];
  EXPECT_EQ(Words(last[16]).size(), 0u) << "not up from Sydney: " << last[16];
  // Without --gpsd the rows are as they always were.
  ASSERT_EQ(testing::RunHeadless(kToTextTrack + "wait=1s F3 snap=plain Esc Esc \"q\"", {kClock}), 0);
  const auto plain = SnapLines(dir.Path(), "plain");
  EXPECT_EQ(Words(plain[2]), (std::vector<std::string>{"CURRENT", "OBSERVATION", "POINT:", "SYDNEY"}));
}

TEST(GpsProgram, TheGraphicsTrackTakesTheReceiversPlaceToo) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir("gps_graphics_track");
  WriteSydneyCatalogue();
  testing::WriteTrackMaps(testing::TwoRegions());
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "ISS";
  d.default_observer = "SYDNEY";
  testing::WriteSettings(d);
  GpsFake fake("moving.nmea",
               testing::NmeaLog(testing::MovingNorth(51.5, -0.1, 30, 0.01, 20.0)));
  ORB21_NEED_GPSFAKE(fake);
  Daemon rotator("rotctld");
  ASSERT_TRUE(rotator.Running());
  ASSERT_EQ(RunWithFix(kToGraphicsTrack + "snap=ready await=go F2 F4 wait=1s F3 snap=last Esc Esc \"q\"",
                       {kClock, "--printer=table.prn", "--gpsd=" + fake.Address(),
                        "--rotator=" + rotator.Address()},
                       std::to_string(fake.Port())),
            0)
      << ReadFile("end.txt");
  // Printed points are only those of a satellite up: from the receiver's place it is.
  const auto points = testing::PrintedPointLines(ReadFile(dir.Path() / "table.prn"));
  ASSERT_FALSE(points.empty()) << "the satellite is up from the receiver's place";
  const auto position = rotator.StillPosition();
  ASSERT_EQ(position.size(), 2u);
  EXPECT_GT(std::stod(position[1]), 0.0) << "the rotator points at the satellite";
}

}  // namespace
}  // namespace orb
