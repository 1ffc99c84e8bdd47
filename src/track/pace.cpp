/*
 * Turns pace settings into numbers and words and holds a fast track to its steps a second.
 * ParsePace, FasterPace and SlowerPace choose the pace; FastPacer::Due compares the platform's
 * clock with a planned time for the next step and either lets it run or asks the platform to wait.
 */
#include "track/pace.h"

#include <cstdlib>

#include "platform/platform.h"

namespace orb::track {

bool ParsePace(const std::string& text, int& pace) {
  if (text == "max") {
    pace = kUnlimitedPace;
    return true;
  }
  // Six digits hold the largest pace, 100000, and keep strtol clear of overflow; signs, spaces and
  // points are refused here.
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < 1 || value > kMaxPaceValue) return false;
  pace = static_cast<int>(value);
  return true;
}

int FasterPace(int pace) {
  if (pace == kUnlimitedPace) return pace;
  for (int step : kPaceSteps) {
    if (step == kUnlimitedPace || step > pace) return step;
  }
  return kUnlimitedPace;
}

int SlowerPace(int pace) {
  int slower = kPaceSteps[0];
  for (int step : kPaceSteps) {
    if (step == kUnlimitedPace) break;
    // The last step below pace is kept: 60 and 45 both give 10, unlimited gives 600 and 1 stays 1.
    if (pace != kUnlimitedPace && step >= pace) break;
    slower = step;
  }
  return slower;
}

std::string PaceWord(int pace) {
  std::string word = pace == kUnlimitedPace ? "MAX"
                     : pace >= 1000         ? std::to_string(pace / 1000) + "K"
                                            : std::to_string(pace);
  return std::string(word.size() < 5 ? 5 - word.size() : 0, ' ') + word;
}

void AwaitNextSecond(platform::Platform& platform) {
  platform.PaceUntil(platform.PaceMicroseconds() + kRealTimeStepUs);
}

bool FastPacer::Due(platform::Platform& platform, int pace) {
  if (pace == kUnlimitedPace) {
    started_ = false;
    platform.PaceUntil(0);
    return true;
  }
  const std::int64_t interval = 1'000'000 / pace;
  const std::int64_t now = platform.PaceMicroseconds();
  // The first step, or the steps are late by more than one (a pause, help, a slow step) or
  // the clock went back: start the schedule again from now.
  if (!started_ || now - next_us_ > interval || next_us_ - now > interval) {
    started_ = true;
    next_us_ = now;
  }
  if (now >= next_us_) {
    // Counted from the planned time, not from now, so a slightly late step does not delay the ones
    // after it.
    next_us_ += interval;
    platform.PaceUntil(0);
    return true;
  }
  platform.PaceUntil(next_us_);
  return false;
}

}  // namespace orb::track
