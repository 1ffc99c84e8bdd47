// The graphics track's time fields, their Up/Down arithmetic, the slot selection and the labels.
#include "graphics/track_state.h"

#include <gtest/gtest.h>

#include "orbit/time_record.h"

namespace orb {
namespace {

using graphics::ChangeTimeField;
using graphics::GraphicsTrackState;

// The casts are needed because a braced initializer refuses to narrow an int variable to int16_t.
orbit::TimeRecord At(int year, int month, int day, int hour, int minute, int second) {
  orbit::TimeRecord t;
  orbit::DateToTimeRecord({static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                           static_cast<std::int16_t>(day), static_cast<std::int16_t>(hour),
                           static_cast<std::int16_t>(minute), static_cast<std::int16_t>(second), 0},
                          t);
  return t;
}

// The day comes padded to two characters, so an expected text for the third of March holds "Mar|
// 3" with the blank.
std::string Shown(const orbit::TimeRecord& t) {
  const graphics::DateTexts d = graphics::DateFieldTexts(t);
  return d.year + "|" + d.month + "|" + d.day + "|" + d.hour + ":" + d.minute + ":" + d.second;
}

// Sign and hours are joined without a separator, and the colons come from here, not from the
// state. They therefore appear even when the fields are blank.
std::string Increment(GraphicsTrackState& s) {
  const graphics::IncrementTexts t = graphics::IncrementFieldTexts(s.real_time, s.increment);
  return t.sign + t.hours + ":" + t.minutes + ":" + t.seconds;
}

TEST(GraphicsTrackTime, RealTimeIncrementIsBlank) {
  GraphicsTrackState s;
  EXPECT_EQ(Increment(s), "   :  :  ");
}

TEST(GraphicsTrackTime, IncrementStepsDownThroughZeroToMinusOneSecond) {
  GraphicsTrackState s;
  s.real_time = false;
  s.cursor_field = 1;
  // Nothing has set the increment yet, so a new state starts at plus one second.
  EXPECT_EQ(Increment(s), "+00:00:01");
  ChangeTimeField(s, false);
  EXPECT_EQ(Increment(s), "+00:00:00");
  // The comparison is exact because a tiny remainder would also be shown as 00:00:00 and pass the
  // text check above.
  EXPECT_EQ(s.increment.ToDouble(), 0.0) << "below half a second it is set to exactly 0";
  ChangeTimeField(s, false);
  EXPECT_EQ(Increment(s), "-00:00:01");
  EXPECT_LT(s.increment.ToDouble(), 0.0);
}

TEST(GraphicsTrackTime, IncrementFieldsAndSign) {
  GraphicsTrackState s;
  s.real_time = false;
  s.increment = 0.0;
  s.cursor_field = 4;
  ChangeTimeField(s, true);
  EXPECT_EQ(Increment(s), "+00:00:00") << "the sign of 0 stays +";
  s.cursor_field = 3;
  // Field 3 is the hours: 25 steps from zero make one day and one hour, of which only the hour
  // appears.
  for (int i = 0; i < 25; ++i) ChangeTimeField(s, true);
  EXPECT_EQ(Increment(s), "+01:00:00") << "whole days are not shown";
  s.cursor_field = 2;
  ChangeTimeField(s, true);
  s.cursor_field = 4;
  // Field 4 is the sign. The increment of one day, one hour and one minute is negated as a whole,
  // so hours and minutes still read 01:01.
  ChangeTimeField(s, false);
  EXPECT_EQ(Increment(s), "-01:01:00");
}

// One row of the table below: the field and direction to apply to a start time, and the text
// expected from Shown. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores.
struct FieldCase {
  const char* name;
  int field;
  bool up;
  orbit::TimeRecord from;
  const char* shown;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) {
  *os << c.name;
}

class GraphicsTrackFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(GraphicsTrackFieldTest, ChangesTheTrackTime) {
  const FieldCase& c = GetParam();
  GraphicsTrackState s;
  s.real_time = false;
  s.track_time = c.from;
  s.cursor_field = c.field;
  ChangeTimeField(s, c.up);
  EXPECT_EQ(Shown(s.track_time), c.shown);
}

// Fields 5 to 10 are second, minute, hour, year, day and month. A month step keeps the day number
// and lets it overflow: 31 January becomes 31 February, which in 1991 is 3 March. A year step
// keeps the day of the year: 1 March 1991 is day 60, which in 1992 is 29 February, and 5 May 1992
// is day 126, which in 1991 is 6 May.
INSTANTIATE_TEST_SUITE_P(
    Fields, GraphicsTrackFieldTest,
    ::testing::Values(
        FieldCase{"month_up_from_december", 10, true, At(1991, 12, 15, 10, 20, 30),
                  "1992|Jan|15|10:20:30"},
        FieldCase{"month_down_from_january", 10, false, At(1992, 1, 15, 10, 20, 30),
                  "1991|Dec|15|10:20:30"},
        FieldCase{"month_up_carries_a_long_day", 10, true, At(1991, 1, 31, 0, 0, 0),
                  "1991|Mar| 3|00:00:00"},
        FieldCase{"year_keeps_the_day_of_the_year", 8, true, At(1991, 3, 1, 6, 0, 0),
                  "1992|Feb|29|06:00:00"},
        FieldCase{"year_down", 8, false, At(1992, 5, 5, 6, 0, 0), "1991|May| 6|06:00:00"},
        FieldCase{"day_up_over_the_new_year", 9, true, At(1991, 12, 31, 23, 0, 0),
                  "1992|Jan| 1|23:00:00"},
        FieldCase{"hour_down_before_midnight", 7, false, At(1992, 1, 1, 0, 30, 0),
                  "1991|Dec|31|23:30:00"},
        FieldCase{"minute_up", 6, true, At(1991, 6, 1, 12, 59, 0), "1991|Jun| 1|13:00:00"},
        FieldCase{"second_down", 5, false, At(1991, 6, 1, 12, 0, 0), "1991|Jun| 1|11:59:59"},
        FieldCase{"field_0_changes_nothing", 0, true, At(1991, 6, 1, 12, 0, 0),
                  "1991|Jun| 1|12:00:00"}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

TEST(GraphicsTrackTime, CursorFieldWraps) {
  EXPECT_EQ(graphics::CursorFieldAfter(0, true), 1);
  EXPECT_EQ(graphics::CursorFieldAfter(10, true), 0);
  EXPECT_EQ(graphics::CursorFieldAfter(0, false), 10);
  EXPECT_EQ(graphics::CursorFieldAfter(5, false), 4);
}

TEST(GraphicsTrackSlots, StepGoesRoundToTheNextSatellite) {
  std::array<core::ObjectRecord, 8> slots{};
  // Slot numbers count from 1 and the array from 0, so index 4 is slot 5. A slot without a name
  // counts as free.
  slots[4].name = "FIVE";
  EXPECT_EQ(graphics::StepSlot(slots, 5, false), 5) << "only slot 5: PgUp keeps it";
  EXPECT_EQ(graphics::StepSlot(slots, 5, true), 5);
  EXPECT_EQ(graphics::StepSlot(slots, 1, true), 5) << "from a free slot 1";
  slots[1].name = "TWO";
  slots[7].name = "EIGHT";
  EXPECT_EQ(graphics::StepSlot(slots, 2, false), 8) << "before 1 comes 8";
  EXPECT_EQ(graphics::StepSlot(slots, 8, true), 2) << "after 8 comes 1, then 2";
}

// Trailing blanks are part of the expected values: "G.T. (C) " is filled up to the nine characters
// of "G.T. (IR)". EXPECT_STREQ compares the characters, where EXPECT_EQ would compare pointers.
TEST(GraphicsTrackLabels, TextsKeepTheirWidths) {
  EXPECT_STREQ(graphics::ModeLabel(false), "FAST TRACK     ");
  EXPECT_STREQ(graphics::PrintingLabel(false), "        ");
  EXPECT_STREQ(graphics::GroundTrackLabel(0), "G.T. (IR)");
  EXPECT_STREQ(graphics::GroundTrackLabel(1), "G.T. (C) ");
  EXPECT_STREQ(graphics::GroundTrackLabel(2), "         ");
  EXPECT_STREQ(graphics::AutomaticLabel(false), "       ");
  EXPECT_EQ(graphics::NextGroundTrackMode(1), 2);
  EXPECT_EQ(graphics::NextGroundTrackMode(2), 0);
}

}  // namespace
}  // namespace orb
