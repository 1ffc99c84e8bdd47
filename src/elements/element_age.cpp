/*
 * Turns calendar times into seconds since 1970 and back, and measures the days between a record's
 * epoch and a time. The conversions go through the platform's centiseconds, so each one scales by
 * 100.
 */
#include "elements/element_age.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "orbit/time_record.h"
#include "elements/text_fields.h"
#include "ui/clock_time.h"

namespace orb::elements {

double ElementAgeDays(const core::ObjectRecord& record, const platform::DateTime& at_utc) {
  orbit::TimeRecord at;
  orbit::DateToTimeRecord(ui::CalendarFromClock(at_utc), at);
  return orbit::DaysBetween(at.year, static_cast<double>(at.day), record.epoch_year,
                            record.epoch_day.ToDouble());
}

bool CurrentUtcSeconds(std::int64_t& now_s, std::string& error) {
  // An empty ORBTOOL_NOW counts as not set.
  if (const char* given = std::getenv("ORBTOOL_NOW"); given != nullptr && *given != '\0') {
    const std::optional<platform::DateTime> at = ParseDateTime(given);
    if (!at) {
      error = std::string("ORBTOOL_NOW \"") + given +
              "\" is not a date and time YYYY-MM-DDTHH:MM:SS (UTC)";
      return false;
    }
    now_s = UtcSecondsOf(*at);
    return true;
  }
  const platform::Clock clock;
  const std::int64_t cs = clock.NowCentiseconds();
  // Rounds down on both sides of 1970: -1 centisecond gives -((1 + 99) / 100) = -1, where plain
  // division would give 0.
  now_s = cs >= 0 ? cs / 100 : -((-cs + 99) / 100);
  return true;
}

std::int64_t UtcSecondsOf(const platform::DateTime& utc) {
  platform::DateTime whole = utc;
  // Without hundredths the centiseconds are a multiple of 100, so the division is exact before
  // 1970 too.
  whole.hundredths = 0;
  return platform::DateTimeToUtcCentiseconds(whole) / 100;
}

platform::DateTime DateTimeOfUtcSeconds(std::int64_t utc_s) {
  return platform::UtcCentisecondsToDateTime(utc_s * 100);
}

std::string UtcText(std::int64_t utc_s) {
  const platform::DateTime t = DateTimeOfUtcSeconds(utc_s);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  return text;
}

}  // namespace orb::elements
