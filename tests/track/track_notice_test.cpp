// The texts of the notices beside a satellite's elements and of the pass list's durations.
#include <gtest/gtest.h>

#include "track/pass_list.h"
#include "track/track_notice.h"

namespace orb::track {
namespace {

struct NoticeCase {
  double age_days;
  bool no_sgp4_set;
  const char* text;
};

// The 14-day limit applies to the age before it is cut to whole days, so 14.0 shows nothing and
// 14.2 reads 14 DAYS OLD. A missing SGP4 set has its own text at 2 days and is a suffix at 382.4.
TEST(ElementNotice, SaysSoBeyondFourteenDaysEitherWay) {
  const NoticeCase cases[] = {
      {13.0, false, ""},
      {14.0, false, ""},
      {14.2, false, "ELEMENTS 14 DAYS OLD"},
      {15.0, false, "ELEMENTS 15 DAYS OLD"},
      {382.4, false, "ELEMENTS 382 DAYS OLD"},
      {-15.0, false, "ELEMENTS 15 DAYS AHEAD"},
      {-13.9, false, ""},
      {2.0, true, "SECULAR: NO SGP4 SET"},
      {382.4, true, "ELEMENTS 382 DAYS OLD, NO SGP4 SET"},
  };
  for (const NoticeCase& c : cases) {
    EXPECT_EQ(ElementNotice(c.age_days, c.no_sgp4_set), c.text) << c.age_days;
  }
}

TEST(ElementNotice, AgeIsFromTheEpochToTheTime) {
  orbit::WorkingSatellite satellite;
  satellite.epoch_year = 2026;
  satellite.epoch_day = 341.5;  // 2026-12-07 12:00
  EXPECT_NEAR(ElementAgeDays(satellite, orbit::PassDay(orbit::TimeRecord{2026, 356.5})), 15.0,
              1e-6);
  // 2026 has 365 days, so this epoch is day 371.5 counted from the start of 2026 and the age is
  // 356.5 - 371.5 = -15.
  satellite.epoch_year = 2027;
  satellite.epoch_day = 6.5;  // 2027-01-06 12:00
  EXPECT_NEAR(ElementAgeDays(satellite, orbit::PassDay(orbit::TimeRecord{2026, 356.5})), -15.0,
              1e-6);
}

// Hours run past 24 with no day field: two days and one hour read 49. A negative duration shows as
// zero.
TEST(PassListTexts, DurationsCountHoursOnBeyondADay) {
  EXPECT_EQ(DurationText(0.0), "00:00:00");
  EXPECT_EQ(DurationText((3600.0 + 23 * 60 + 45) / 86400.0), "01:23:45");
  EXPECT_EQ(DurationText((49 * 3600.0 + 2 * 60 + 11) / 86400.0), "49:02:11");
  EXPECT_EQ(DurationText(-1.0), "00:00:00");
}

}  // namespace
}  // namespace orb::track
