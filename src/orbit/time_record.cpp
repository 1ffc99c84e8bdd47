#include "orbit/time_record.h"

#include <array>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/numeric.h"

namespace orb::orbit {

bool IsLeapYear(int year) { return year % 4 == 0; }

namespace {

// Days before each month in a common year.
constexpr std::array<std::int16_t, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                           181, 212, 243, 273, 304, 334};

constexpr double kHundredthsPerDay = 8640000.0;

// The whole day number and the time of day in hundredths of a second, rounded to the nearest
// hundredth: a computed time lands a hair below the second it stands for (the stored day has
// about twelve digits), and cutting that off would show it a second early. A time that rounds
// up to midnight is carried into the next day and, on the last day, into the next year.
void SplitDay(const TimeRecord& time, int& year, double& whole, std::int64_t& hundredths) {
  year = time.year;
  const double d = time.day.ToDouble();
  whole = std::trunc(d);
  const double fraction = d - whole;
  hundredths = fraction == fraction
                   ? static_cast<std::int64_t>(std::nearbyint(fraction * kHundredthsPerDay))
                   : 0;
  if (hundredths >= static_cast<std::int64_t>(kHundredthsPerDay)) {
    hundredths -= static_cast<std::int64_t>(kHundredthsPerDay);
    whole += 1.0;
    if (whole == (IsLeapYear(year) ? 367.0 : 366.0)) {
      whole = 1.0;
      ++year;
    }
  }
}

int FloorDiv4(int value) { return value >= 0 ? value / 4 : -((-value + 3) / 4); }

// Leap years y with first <= y <= last (none when last < first).
int LeapYearsBetween(int first, int last) {
  if (last < first) return 0;
  return FloorDiv4(last) - FloorDiv4(first - 1);
}

}  // namespace


void DateToTimeRecord(const CalendarTime& date, TimeRecord& time) {
  const int month = date.month;
  const int month_index = month < 1 ? 0 : (month > 12 ? 11 : month - 1);
  double d = static_cast<double>(date.day) + kDaysBeforeMonth[month_index];
  if (IsLeapYear(date.year) && month > 2) d += 1.0;
  d += (60.0 * date.hour + date.minute + date.second / 60.0 + date.hundredths / 6000.0) / 1440.0;
  time.year = date.year;
  time.day = d;
  NormaliseTime(time);
}

void TimeRecordToDate(const TimeRecord& time, CalendarTime& date) {
  int year = time.year;
  double whole = 0.0;
  std::int64_t hundredths = 0;
  SplitDay(time, year, whole, hundredths);
  date.year = static_cast<std::int16_t>(year);
  std::int16_t& month = date.month;
  std::int16_t& day = date.day;
  bool leap_day = false;
  if (IsLeapYear(year)) {
    if (whole == 60.0) {
      leap_day = true;
    } else if (whole > 60.0) {
      whole -= 1.0;
    }
  }
  if (leap_day) {
    month = 2;
    day = 29;
  } else {
    // A day below 1.0 has no month; it is reported in January rather than left undefined.
    int m = 1;
    for (int candidate = 12; candidate >= 1; --candidate) {
      if (kDaysBeforeMonth[candidate - 1] < whole) {
        m = candidate;
        break;
      }
    }
    month = static_cast<std::int16_t>(m);
    day = detail::TruncToInt16(whole - kDaysBeforeMonth[m - 1]);
  }
  // Seconds are cut: 12:00:00.50 shows as 12:00:00.
  date.hour = static_cast<std::int16_t>(hundredths / 360000);
  date.minute = static_cast<std::int16_t>(hundredths / 6000 % 60);
  date.second = static_cast<std::int16_t>(hundredths / 100 % 60);
  date.hundredths = 0;
}

void NormaliseTime(TimeRecord& time) {
  const double d = time.day.ToDouble();
  if (!IsLeapYear(time.year) && d >= 366.0) {
    time.day = d - 365.0;
    time.year = static_cast<std::int16_t>(time.year + 1);
  } else if (d >= 367.0) {
    time.day = d - 366.0;
    time.year = static_cast<std::int16_t>(time.year + 1);
  } else if (d < 1.0) {
    time.year = static_cast<std::int16_t>(time.year - 1);
    time.day = d + (IsLeapYear(time.year) ? 366.0 : 365.0);
  }
}

void StepMonth(TimeRecord& time, bool up) {
  CalendarTime date;
  TimeRecordToDate(time, date);
  date.month = static_cast<std::int16_t>(date.month + (up ? 1 : -1));
  if (date.month > 12) {
    date.month = 1;
    ++date.year;
  } else if (date.month < 1) {
    date.month = 12;
    --date.year;
  }
  date.hundredths = 0;
  DateToTimeRecord(date, time);
}

double DaysBetween(const TimeRecord& a, const TimeRecord& b) {
  return DaysBetween(a.year, a.day.ToDouble(), b.year, b.day.ToDouble());
}

double DaysBetween(int a_year, double a_day, int b_year, double b_day) {
  double r = 365.0 * (a_year - b_year) + (a_day - b_day);
  if (a_year > b_year) {
    r += LeapYearsBetween(b_year, a_year - 1);
  } else if (a_year < b_year) {
    r -= LeapYearsBetween(a_year, b_year - 1);
  }
  return r;
}

double YearStartSiderealAngle(std::int16_t year) {
  const int q = (year - 1981) / 4;  // truncates towards zero
  const int r = year - (4 * q + 1981);
  return kYearStartAngle1981Rev + kFourYearGainRev * q - kCommonYearLossRev * r;
}

}  // namespace orb::orbit
