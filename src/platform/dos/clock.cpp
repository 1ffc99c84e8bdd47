/*
 * Converts between calendar dates and centiseconds since 1970, and keeps a clock that can be set
 * without touching the system's. Every reading is a source, real or simulated, plus one stored
 * offset; setting the clock only recomputes that offset. Local time is applied at the edges, in
 * reading and setting, so the stored values stay in UTC.
 */
#include "platform/dos/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace orb::platform {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
  // Years are counted from March, so a leap day is the last day of its year and month lengths need
  // no leap test. 1970-01-01 becomes year 1969, day 306, and the result is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = static_cast<int>(y - era * 400);
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = static_cast<int>(z - era * 146097);
  // Takes out the leap days before dividing, so day 1460 of an era gives 1459 / 365 = year 3, not
  // 4.
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp + (mp < 10 ? 3 : -9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Seconds the machine's local time is ahead of UTC at the given UTC second.
long LocalOffsetSeconds(std::int64_t utc_seconds) {
  const auto t = static_cast<std::time_t>(utc_seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace

std::int64_t DateTimeToUtcCentiseconds(const DateTime& v) {
  const std::int64_t days = DaysFromCivil(v.year, v.month, v.day);
  return ((days * 86400) + v.hour * 3600 + v.minute * 60 + v.second) * 100 + v.hundredths;
}

DateTime UtcCentisecondsToDateTime(std::int64_t cs) {
  DateTime v;
  // Rounding down keeps the remainders non-negative before 1970: -1 gives second -1 and hundredth
  // 99, which is 1969-12-31 23:59:59.99.
  const std::int64_t seconds = FloorDiv(cs, 100);
  v.hundredths = static_cast<int>(cs - seconds * 100);
  const std::int64_t days = FloorDiv(seconds, 86400);
  const auto in_day = static_cast<int>(seconds - days * 86400);
  CivilFromDays(days, v.year, v.month, v.day);
  v.hour = in_day / 3600;
  v.minute = in_day / 60 % 60;
  v.second = in_day % 60;
  return v;
}

bool ParseIsoDateTime(const char* text, DateTime& out) {
  DateTime v;
  int consumed = 0;
  // %n is not counted in the result, so six means all fields were read.
  if (std::sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &v.year, &v.month, &v.day, &v.hour, &v.minute,
                  &v.second, &consumed) != 6) {
    return false;
  }
  const char* rest = text + consumed;
  if (*rest == '.') {
    int hundredths = 0, digits = 0;
    if (std::sscanf(rest + 1, "%2d%n", &hundredths, &digits) != 1) return false;
    // A single digit is tenths: ".5" is 50 hundredths.
    if (digits == 1) hundredths *= 10;
    v.hundredths = hundredths;
    rest += 1 + digits;
  }
  if (*rest != '\0') return false;
  if (v.month < 1 || v.month > 12 || v.day < 1 || v.day > 31 || v.hour > 23 || v.minute > 59 ||
      v.second > 59 || v.year < 1 || v.year > 9999) {
    return false;
  }
  out = v;
  return true;
}

void Clock::Simulate(std::int64_t start_utc_centiseconds) {
  simulated_ = true;
  simulated_now_cs_ = start_utc_centiseconds;
}

std::int64_t Clock::SourceCentiseconds() const {
  if (simulated_) return simulated_now_cs_;
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 10;
}

std::int64_t Clock::NowCentiseconds() const { return SourceCentiseconds() + offset_cs_; }

DateTime Clock::Read(bool utc) const {
  std::int64_t cs = NowCentiseconds();
  // The zone offset is looked up for the shifted time, so daylight saving follows the date that
  // was set.
  if (!utc) cs += std::int64_t{LocalOffsetSeconds(FloorDiv(cs, 100))} * 100;
  return UtcCentisecondsToDateTime(cs);
}

void Clock::Set(const DateTime& value, bool utc) {
  std::int64_t wanted = DateTimeToUtcCentiseconds(value);
  if (!utc) wanted -= std::int64_t{LocalOffsetSeconds(FloorDiv(wanted, 100))} * 100;
  // Measured against the running source, so the clock goes on ticking from the new time.
  offset_cs_ = wanted - SourceCentiseconds();
}

}  // namespace orb::platform
