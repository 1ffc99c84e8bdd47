// The gpsd reader against a real gpsd fed by gpsfake: it follows a moving receiver, tells a
// receiver without a fix and a gpsd that is not there or goes away, and always stops at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include "gps/gpsfake.h"
#include "hamlib/daemons.h"
#include "platform/gps/gps_reader.h"
#include "support/scratch_dir.h"

namespace orb::platform::gps {
namespace {

using testing::GpsFake;
using testing::ScratchDir;

// Waits (generously: gpsd on a busy machine) until the reader's fix satisfies done.
GpsFix WaitFor(const GpsReader& reader, const std::function<bool(const GpsFix&)>& done,
               int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  GpsFix fix = reader.Latest();
  while (!done(fix) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    fix = reader.Latest();
  }
  return fix;
}

TEST(GpsdAddress, TakesHostAndPortWithLocalhostAndGpsdsPortForDefaults) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    const char* port;
  };
  for (const Case& c : {Case{"", true, "localhost", "2947"},
                        Case{"gps.lan", true, "gps.lan", "2947"},
                        Case{"127.0.0.1:3000", true, "127.0.0.1", "3000"},
                        Case{":3001", true, "localhost", "3001"},
                        Case{"host:", false, "", ""},
                        Case{"host:0", false, "", ""},
                        Case{"host:70000", false, "", ""},
                        Case{"host:12ab", false, "", ""}}) {
    std::string host, port, error;
    EXPECT_EQ(ParseGpsdAddress(c.text, host, port, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(host, c.host) << c.text;
      EXPECT_EQ(port, c.port) << c.text;
    } else {
      EXPECT_NE(error.find("--gpsd"), std::string::npos) << error;
    }
  }
}

TEST(GpsReader, FollowsAMovingReceiverAndTellsWhenGpsdGoesAway) {
  ScratchDir dir("gps_moving");
  // 51.50 N 0.10 W going north by 0.01 degree (about 1.1 km) a second.
  const auto positions = testing::MovingNorth(51.5, -0.1, 30, 0.01, 20.0);
  GpsFake fake("moving.nmea", testing::NmeaLog(positions));
  ORB21_NEED_GPSFAKE(fake);
  GpsReader reader("127.0.0.1", std::to_string(fake.Port()));
  EXPECT_EQ(reader.Latest().state, GpsState::kConnecting);
  reader.Start();
  const GpsFix first = WaitFor(reader, [](const GpsFix& f) { return f.state == GpsState::kFix; });
  ASSERT_EQ(first.state, GpsState::kFix);
  const GpsFix later = WaitFor(reader, [&](const GpsFix& f) {
    return f.state == GpsState::kFix && f.has_height &&
           f.latitude_deg > first.latitude_deg + 0.015;
  });
  ASSERT_EQ(later.state, GpsState::kFix) << "the receiver moves on";
  ASSERT_GT(later.latitude_deg, first.latitude_deg + 0.015);
  EXPECT_GT(later.generation, first.generation);
  ASSERT_TRUE(later.has_height) << "a 3D fix";
  for (const GpsFix& fix : {first, later}) {
    // A position of the log, its height with it (GGA's height above mean sea level); the first
    // fix may be a 2D one, from an RMC sentence before any GGA.
    const double step = (fix.latitude_deg - 51.5) / 0.01;
    EXPECT_NEAR(step, std::round(step), 1e-6) << fix.latitude_deg;
    EXPECT_NEAR(fix.longitude_deg, -0.1, 1e-9);
    if (fix.has_height) {
      EXPECT_NEAR(fix.height_m, 20.0 + std::round(step), 1e-6);
    }
  }
  fake.Stop();
  const GpsFix gone =
      WaitFor(reader, [](const GpsFix& f) { return f.state == GpsState::kNoGpsd; });
  EXPECT_EQ(gone.state, GpsState::kNoGpsd);
}

TEST(GpsReader, AReceiverWithoutAFixIsNoFix) {
  ScratchDir dir("gps_no_fix");
  GpsFake fake("nofix.nmea", testing::NmeaLog(testing::MovingNorth(51.5, -0.1, 10, 0.0, 0.0),
                                              false));
  ORB21_NEED_GPSFAKE(fake);
  GpsReader reader("127.0.0.1", std::to_string(fake.Port()));
  reader.Start();
  // gpsd answers at once; the receiver's sentences come, and none has a fix.
  const GpsFix fix = WaitFor(reader, [](const GpsFix& f) { return f.state == GpsState::kNoFix; });
  EXPECT_EQ(fix.state, GpsState::kNoFix);
  std::this_thread::sleep_for(std::chrono::seconds(3));  // several sentences later
  EXPECT_EQ(reader.Latest().state, GpsState::kNoFix);
}

TEST(GpsReader, NoGpsdIsToldAndTheReaderStillStops) {
  GpsReader reader("127.0.0.1", std::to_string(testing::FreeLoopbackPort()));
  reader.Start();
  const GpsFix fix = WaitFor(reader, [](const GpsFix& f) { return f.state == GpsState::kNoGpsd; });
  EXPECT_EQ(fix.state, GpsState::kNoGpsd);
  // Destroyed here while it retries: the test ends (ctest's time limit would catch a hang).
}

TEST(GpsReader, AGpsdThatNeverAnswersIsNoFixAndTheReaderStillStops) {
  { GpsReader never("127.0.0.1", "1"); }  // never started
  testing::SilentListener silent;           // takes the connection, never says a word
  GpsReader reader("127.0.0.1", std::to_string(silent.Port()));
  reader.Start();
  const GpsFix fix = WaitFor(reader, [](const GpsFix& f) { return f.state == GpsState::kNoFix; });
  EXPECT_EQ(fix.state, GpsState::kNoFix);
}

}  // namespace
}  // namespace orb::platform::gps
