// The computer's clock as the tracks use it: read into a time record, set from one.
#pragma once

#include "orbit/time_record.h"
#include "platform/dos/clock.h"

namespace orb::ui {

struct Ui;

orbit::CalendarTime CalendarFromClock(const platform::DateTime& clock);
platform::DateTime ClockFromCalendar(const orbit::CalendarTime& date);

// The clock now, UTC or the machine's local time, as a time record.
void ReadClockTime(Ui& ui, bool utc, orbit::TimeRecord& time);
// Sets the clock to the time record's date and time of day (hundredths 0).
void SetClockFromTime(Ui& ui, const orbit::TimeRecord& time, bool utc);

}  // namespace orb::ui
