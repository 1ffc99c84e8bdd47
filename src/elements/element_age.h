// How old a satellite's elements are at a time, and the time "now" of the commands that need
// one (orbtool fetch, orbtool list objects --age).
#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"
#include "platform/dos/clock.h"

namespace orb::elements {

// Elements farther than this from the predicted times get a warning: the model's accuracy falls
// off with the time from the epoch.
inline constexpr double kElementAgeWarningDays = 30.0;
// The tracks' screens say so sooner: their predictions are looked at, not only printed.
inline constexpr double kElementAgeNoticeDays = 14.0;

// Days from the record's epoch to the UTC time: positive when the epoch is earlier.
double ElementAgeDays(const core::ObjectRecord& record, const platform::DateTime& at_utc);

// The current UTC time in seconds since 1970: ORBTOOL_NOW when it is set (YYYY-MM-DDTHH:MM:SS,
// UTC; for reproducible runs and tests), else the computer's clock. False with a message when
// ORBTOOL_NOW is set to something else.
bool CurrentUtcSeconds(std::int64_t& now_s, std::string& error);

// Seconds since 1970 UTC and the calendar time they are (the civil calendar).
std::int64_t UtcSecondsOf(const platform::DateTime& utc);
platform::DateTime DateTimeOfUtcSeconds(std::int64_t utc_s);
// YYYY-MM-DDTHH:MM:SS, UTC.
std::string UtcText(std::int64_t utc_s);

}  // namespace orb::elements
