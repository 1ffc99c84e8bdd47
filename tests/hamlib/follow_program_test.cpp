// The link following what is up in the graphics track of the whole program, against the dummy
// rotctld: two satellites on one orbit, the second about thirteen minutes behind, rise one
// after the other over HOME; the rotator stands on the first one's sky track while it is up and
// on the second's once it has set, whatever slot is selected.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "graphics/track_maps.h"
#include "hamlib/daemons.h"
#include "platform/display/headless.h"
#include "hamlib/track_link.h"
#include "observation/observation.h"
#include "platform/gfx/graphics.h"
#include "support/program_run.h"
#include "track/track.h"
#include "track/track_fixture.h"

namespace orb {
namespace {

using testing::Daemon;
using testing::ScratchDir;

constexpr double kBehindDeg = 50.0;  // the second satellite's mean anomaly behind the first

core::ObjectRecord First() { return testing::LowOrbit("ALPHA"); }
core::ObjectRecord Second() {
  core::ObjectRecord r = testing::LowOrbit("BRAVO");
  r.catalogue_number = 25545;
  r.mean_anomaly_deg = r.mean_anomaly_deg.ToDouble() - kBehindDeg;
  return r;
}
core::ObserverRecord Home() { return testing::Site("HOME", 0.1, 51.5, 0, 0, 20); }

// The look angles above the horizon of a satellite seen from HOME every tenth of a second of
// 2026-12-22 from 13:00 to 13:40 (UTC).
std::vector<std::pair<double, double>> SkyTrack(const core::ObjectRecord& record) {
  const orbit::WorkingSatellite satellite = track::WorkingCopy(record);
  const orbit::WorkingObserver observer = track::WorkingCopy(Home());
  const double start_day = 356.0 + 13.0 / 24.0;  // 22 December is day 356 of 2026
  orbit::TimeRecord time{2026, start_day};
  observation::ObservationTrack state;
  observation::BeginObservation(satellite, observer, time, orbit::TimeBase::kUtc, state);
  std::vector<std::pair<double, double>> points;
  for (int tenth = 0; tenth <= 40 * 600; ++tenth) {
    time.day = start_day + tenth / 864000.0;
    observation::Observation o;
    if (observation::Observe(state, satellite, observer, time, orbit::TimeBase::kUtc, o) !=
        orbit::OrbitStatus::kOk) {
      break;
    }
    if (o.visible) points.emplace_back(o.azimuth_deg, o.elevation_deg);
  }
  return points;
}

// The least distance in degrees (azimuth and elevation apart) from the rotator's "AZ EL" to a
// point of the track.
double Distance(const std::vector<std::string>& position,
                const std::vector<std::pair<double, double>>& track) {
  if (position.size() != 2) return 1.0e9;
  const double azimuth = std::stod(position[0]);
  const double elevation = std::stod(position[1]);
  double least = 1.0e9;
  for (const auto& [az, el] : track) {
    double daz = std::fabs(az - azimuth);
    daz = std::min(daz, 360.0 - daz);
    least = std::min(least, std::max(daz, std::fabs(el - elevation)));
  }
  return least;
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

// Following the lowest-numbered slot up and the highest in the sky come to the same here: one
// satellite is up at a time.
class FollowProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(FollowProgram, TheRotatorFollowsTheFirstSatelliteUpThenTheSecond) {
  ORB21_NEED_DAEMONS();
  ScratchDir dir(std::string("link_follow_") + GetParam());
  testing::WriteCatalogues({First(), Second()}, {Home()});
  testing::WriteTrackMaps(testing::TwoRegions());
  core::SystemDefaults d = core::FactorySystemDefaults();
  d.default_satellites[0] = "BRAVO";  // slot 1, selected: the second to rise
  d.default_satellites[1] = "ALPHA";  // slot 2: the first to rise
  d.default_observer = "HOME";
  testing::WriteSettings(d);
  const auto first_track = SkyTrack(First());
  const auto second_track = SkyTrack(Second());
  ASSERT_GT(first_track.size(), 100u) << "ALPHA passes over HOME";
  ASSERT_GT(second_track.size(), 100u) << "BRAVO passes over HOME";
  Daemon rotator("rotctld");
  ASSERT_TRUE(rotator.Running());

  // Fast from 13:06, a one-second step for each key poll (a hundred a second of the headless
  // clock): the first pause comes near 13:09:20, in the middle of ALPHA's pass (13:03:45 to
  // 13:14:43), the second near 13:22:40, in the middle of BRAVO's (13:17:11 to 13:28:09).
  const std::string script =
      "\"t\" Enter Enter Enter Enter Enter F2 snap=begun await=online wait=2s F3 snap=first "
      "await=go1 "
      "F3 wait=8s F3 snap=second await=go2 Esc Esc \"q\"";
  app::Program program;
  int exit_code = -1;
  std::thread run([&] {
    exit_code = testing::RunHeadless(
        program, script,
        {"--clock=2026-12-22T13:06:00", "--rotator=" + rotator.Address(),
         std::string("--link-follow=") + GetParam(), "--rotator-min-change=0"});
  });
  // The fast track goes on only once the link is on line: the steps do not wait for it, and
  // a pause takes no step that would tell a late connection where to point.
  if (WaitForFile("begun.txt")) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.track.Link->RotatorStatus().find("ON LINE") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  std::ofstream("online") << "";
  std::vector<std::string> at_first, at_second;
  if (WaitForFile("first.txt")) at_first = rotator.StillPosition();
  std::ofstream("go1") << "";
  if (WaitForFile("second.txt")) at_second = rotator.StillPosition();
  std::ofstream("go2") << "";
  run.join();
  ASSERT_EQ(exit_code, 0);
  ASSERT_EQ(at_first.size(), 2u);
  ASSERT_EQ(at_second.size(), 2u);
  // The rotator gets two decimals.
  EXPECT_LT(Distance(at_first, first_track), 0.02) << at_first[0] << " " << at_first[1];
  EXPECT_GT(Distance(at_first, second_track), 1.0) << "not the selected BRAVO";
  EXPECT_LT(Distance(at_second, second_track), 0.02) << at_second[0] << " " << at_second[1];
  EXPECT_GT(Distance(at_second, first_track), 1.0) << "not ALPHA any more";
}

INSTANTIATE_TEST_SUITE_P(Modes, FollowProgram, ::testing::Values("priority", "highest"));

TEST(FollowStatus, TheFollowedSlotLeadsTheStatusAndFitsRightOfThePausingLabel) {
  hamlib::LinkSettings settings;
  std::string error;
  ASSERT_TRUE(hamlib::ParseEndpoint("127.0.0.1:1", settings.rotator, error));
  ASSERT_TRUE(hamlib::ParseEndpoint("127.0.0.1:1", settings.radio, error));
  settings.follow = hamlib::FollowMode::kHighest;
  hamlib::TrackLink link(settings);
  EXPECT_EQ(link.BriefStatus().substr(0, 5), "ROT- ");
  EXPECT_EQ(link.RotatorStatus().substr(0, 12), "ROTATOR (-):");
  const std::uint64_t before = link.StatusGeneration();
  EXPECT_EQ(link.Follow({{3, true, 12.0}, {8, true, 40.0}}, 3, 0.0), 8);
  EXPECT_NE(link.StatusGeneration(), before) << "the status is drawn again";
  EXPECT_EQ(link.BriefStatus().substr(0, 5), "ROT8 ");
  EXPECT_EQ(link.RotatorStatus().substr(0, 12), "ROTATOR (8):");
  EXPECT_EQ(link.RadioStatus().substr(0, 10), "RADIO (8):");

  hamlib::LinkSettings selected = settings;
  selected.follow = hamlib::FollowMode::kSelected;
  hamlib::TrackLink as_before(selected);
  EXPECT_EQ(as_before.BriefStatus().substr(0, 4), "ROT ") << "unchanged unless asked for";
  EXPECT_EQ(as_before.RotatorStatus().substr(0, 9), "ROTATOR: ");

  // The graphics track writes the brief status from x 372 up to the time bar's edge at 468.
  platform::Canvas canvas;
  platform::gfx::Graphics graphics{
      canvas, platform::gfx::GraphicsHost{[](platform::ScreenMode) {},
                                          [](std::string_view) {}}};
  graphics.InitGraph(platform::gfx::kEgaDriver, platform::gfx::kEgaHighMode, "");
  graphics.SetTextStyle(platform::gfx::Font::kSmall, platform::gfx::Direction::kHorizontal, 4);
  for (const char* text : {"ROT8 RETRY RIG RETRY", "ROT- E-11 RIG E-11", "RIG8 RETRY"}) {
    EXPECT_LE(graphics.TextWidth(text), 94) << text << ": " << graphics.TextWidth(text);
  }
}

}  // namespace
}  // namespace orb
