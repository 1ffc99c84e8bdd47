// The computer's clock as the tracks see it: read with hundredths, set by F10. Setting it moves
// an offset kept inside the program; the operating system's clock is never changed.
#pragma once

#include <cstdint>

namespace orb::platform {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  // Real clock by default. A simulated clock starts at the given UTC time and moves only when
  // told to (the headless display advances it).
  void Simulate(std::int64_t start_utc_centiseconds);
  bool Simulated() const { return simulated_; }
  void Advance(std::int64_t centiseconds) { simulated_now_cs_ += centiseconds; }
  // The simulated time alone (no offset set by Set): it only moves forward.
  std::int64_t SimulatedCentiseconds() const { return simulated_now_cs_; }

  // utc true: UTC; false: the machine's local time.
  DateTime Read(bool utc) const;
  void Set(const DateTime& value, bool utc);
  // UTC time in centiseconds since 1970, offset included.
  std::int64_t NowCentiseconds() const;

 private:
  std::int64_t SourceCentiseconds() const;
  bool simulated_ = false;
  std::int64_t simulated_now_cs_ = 0;
  std::int64_t offset_cs_ = 0;
};

// Helpers shared by the clock and the command line (--clock).
std::int64_t DateTimeToUtcCentiseconds(const DateTime& utc);
DateTime UtcCentisecondsToDateTime(std::int64_t centiseconds);
// Parses YYYY-MM-DDTHH:MM:SS[.hh]; false for anything else.
bool ParseIsoDateTime(const char* text, DateTime& out);

}  // namespace orb::platform
