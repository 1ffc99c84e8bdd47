/*
 * Checks the parsing of ISO dates, their conversion to and from hundredths of a second, and a
 * clock that keeps running after it is set.
 */
#include <gtest/gtest.h>

#include "platform/dos/clock.h"

namespace orb::platform {
namespace {

TEST(Clock, ParseAndConvert) {
  DateTime v;
  ASSERT_TRUE(ParseIsoDateTime("1992-02-29T23:59:59.5", v));
  EXPECT_EQ(v.hundredths, 50);
  const std::int64_t cs = DateTimeToUtcCentiseconds(v);
  // Half a second after 23:59:59.50 is midnight, and in a leap year 29 February is followed by 1
  // March.
  const DateTime back = UtcCentisecondsToDateTime(cs + 50);
  EXPECT_EQ(back.year, 1992);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 1);
  EXPECT_EQ(back.hour, 0);
  for (const char* bad : {"", "1992-02-29", "1992-13-01T00:00:00", "1992-02-29T24:00:00",
                          "1992-02-29T23:59:59x", "1992-02-29T23:59:59."}) {
    EXPECT_FALSE(ParseIsoDateTime(bad, v)) << bad;
  }
}

TEST(Clock, SettingMovesAnOffsetOnly) {
  Clock clock;
  clock.Simulate(DateTimeToUtcCentiseconds({2026, 12, 22, 12, 0, 0, 0}));
  clock.Set({1990, 6, 1, 8, 30, 15, 25}, true);
  DateTime now = clock.Read(true);
  EXPECT_EQ(now.year, 1990);
  EXPECT_EQ(now.minute, 30);
  EXPECT_EQ(now.hundredths, 25);
  // 100 hundredths are one second, so :15 becomes :16.
  clock.Advance(100);
  now = clock.Read(true);
  EXPECT_EQ(now.second, 16) << "the set clock keeps running";
}

}  // namespace
}  // namespace orb::platform
