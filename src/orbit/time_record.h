// Times as a year and a day of the year with fraction, their calendar conversions, normalisation,
// differences in days and the sidereal angle of Greenwich at the start of a year.
#pragma once

#include <cstdint>

#include "orbit/real6.h"

namespace orb::orbit {

// 1.0 is 00:00 on 1 January, 1.5 is 12:00 on 1 January. Normalised: 1.0 <= day < 366.0 (367.0 in
// a leap year). UTC or the observer's local time, as the caller's time flag says.
struct TimeRecord {
  std::int16_t year = 1990;
  Real6 day = 1.0;
};

// The steps of the tracks' time fields, in days.
inline constexpr double kDaysPerHour = 1.0 / 24.0;
inline constexpr double kDaysPerMinute = 1.0 / 1440.0;
inline constexpr double kDaysPerWholeSecond = 1.0 / 86400.0;  // exact; DaysPerSecond is as stored
// Half a second as the tracks compare increments with it.
inline constexpr double kHalfSecondDays = 5.787037037e-06;

// A calendar date and time of day (month 1..12), as the clock gives it and the screens show it.
struct CalendarTime {
  std::int16_t year = 1990, month = 1, day = 1;
  std::int16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Every year divisible by 4 is a leap year.
bool IsLeapYear(int year);

// Fills time from a calendar date and time of day (month 1..12) and normalises it.
void DateToTimeRecord(const CalendarTime& date, TimeRecord& time);

// The calendar date and time of day of a normalised time record, as every screen and printout
// shows it: the time of day rounded to the nearest hundredth of a second, then cut to whole
// seconds (hundredths 0).
void TimeRecordToDate(const TimeRecord& time, CalendarTime& date);

// Carries a day number that left its year into the next or previous year. One correction per
// call: a day more than a year out of range is still out of range afterwards.
void NormaliseTime(TimeRecord& time);

// One calendar month on (up) or back, through the calendar with hundredths 0: December up is
// January of the next year, January down December of the one before; a day beyond the new
// month's length carries on into the month after it.
void StepMonth(TimeRecord& time, bool up);

// a - b in days, negative when a is earlier.
double DaysBetween(const TimeRecord& a, const TimeRecord& b);
// The same from years and day values already read out of their records.
double DaysBetween(int a_year, double a_day, int b_year, double b_day);

// The sidereal angle of Greenwich at day 0.0 of the year, in revolutions.
double YearStartSiderealAngle(std::int16_t year);

}  // namespace orb::orbit
