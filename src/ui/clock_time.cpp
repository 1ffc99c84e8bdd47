/*
 * Moves times between the platform clock and the orbit code's time record, passing through
 * CalendarTime in both directions.
 */
#include "ui/clock_time.h"

#include <cstdint>

#include "ui/ui.h"

namespace orb::ui {

orbit::CalendarTime CalendarFromClock(const platform::DateTime& c) {
  // Filled by position, so the order from year to hundredths must match the struct's declaration.
  return {static_cast<std::int16_t>(c.year),   static_cast<std::int16_t>(c.month),
          static_cast<std::int16_t>(c.day),    static_cast<std::int16_t>(c.hour),
          static_cast<std::int16_t>(c.minute), static_cast<std::int16_t>(c.second),
          static_cast<std::int16_t>(c.hundredths)};
}

platform::DateTime ClockFromCalendar(const orbit::CalendarTime& d) {
  return {d.year, d.month, d.day, d.hour, d.minute, d.second, d.hundredths};
}

void ReadClockTime(Ui& ui, bool utc, orbit::TimeRecord& time) {
  orbit::DateToTimeRecord(CalendarFromClock(ui.platform.clock.Read(utc)), time);
}

void SetClockFromTime(Ui& ui, const orbit::TimeRecord& time, bool utc) {
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(time, date);
  // Drops the fraction without rounding: 5.99 seconds sets the clock to 5.00.
  date.hundredths = 0;
  ui.platform.clock.Set(ClockFromCalendar(date), utc);
}

}  // namespace orb::ui
