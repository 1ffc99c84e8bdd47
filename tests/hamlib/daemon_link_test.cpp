// The link against hamlib's daemons with their dummy models, one that was killed and a
// listener that never answers: what is sent arrives, errors are told, nothing waits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <vector>
#include <thread>

#include "hamlib/daemon_link.h"
#include "hamlib/daemons.h"
#include "hamlib/track_link.h"

namespace orb::hamlib {
namespace {

using testing::Daemon;
using testing::SilentListener;
using Steady = std::chrono::steady_clock;

// Short waits, so a test sees a silent daemon and a retry quickly.
constexpr LinkTimings kQuick{.connect_ms = 500, .reply_ms = 300, .first_retry_ms = 50,
                             .last_retry_ms = 400};

// Quick retries but patient answers, for tests that count the log's lines: a loaded machine
// must not turn a slow answer into a failure of its own.
constexpr LinkTimings kPatient{.connect_ms = 2000, .reply_ms = 2000, .first_retry_ms = 50,
                               .last_retry_ms = 400};

Endpoint Loopback(int port) { return {"127.0.0.1", port}; }

// Waits (at most timeout_s) until the condition holds.
bool Eventually(const std::function<bool()>& condition, double timeout_s = 5.0) {
  const auto end = Steady::now() + std::chrono::duration<double>(timeout_s);
  while (Steady::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check catches a condition that came true during the final sleep. With a timeout of
  // zero it is normally the only check.
  return condition();
}

// Builds a step for a visible satellite with a frequency. The clock counts hundredths of a second,
// so 100 is one second.
LinkStep Up(std::int64_t clock_cs, double az, double el, std::int64_t hz) {
  return {.visible = true, .azimuth_deg = az, .elevation_deg = el, .has_frequency = true,
          .frequency_hz = hz, .clock_cs = clock_cs};
}

// Feeds steps 10 ms apart on the simulated clock, calling between(i) before step i, and gives
// the longest time one Step call took on the real clock.
std::chrono::microseconds FeedSteps(TrackLink& link, int steps,
                                    const std::function<void(int)>& between) {
  std::chrono::microseconds longest{0};
  for (int i = 0; i < steps; ++i) {
    between(i);
    // The timer starts after between(i), so a wait or a kill done there is not charged to the
    // step.
    const auto start = Steady::now();
    // Position and frequency change with each step, so when the minimum changes are set to zero
    // there is always something new to send.
    link.Step(Up(i, 20.0 + 0.05 * i, 10.0 + 0.02 * i, 145800000 + 3 * i));
    longest = std::max(longest,
                       std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - start));
    // Real time runs much faster than simulated time: 600 steps stand for six seconds but sleep
    // for only about 0.12 seconds in total.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return longest;
}

TEST(DaemonLink, TheDummyDaemonsStandWhereTheLastStepSaid) {
  ORB21_NEED_DAEMONS();
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  ASSERT_TRUE(rotator.Running() && radio.Running());
  LinkSettings settings;
  settings.rotator = Loopback(rotator.Port());
  settings.radio = Loopback(radio.Port());
  TrackLink link(settings, kQuick);
  link.BeginTrack();
  link.Step(Up(0, 30.0, 10.0, 145803000));
  link.Step(Up(100, 31.25, 11.5, 145802500));
  link.Step(Up(150, 31.75, 11.75, 145802400));  // before the interval: kept for the end
  link.EndTrack();
  ASSERT_TRUE(link.Flush(5000));
  // This is the frequency of the third step, which came only half a second after the second, so it
  // proves that EndTrack sent the value held back.
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{"145802400"});
  // The rotator may still be turning when its command is acknowledged, so the position is read
  // until it stops changing.
  EXPECT_EQ(rotator.SettledPosition(), (std::vector<std::string>{"31.75", "11.75"}));
  EXPECT_EQ(link.RotatorStatus(), "ROTATOR: ON LINE");
  EXPECT_EQ(link.RadioStatus(), "RADIO: ON LINE");
  EXPECT_EQ(link.BriefStatus(), "ROT OK  RIG OK");
}

TEST(DaemonLink, ARejectedCommandIsShownWithTheDaemonsCode) {
  ORB21_NEED_DAEMONS();
  Daemon rotator("rotctld");
  ASSERT_TRUE(rotator.Running());
  DaemonLink link("rotator", Loopback(rotator.Port()), kQuick);
  link.Send("P 10.00 95.00\n");  // the dummy's elevation ends at 90
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(link.Status().state, LinkState::kRejected);
  EXPECT_EQ(StatusWords(link.Status()), "RPRT -1 INVALID PARAMETER");
  // Goes over the same link object without a restart; the accepted answer must replace the
  // rejected state.
  link.Send("P 10.00 5.00\n");
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(StatusWords(link.Status()), "ON LINE") << "the connection stayed good";
}

TEST(DaemonLink, ARefusedConnectionIsRetriedUntilTheDaemonIsThere) {
  ORB21_NEED_DAEMONS();
  Daemon radio("rigctld");
  radio.Kill();
  std::mutex log_mutex;
  std::vector<std::string> log;
  DaemonLink link("radio", Loopback(radio.Port()), kPatient, [&](const std::string& line) {
    std::lock_guard lock(log_mutex);
    log.push_back(line);
  });
  link.Send("F 435000000\n");
  ASSERT_TRUE(Eventually([&] { return link.Status().state == LinkState::kRefused; }))
      << StatusWords(link.Status());
  EXPECT_EQ(StatusWords(link.Status()), "REFUSED, RETRYING");
  ASSERT_TRUE(radio.Start());
  ASSERT_TRUE(link.Flush(15000)) << "the waiting command goes once the daemon listens";
  EXPECT_EQ(StatusWords(link.Status()), "ON LINE");
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{"435000000"});
  std::lock_guard lock(log_mutex);
  const std::string where = "radio 127.0.0.1:" + std::to_string(radio.Port()) + ": ";
  // Each change once, with the system's reason; the refusals repeated while the daemon was
  // away are counted in one line.
  ASSERT_GE(log.size(), 2u);
  ASSERT_LE(log.size(), 3u);
  EXPECT_EQ(log.front(), where + "REFUSED, RETRYING (Connection refused)");
  EXPECT_EQ(log.back(), where + "ON LINE");
  if (log.size() == 3) {
    EXPECT_TRUE(std::regex_match(
        log[1], std::regex(where + R"(REFUSED, RETRYING \(Connection refused\) \.\.\. \d+ more times?)")))
        << log[1];
  }
}

TEST(DaemonLink, AnUnknownHostIsToldAndRetried) {
  // The .invalid ending is reserved and never resolves, so the lookup fails on any properly
  // configured system.
  DaemonLink link("rotator", {"no-such-host.invalid", 4533}, kQuick);
  // No command is sent in this test, so the connection attempt is started explicitly.
  link.Start();
  ASSERT_TRUE(Eventually([&] { return link.Status().state == LinkState::kNoAddress; }));
  EXPECT_EQ(StatusWords(link.Status()), "UNKNOWN HOST, RETRYING");
}

TEST(DaemonLink, DaemonsKilledMidTrackNeverHoldAStepUp) {
  ORB21_NEED_DAEMONS();
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  LinkSettings settings;
  settings.rotator = Loopback(rotator.Port());
  settings.radio = Loopback(radio.Port());
  // Zero intervals and zero minimum changes stop the link from holding steps back, so the sending
  // side is loaded as heavily as possible.
  settings.rotator_interval_s = 0.0;
  settings.radio_interval_s = 0.0;
  settings.rotator_min_change_deg = 0.0;
  settings.radio_min_change_hz = 0.0;
  TrackLink link(settings, kQuick);
  link.BeginTrack();
  const auto longest = FeedSteps(link, 600, [&](int i) {
    if (i == 100) {
      // Flush(0) does not wait, so Eventually polls it. A failed ASSERT leaves only this lambda,
      // not the test, and the kills below it are then skipped.
      ASSERT_TRUE(Eventually([&] { return link.Flush(0); })) << "delivered before the kill";
      rotator.Kill();
      radio.Kill();
    }
  });
  // The limit is 20 ms, far below the 500 ms connect and 300 ms reply waits, so a step that waited
  // for a socket would exceed it.
  EXPECT_LT(longest.count(), 20000) << "microseconds of the slowest step";
  EXPECT_TRUE(Eventually([&] { return link.BriefStatus() == "ROT RETRY  RIG RETRY"; }))
      << link.RotatorStatus() << " / " << link.RadioStatus();
  // Back again, the newest position arrives without the track doing anything.
  ASSERT_TRUE(rotator.Start());
  ASSERT_TRUE(radio.Start());
  link.EndTrack();
  ASSERT_TRUE(link.Flush(5000));
  // The last step has index 599, which gives 145801797 Hz. It was fed long after the kill at step
  // 100, so the link must have kept the newest value through the outage.
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{std::to_string(145800000 + 3 * 599)});
  EXPECT_EQ(link.RadioStatus(), "RADIO: ON LINE");
}

TEST(DaemonLink, RestartedDaemonsAreToldTheCurrentValuesWhateverTheLeastChange) {
  ORB21_NEED_DAEMONS();
  Daemon rotator("rotctld");
  Daemon radio("rigctld");
  ASSERT_TRUE(rotator.Running() && radio.Running());
  std::mutex log_mutex;
  std::vector<std::string> log;
  LinkSettings settings;
  settings.rotator = Loopback(rotator.Port());
  settings.radio = Loopback(radio.Port());
  settings.rotator_interval_s = 0.0;
  settings.radio_interval_s = 0.0;
  settings.rotator_min_change_deg = 90.0;
  settings.radio_min_change_hz = 1e6;
  TrackLink link(settings, kQuick, [&](const std::string& line) {
    std::lock_guard lock(log_mutex);
    if (line.rfind("rotator ", 0) == 0) log.push_back(line);
  });
  link.BeginTrack();
  link.Step(Up(0, 20.0, 10.0, 145800000));
  ASSERT_TRUE(link.Flush(5000));
  ASSERT_EQ(rotator.SettledPosition(), (std::vector<std::string>{"20.00", "10.00"}));
  rotator.Kill();
  radio.Kill();
  ASSERT_TRUE(rotator.Start());
  ASSERT_TRUE(radio.Start());
  // Nothing more from the track: the link finds the daemons gone and back, and sends what it
  // has at once.
  EXPECT_EQ(rotator.PositionOnceAt({"20.00", "10.00"}), (std::vector<std::string>{"20.00", "10.00"}));
  EXPECT_TRUE(Eventually([&] { return radio.Ask("f\n", 1) == std::vector<std::string>{"145800000"}; }))
      << "the dummy radio starts at 145000000";
  // The next step sends where the satellite is now, though it moved less than the least change.
  link.Step(Up(100, 25.0, 12.0, 145800500));
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(rotator.SettledPosition(), (std::vector<std::string>{"25.00", "12.00"}));
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{"145800500"});
  link.Step(Up(200, 26.0, 12.5, 145800900));
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(rotator.SettledPosition(), (std::vector<std::string>{"25.00", "12.00"}))
      << "then the least change applies again";
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{"145800500"});
  EXPECT_EQ(link.RotatorStatus(), "ROTATOR: ON LINE");
  EXPECT_EQ(link.RadioStatus(), "RADIO: ON LINE");
  std::lock_guard lock(log_mutex);
  // On line, lost (perhaps refused while the daemon started), on line again.
  ASSERT_GE(log.size(), 3u);
  EXPECT_NE(log[0].find("ON LINE"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("LOST, RETRYING"), std::string::npos) << log[1];
  EXPECT_NE(log.back().find("ON LINE"), std::string::npos) << log.back();
}

TEST(DaemonLink, ADaemonThatNeverAnswersNeverHoldsAStepUp) {
  // The connection itself succeeds here; only the reply is missing, so the reply wait runs out and
  // not the connect wait.
  SilentListener silent;
  LinkSettings settings;
  settings.rotator = Loopback(silent.Port());
  settings.rotator_interval_s = 0.0;
  settings.rotator_min_change_deg = 0.0;
  // Held by pointer so that reset() runs the destructor at a chosen moment and its duration can be
  // measured.
  auto link = std::make_unique<TrackLink>(settings, kQuick);
  link->BeginTrack();
  const auto longest = FeedSteps(*link, 400, [](int) {});
  EXPECT_LT(longest.count(), 20000) << "microseconds of the slowest step";
  EXPECT_TRUE(Eventually([&] { return link->RotatorStatus() == "ROTATOR: NO ANSWER, RETRYING"; }))
      << link->RotatorStatus();
  EXPECT_FALSE(link->Flush(100)) << "nothing was answered";
  const auto closing = Steady::now();
  link.reset();
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - closing).count(),
            TrackLink::kCloseFlushMs / 1000.0 + 0.5)
      << "closing waits at most its bound";
}

TEST(DaemonLink, ASilentDaemonIsNeverOnLineAndItsRepeatedFailureIsCounted) {
  SilentListener silent;
  std::mutex log_mutex;
  std::vector<std::string> log;
  auto link = std::make_unique<DaemonLink>(
      "rotator", Loopback(silent.Port()), kQuick,
      [&](const std::string& line) {
        std::lock_guard lock(log_mutex);
        log.push_back(line);
      },
      "+p\n");
  link->Start();
  // Connected again and again (the listener's kernel takes each connection), never answered.
  const auto end = Steady::now() + std::chrono::seconds(3);
  bool no_answer = false;
  while (Steady::now() < end) {
    const LinkState state = link->Status().state;
    ASSERT_NE(state, LinkState::kOnline);
    no_answer = no_answer || state == LinkState::kNoAnswer;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(no_answer);
  EXPECT_GE(link->Connections(), 3u);
  const std::string where = "rotator 127.0.0.1:" + std::to_string(silent.Port()) + ": ";
  {
    std::lock_guard lock(log_mutex);
    EXPECT_EQ(log, (std::vector<std::string>{where + "NO ANSWER, RETRYING (no answer)"}));
  }
  link.reset();
  std::lock_guard lock(log_mutex);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::regex_match(
      log[1], std::regex(where + R"(NO ANSWER, RETRYING \(no answer\) \.\.\. \d+ more times)")))
      << log[1];
}

TEST(DaemonLink, ClosingWaitsForNoDaemonThatIsBeingRetried) {
  LinkSettings settings;
  // The port was free a moment ago and nothing is started on it, so connecting is refused at once.
  settings.radio = Loopback(testing::FreeLoopbackPort());
  auto link = std::make_unique<TrackLink>(settings, kQuick);
  link->BeginTrack();
  link->Step(Up(0, 10.0, 10.0, 145800000));
  // Closing must begin while the link is between retries, so the test first waits for the refusal
  // to be reported.
  ASSERT_TRUE(Eventually([&] { return link->RadioStatus() == "RADIO: REFUSED, RETRYING"; }));
  const auto closing = Steady::now();
  link.reset();
  // The command still waiting has nobody to take it, so this bound leaves out the flush time
  // allowed in the test above.
  EXPECT_LT(std::chrono::duration<double>(Steady::now() - closing).count(), 0.5);
}

}  // namespace
}  // namespace orb::hamlib
