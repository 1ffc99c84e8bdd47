/*
 * Checks the conversions between calendar dates and a year with a fractional day number, the day
 * arithmetic on such records and the sidereal angle at the start of a year. Day 1.0 is the
 * midnight that opens 1 January and the fraction is the time of day, so a common year runs from
 * 1.0 up to but not including 366.0, a leap year up to 367.0. Most tests loop over a table of
 * cases, with SCOPED_TRACE naming the row that fails. The day is stored as a six-byte real, so
 * expected values are rounded the same way, chosen to be short binary fractions or compared with a
 * tolerance.
 */
#include "orbit/time_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "orbit/constants.h"
#include "orbit/real6.h"

namespace orb::orbit {
namespace {

// The casts are needed because brace initialisation rejects a narrowing from int to int16_t.
// Arguments must therefore fit 16 bits; nothing here checks them as calendar values, which lets a
// case pass hour 24.
CalendarTime Date(int year, int month, int day, int hour, int minute, int second,
                  int hundredths) {
  return {static_cast<std::int16_t>(year),   static_cast<std::int16_t>(month),
          static_cast<std::int16_t>(day),    static_cast<std::int16_t>(hour),
          static_cast<std::int16_t>(minute), static_cast<std::int16_t>(second),
          static_cast<std::int16_t>(hundredths)};
}

// A date as one string lets a single comparison cover the seven fields, and a failure prints both
// dates whole. Seven 16-bit fields take at most 42 characters, six separators and the closing zero
// 7 more, so 64 bytes are enough.
std::string Text(const CalendarTime& d) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%02d", d.year, d.month, d.day,
                d.hour, d.minute, d.second, d.hundredths);
  return text;
}

// Fifteen digits keep a value just short of midnight readable: at the default precision of six,
// 365.999999999 would print as 366.
std::string Show(const TimeRecord& t) {
  std::ostringstream s;
  s.precision(15);
  s << t.year << "/" << static_cast<double>(t.day);
  return s.str();
}

// The day number is the day of the year plus the time as a fraction. For 2 January 12:30:15 that
// is 12 * 60 + 30 + 0.25 = 750.25 minutes of 1440, so 2.521007 or so. The 24:00 row shows that the
// result is normalised: day 366.0 of 1991 comes out as day 1.0 of 1992.
TEST(TimeRecordTest, DateToTimeRecordDayNumbers) {
  struct Case {
    int year, month, day, hour, minute, second, hundredths;
    int expected_year;
    double expected_day;
  } cases[] = {
      {1992, 3, 1, 0, 0, 0, 0, 1992, 61.0},     // 1 March of a leap year
      {1992, 2, 29, 0, 0, 0, 0, 1992, 60.0},    // 29 February
      {1992, 12, 31, 0, 0, 0, 0, 1992, 366.0},  // 31 December of a leap year
      {1991, 3, 1, 0, 0, 0, 0, 1991, 60.0},     // 1 March of a common year
      {1991, 12, 31, 0, 0, 0, 0, 1991, 365.0},
      {1990, 1, 1, 0, 0, 0, 0, 1990, 1.0},
      {1990, 1, 1, 12, 0, 0, 0, 1990, 1.5},
      {1990, 1, 2, 12, 30, 15, 0, 1990, 2.0 + 750.25 / 1440.0},
      {1990, 1, 2, 12, 30, 15, 50, 1990, 2.0 + 750.25 / 1440.0 + 0.5 / 86400.0},
      {2000, 3, 1, 0, 0, 0, 0, 2000, 61.0},  // divisible by 4 is always a leap year
      {2100, 3, 1, 0, 0, 0, 0, 2100, 61.0},
      {1991, 12, 31, 24, 0, 0, 0, 1992, 1.0},  // an hour past the end normalises
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                    << ":" << c.minute << ":" << c.second << "." << c.hundredths);
    TimeRecord t;
    DateToTimeRecord(Date(c.year, c.month, c.day, c.hour, c.minute, c.second, c.hundredths), t);
    EXPECT_EQ(t.year, c.expected_year);
    // The expected value was worked out in double precision, so it is rounded to the stored format
    // first; exact equality would otherwise fail for fractions such as 750.25 / 1440.
    EXPECT_EQ(static_cast<double>(t.day), RoundToReal6(c.expected_day));
  }
}

TEST(TimeRecordTest, TwelveThirtyOnSecondJanuary) {
  TimeRecord t;
  DateToTimeRecord(Date(1990, 1, 2, 12, 30, 15, 0), t);
  // The expected number has eight decimals, hence a tolerance of half a unit in the last one.
  EXPECT_NEAR(static_cast<double>(t.day), 2.52100694, 5e-9);
}

// A day past the end loses the length of the year it leaves, and a day below 1 gains the length of
// the year it enters: 1991/366.25 less 365 is 1992/1.25, and 1993/0.5 plus 366 is 1992/366.5. A
// caller that may be more than a year off has to call again, since 1991/800 stops at 1992/435,
// still out of range.
TEST(TimeRecordTest, NormaliseTimeFourCases) {
  struct Case {
    int year;
    double day;
    int expected_year;
    double expected_day;
  } cases[] = {
      {1991, 366.25, 1992, 1.25},   // common year past its end
      {1992, 367.5, 1993, 1.5},     // leap year past its end
      {1993, 0.5, 1992, 366.5},     // before 1 January, into a leap year
      {1992, 0.5, 1991, 365.5},     // before 1 January, into a common year
      {1992, 366.5, 1992, 366.5},   // 31 December of a leap year stays
      {1991, 365.75, 1991, 365.75}, // in range: unchanged
      {1991, 1.0, 1991, 1.0},
      {1991, 800.0, 1992, 435.0},   // one correction per call only
      {1991, -400.0, 1990, -35.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "/" << c.day);
    TimeRecord t{static_cast<std::int16_t>(c.year), c.day};
    NormaliseTime(t);
    EXPECT_EQ(t.year, c.expected_year) << Show(t);
    // Exact comparison works because the days are whole numbers, halves or quarters, which the
    // stored format holds without rounding.
    EXPECT_EQ(static_cast<double>(t.day), c.expected_day) << Show(t);
  }
}

// The month and day come from the whole part, the time from the fraction. In 1992/366.999 the
// fraction is 86313.6 seconds, which is 23:58:33.6 and is cut to :33. Rounding can carry into the
// next day, so the date must be settled after the time has been rounded.
TEST(TimeRecordTest, TimeRecordToDateCases) {
  struct Case {
    int year;
    double day;
    int month, day_of_month, hour, minute, second;
  } cases[] = {
      {1992, 60.75, 2, 29, 18, 0, 0},  // leap day keeps its time of day
      {1992, 61.0, 3, 1, 0, 0, 0},
      {1992, 59.5, 2, 28, 12, 0, 0},
      {1991, 60.0, 3, 1, 0, 0, 0},
      {1992, 366.999, 12, 31, 23, 58, 33},
      {1991, 365.5, 12, 31, 12, 0, 0},
      {1990, 1.0, 1, 1, 0, 0, 0},
      {1990, 32.0, 2, 1, 0, 0, 0},
      {1990, 31.99999, 1, 31, 23, 59, 59},
      // The time of day is rounded to the nearest hundredth of a second, then cut to seconds.
      {1990, 1.5 + 0.5 / 86400.0, 1, 1, 12, 0, 0},           // 12:00:00.50
      {1990, 1.5 + 0.994 / 86400.0, 1, 1, 12, 0, 0},         // 12:00:00.994
      {1990, 1.5 + 0.996 / 86400.0, 1, 1, 12, 0, 1},         // 12:00:00.996 rounds to :01
      {1990, 1.5 + 60.0 / 86400.0 - 1e-9, 1, 1, 12, 1, 0},   // a hair below 12:01:00
      {1990, 2.0 - 1e-9, 1, 2, 0, 0, 0},                    // midnight is the next day
      {1992, 60.0 - 1e-9, 2, 29, 0, 0, 0},                  // into the leap day
      {1992, 61.0 - 1e-9, 3, 1, 0, 0, 0},                   // out of it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "/" << c.day);
    const TimeRecord t{static_cast<std::int16_t>(c.year), c.day};
    CalendarTime date;
    TimeRecordToDate(t, date);
    // Comparing the text also pins the hundredths to 00, even for rows whose input has a part of a
    // second.
    EXPECT_EQ(Text(date),
              Text(Date(c.year, c.month, c.day_of_month, c.hour, c.minute, c.second, 0)));
  }
}

// 1e-9 of a day is about 86 microseconds, well under half a hundredth of a second, so the time
// rounds up to midnight. Here that carry has to pass through the day and the month into the year.
TEST(TimeRecordTest, MidnightOfTheLastDayIsTheNextYear) {
  for (const TimeRecord& t : {TimeRecord{1991, 366.0 - 1e-9}, TimeRecord{1992, 367.0 - 1e-9}}) {
    SCOPED_TRACE(Show(t));
    CalendarTime date;
    TimeRecordToDate(t, date);
    EXPECT_EQ(date.year, t.year + 1);
    EXPECT_EQ(date.month, 1);
    EXPECT_EQ(date.day, 1);
    EXPECT_EQ(date.hour, 0);
    EXPECT_EQ(date.second, 0);
  }
}

// Every whole second of a day, built from the calendar and stepped on by whole seconds, reads
// back as the same second.
TEST(TimeRecordTest, WholeSecondsReadBackAsThemselves) {
  TimeRecord built;
  DateToTimeRecord(Date(2026, 12, 22, 0, 0, 0, 0), built);
  TimeRecord stepped = built;
  // Steps of seven seconds keep the run short while still reaching varied seconds, minutes and
  // hours. ASSERT stops at the first wrong second instead of reporting up to 12343 of them.
  for (int second = 0; second < 86400; second += 7) {
    // Splits the second count into a clock time: 45297 gives 12, 34 and 57.
    DateToTimeRecord(Date(2026, 12, 22, second / 3600, second / 60 % 60, second % 60, 0), built);
    CalendarTime date;
    TimeRecordToDate(built, date);
    ASSERT_EQ(date.hour * 3600 + date.minute * 60 + date.second, second);
    TimeRecordToDate(stepped, date);
    ASSERT_EQ(date.hour * 3600 + date.minute * 60 + date.second, second) << Show(stepped);
    // The sum is stored back as a six-byte real on each pass, so rounding errors add up in this
    // record, while built is made afresh. This is the harder case for the reading side.
    stepped.day = stepped.day.ToDouble() + 7 * DaysPerSecond;
  }
}

// Six o'clock is a quarter of a day, exact in binary, so a wrong date here comes from the month
// tables and not from rounding.
TEST(TimeRecordTest, DateRoundTripOverLeapAndCommonYears) {
  const int days_in_month[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int year : {1991, 1992}) {
    for (int month = 1; month <= 12; ++month) {
      const int days = days_in_month[month - 1] + (month == 2 && year == 1992 ? 1 : 0);
      for (int day = 1; day <= days; ++day) {
        TimeRecord t;
        DateToTimeRecord(Date(year, month, day, 6, 0, 0, 0), t);
        CalendarTime date;
        TimeRecordToDate(t, date);
        ASSERT_EQ(date.year, year);
        ASSERT_EQ(date.month, month) << year << "-" << month << "-" << day;
        ASSERT_EQ(date.day, day) << year << "-" << month << "-" << day;
        ASSERT_EQ(date.hour, 6);
      }
    }
  }
}

// A day outside the year is not normalised on the way to a date, yet the month stays within 1 to
// 12. Day 0.5 reads as noon of 0 January, and a huge day is held at 32767, the largest value of a
// 16-bit field.
TEST(TimeRecordTest, DayBelowOneHasNoUndefinedMonth) {
  CalendarTime date;
  TimeRecordToDate(TimeRecord{1990, 0.5}, date);
  EXPECT_EQ(date.month, 1);
  EXPECT_EQ(date.day, 0);
  EXPECT_EQ(date.hour, 12);
  TimeRecordToDate(TimeRecord{1990, 1e30}, date);  // far out of range: no overflow
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 32767);
}

// The result is a minus b in days, negative when a is earlier. From 1989 to 1997 it is 8 * 365 + 2
// = 2922. The rows around year 0 check that leap days are counted properly across the change of
// sign, where integer division rounds towards zero.
TEST(TimeRecordTest, DaysBetweenBothSigns) {
  struct Case {
    TimeRecord a, b;
    double expected;
  } cases[] = {
      {{1993, 1.0}, {1992, 1.0}, 366.0},
      {{1992, 1.0}, {1993, 1.0}, -366.0},
      {{1992, 1.0}, {1991, 1.0}, 365.0},
      {{1991, 1.0}, {1992, 1.0}, -365.0},
      {{1990, 10.5}, {1990, 2.25}, 8.25},
      {{1990, 2.25}, {1990, 10.5}, -8.25},
      {{1997, 1.0}, {1989, 1.0}, 8 * 365.0 + 2},  // leap years 1992 and 1996
      {{1989, 1.0}, {1997, 1.0}, -(8 * 365.0 + 2)},
      {{1993, 1.0}, {1992, 366.0}, 1.0},
      {{2, 1.0}, {-3, 1.0}, 5 * 365.0 + 1},  // year 0 is a leap year
      {{-3, 1.0}, {-9, 1.0}, 6 * 365.0 + 2},  // and so are -8 and -4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Show(c.a) + " - " + Show(c.b));
    EXPECT_DOUBLE_EQ(DaysBetween(c.a, c.b), c.expected);
  }
}

// The angle is counted in four-year cycles from 1981: each whole cycle adds 8.54333e-05 and each
// further year takes off 0.000663119. For 1990, nine years on, that is two cycles and one year.
// For 1979 the quotient of -2 by 4 is 0 and the remainder -2, so the yearly term is added twice.
TEST(TimeRecordTest, YearStartSiderealAngle) {
  struct Case {
    int year;
    double expected_rev;
  } cases[] = {
      {1981, 0.2765959911},
      {1990, 0.2765959911 + 2 * 8.54333e-05 - 0.000663119},  // two cycles and one year on
      {1985, 0.2765959911 + 8.54333e-05},
      {1984, 0.2765959911 - 3 * 0.000663119},
      {1979, 0.2765959911 + 2 * 0.000663119},  // before 1981 the remainder is negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_NEAR(YearStartSiderealAngle(static_cast<std::int16_t>(c.year)), c.expected_rev, 1e-15);
  }
  // The formula gives 0.2761037387 for 1990, within 1e-8 of this separately written figure.
  EXPECT_NEAR(YearStartSiderealAngle(1990), 0.27610373, 1e-8);
}

TEST(TimeRecordTest, StoredConstantsAreSixByteReals) {
  // Rounding leaves such a value unchanged, so double arithmetic with these constants starts from
  // exactly the number a six-byte real would hold.
  for (double v : {HalfPi, TwoPi, DegreesPerRadian, RadiansPerDegree, DaysPerSecond, kOneThird}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(RoundToReal6(v), v);
  }
  EXPECT_EQ(RoundToReal6(1.0 / 3.0), kOneThird);
  EXPECT_NEAR(DaysPerSecond, 1.0 / 86400.0, 1e-16);  // not the nearest 6-byte real: as stored
}

}  // namespace
}  // namespace orb::orbit

namespace orb::orbit {
namespace {

// The month moves by one and the day and time are kept. A day the new month lacks runs over: 31
// January 2026 becomes 31 February, three days past the 28th, so 3 March.
TEST(TimeRecordTest, StepMonthWrapsTheYearAndCarriesALongDay) {
  struct Case {
    CalendarTime from;
    bool up;
    const char* expected;
  };
  const Case cases[] = {
      {Date(1991, 12, 15, 6, 30, 0, 0), true, "1992-01-15 06:30:00.00"},
      {Date(1992, 1, 15, 6, 30, 0, 0), false, "1991-12-15 06:30:00.00"},
      {Date(2026, 1, 31, 0, 0, 0, 0), true, "2026-03-03 00:00:00.00"},  // 31 February carries on
  };
  for (const Case& c : cases) {
    TimeRecord time;
    DateToTimeRecord(c.from, time);
    StepMonth(time, c.up);
    CalendarTime date;
    TimeRecordToDate(time, date);
    EXPECT_EQ(Text(date), c.expected) << Text(c.from);
  }
}

}  // namespace
}  // namespace orb::orbit
