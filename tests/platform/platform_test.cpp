// The platform's key polls: when the screen is shown and when the display may wait, told apart
// by whether anything was drawn between two polls; and the signals the platform settles.
#include "platform/platform.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/headless.h"
#include "recording_display.h"

namespace orb::platform {
namespace {

int Count(const std::vector<std::string>& log, const std::string& prefix) {
  return CountCalls(log, prefix);
}

TEST(PlatformPolls, ComputingBetweenPollsNeverWaits) {
  std::vector<std::string> log;
  Platform p;
  p.SetDisplay(std::make_unique<RecordingDisplay>(log));
  constexpr int kSteps = 5000;
  const auto start = std::chrono::steady_clock::now();
  for (int step = 0; step < kSteps; ++step) {
    p.screen.GotoXY(1, 1);
    p.screen.Write(std::to_string(step));  // a fast-track step draws its values
    EXPECT_FALSE(p.KeyPressed());
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // The display is asked at the first poll, then at most once per poll interval.
  const auto intervals = elapsed / std::chrono::microseconds(Platform::kPollIntervalUs);
  EXPECT_GE(Count(log, "Poll"), 1);
  EXPECT_LE(Count(log, "Poll"), std::min<std::int64_t>(kSteps, intervals + 1));
  EXPECT_EQ(Count(log, "Idle"), 0);
  // At most one present per 1/60 s of the loop's run.
  const auto frames =
      elapsed / std::chrono::microseconds(1'000'000 / Platform::kMaxPresentsPerSecond);
  EXPECT_LE(Count(log, "Present"), frames + 1);
}

// A display whose polls find a key once it is typed.
class TypedKeyDisplay final : public Display {
 public:
  explicit TypedKeyDisplay(int& polls) : polls_(polls) {}
  bool Start(std::string&) override { return true; }
  void Present(const Frame&) override {}
  void PollInput(const Frame&, KeyQueue& keys) override {
    ++polls_;
    if (typed_) keys.PushChar('a');
    typed_ = false;
  }
  void WaitInput(const Frame&, KeyQueue& keys) override { keys.PushChar('k'); }
  void Idle() override {}
  void Stop(const Frame&, bool) override {}
  void Type() { typed_ = true; }

 private:
  int& polls_;
  bool typed_ = false;
};

TEST(PlatformPolls, AKeyTypedWhileComputingIsSeenOnceThePollIntervalHasPassed) {
  int polls = 0;
  Platform p;
  auto display = std::make_unique<TypedKeyDisplay>(polls);
  TypedKeyDisplay& device = *display;
  p.SetDisplay(std::move(display));
  p.screen.Write("0");
  EXPECT_FALSE(p.KeyPressed());
  ASSERT_EQ(polls, 1);
  for (int round = 1; round <= 3; ++round) {
    device.Type();
    std::this_thread::sleep_for(std::chrono::microseconds(Platform::kPollIntervalUs + 100));
    p.screen.Write(std::to_string(round));  // still computing
    EXPECT_TRUE(p.KeyPressed()) << round;
    EXPECT_EQ(p.ReadKey(), 'a');
  }
  // Nothing drawn (waiting for time to pass): the display is asked at every poll.
  EXPECT_FALSE(p.KeyPressed());
  const int before = polls;
  for (int k = 0; k < 5; ++k) EXPECT_FALSE(p.KeyPressed());
  EXPECT_EQ(polls, before + 5);
}

TEST(PlatformPolls, NothingDrawnShowsTheScreenThenWaits) {
  std::vector<std::string> log;
  Platform p;
  p.SetDisplay(std::make_unique<RecordingDisplay>(log));
  p.screen.Write("X");
  EXPECT_FALSE(p.KeyPressed());  // drawn since the last poll: no wait
  p.screen.Write("Y");
  EXPECT_FALSE(p.KeyPressed());
  EXPECT_EQ(Count(log, "Idle"), 0);
  // Nothing drawn since: the screen as it stands is shown before the first wait, and an idle
  // screen is not presented again.
  const std::string shown = Describe(p.CurrentFrame());
  const std::string poll = "Poll " + shown;
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(p.KeyPressed());
  const auto first_idle = std::find(log.begin(), log.end(), "Idle");
  ASSERT_NE(first_idle, log.end());
  EXPECT_NE(std::find(log.begin(), first_idle, "Present " + shown), first_idle);
  EXPECT_EQ(std::vector<std::string>(first_idle, log.end()),
            (std::vector<std::string>{"Idle", poll, "Idle", poll, "Idle"}));
  // Waiting for a key: nothing new to show; then a change is shown before the wait.
  log.clear();
  EXPECT_EQ(p.ReadKey(), 'k');
  EXPECT_EQ(log, (std::vector<std::string>{poll, "Wait " + shown}));
  log.clear();
  p.screen.SetCursorHidden(!p.screen.CursorHidden());
  const std::string toggled = Describe(p.CurrentFrame());
  ASSERT_NE(toggled, shown);
  EXPECT_EQ(p.ReadKey(), 'k');
  EXPECT_EQ(log,
            (std::vector<std::string>{"Present " + toggled, "Poll " + toggled, "Wait " + toggled}));
  log.clear();
  // Shown as it stands: the end presents nothing more before the stop.
  p.Shutdown(true);
  EXPECT_EQ(log, (std::vector<std::string>{"Stop keep " + toggled}));
}

TEST(PlatformPolls, HeadlessClockMovesAtEveryEmptyPollWhileComputing) {
  Platform p;
  std::vector<ScriptToken> tokens;
  std::string error;
  ASSERT_TRUE(ParseKeyScript("wait=50ms \"a\"", tokens, error));
  p.clock.Simulate(0);
  p.SetDisplay(std::make_unique<HeadlessDisplay>(p.clock, tokens, "."));
  int polls = 0;
  for (;;) {
    p.screen.Write("x");
    if (p.KeyPressed()) break;
    ++polls;
  }
  EXPECT_EQ(polls, 5);
  EXPECT_EQ(p.clock.NowCentiseconds(), 5);
  EXPECT_EQ(p.ReadKey(), 'a');
}

TEST(PlatformSignals, AFileSizeLimitIsAWriteError) {
  const std::string path =
      (std::filesystem::path(::testing::TempDir()) / ("orb21_fsize_" + std::to_string(::getpid())))
          .string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Platform p;
    struct rlimit limit {};
    limit.rlim_cur = limit.rlim_max = 100;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char bytes[200] = {};
    const ssize_t first = ::write(fd, bytes, sizeof bytes);   // cut at the limit
    const ssize_t second = ::write(fd, bytes, sizeof bytes);  // refused
    const int refused = errno;
    ::_exit(first == 100 && second < 0 && refused == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::filesystem::remove(path);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace orb::platform
