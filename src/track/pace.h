// Fast track's pace: how many steps a second a fast track takes at most. On the computer the
// tracks were made for, "as fast as it goes" meant tens of steps a second; today's would run a
// ten-minute pass in milliseconds. The pace is set by --fast-pace (or ORB21_FAST_PACE) and
// changed while a track runs by + and - through kPaceSteps.
#pragma once

#include <cstdint>
#include <string>

namespace orb::platform {
class Platform;
}

namespace orb::track {

// No limit: one step per keyboard poll (headless runs without --fast-pace).
inline constexpr int kUnlimitedPace = 0;
// The pace of the terminal and the window: one step per presented frame.
inline constexpr int kDefaultPace = 60;
inline constexpr int kMaxPaceValue = 100000;  // the largest number --fast-pace takes
// The keys' steps, slowest first, then unlimited.
inline constexpr int kPaceSteps[] = {1, 10, 60, 600, kUnlimitedPace};

// "N" (1..kMaxPaceValue) or "max"; false for anything else.
bool ParsePace(const std::string& text, int& pace);
// The next step of kPaceSteps up (+) or down (-); a pace between two steps goes to the nearer
// one in that direction.
int FasterPace(int pace);
int SlowerPace(int pace);
// Five characters, right-aligned, for the blanks after "FAST TRACK": "   60", "  600", "  MAX";
// 1000 and more in whole thousands ("   5K"). The keys' paces take at most three characters.
std::string PaceWord(int pace);

// How long a changed pace is shown, on Platform::PaceMicroseconds.
inline constexpr std::int64_t kPaceShownUs = 2'000'000;

// A real-time track steps once its clock has moved a second since the previous step's reading.
// Told so at each step, the platform waits for that moment (and a millisecond, so the clock's
// hundredths have moved a whole second) or a key, instead of waking every few milliseconds.
inline constexpr std::int64_t kRealTimeStepUs = 1'000'000 + 1'000;
void AwaitNextSecond(platform::Platform& platform);

// Keeps a fast track's steps at its pace: Due is asked after each step's key poll, and again
// after each further poll until it says yes; meanwhile the platform waits for keys without
// spinning. A pause or a slow step never makes up for lost steps in a burst.
class FastPacer {
 public:
  bool Due(platform::Platform& platform, int pace);

 private:
  bool started_ = false;
  std::int64_t next_us_ = 0;  // when the next step is due
};

}  // namespace orb::track
