/*
 * Finds one satellite's passes over one observer and turns them into the texts of a pass list.
 * PassList keeps copies of the satellite, observer and model, and Ensure repeats Search over
 * longer spans until enough finished passes are found or the search is complete. The row functions
 * format a found pass in the caller's time shift and distance unit. NextPassText and CountdownText
 * take the first pass not yet over and may make the list search further, which replaces the rows a
 * caller may be reading.
 */
#include "track/pass_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/sgp4/sgp4_step.h"
#include "orbit/sun.h"
#include "ui/format.h"

namespace orb::track {
namespace {

constexpr double kFirstSpanDays = 2.0;

double Deg(double rad) { return observation::Degrees(rad); }

// A pass day moved by shift_days, in whole seconds (rounded to the nearest).
long long WholeSeconds(double pass_day, double shift_days) {
  // Rounding comes before the split into date and clock, so both agree: 23:59:59.6 becomes
  // 00:00:00 on the next day.
  return std::llround((pass_day + shift_days) * orbit::kSecondsPerDay);
}

std::string ClockText(long long seconds) {
  long long in_day = seconds % 86400;
  // The remainder of a negative count is negative in C++: -1 becomes 86399, shown as 23:59:59.
  if (in_day < 0) in_day += 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", in_day / 3600, in_day / 60 % 60,
                in_day % 60);
  return text;
}

std::string DateText(long long seconds) {
  long long days = seconds / 86400;
  // Division truncates towards zero, so a time before day 0 needs one day less: -1 second belongs
  // to day -1, not day 0.
  if (seconds % 86400 < 0) --days;
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(orbit::PassTimeRecord(static_cast<double>(days)), date);
  return std::string(ui::MonthName(date.month)) + " " + ui::Width(date.day, 2);
}

// The row's fields at their columns of the text pop-up (1-based), left-aligned there.
struct Column {
  int at;
  std::string PassRowTexts::*field;
};
constexpr Column kColumns[] = {
    {2, &PassRowTexts::date},           {10, &PassRowTexts::aos},
    {20, &PassRowTexts::aos_azimuth},   {27, &PassRowTexts::highest_elevation},
    {33, &PassRowTexts::highest_time},  {43, &PassRowTexts::los},
    {53, &PassRowTexts::los_azimuth},   {59, &PassRowTexts::range},
    {67, &PassRowTexts::visible},
};

void PutAt(std::string& line, int column, const std::string& text) {
  const auto at = static_cast<std::size_t>(column - 1);
  if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
  line.replace(at, text.size(), text);
}

// The first row not over at a time, searching on as needed; null when none comes.
const PassListRow* RowAfter(PassList& list, double at_day) {
  // Asking for one row more than there are forces a longer search each time round, and Complete
  // ends the loop at the longest span or on failure. The returned pointer lies in the list's rows
  // and is invalid after the next search.
  for (;;) {
    for (const PassListRow& row : list.Rows()) {
      if (row.pass.los_day > at_day) return &row;
    }
    if (list.Complete()) return nullptr;
    list.Ensure(list.Rows().size() + 1);
  }
}

}  // namespace

PassList::PassList(const orbit::WorkingSatellite& satellite,
                   const orbit::WorkingObserver& observer,
                   const observation::SatelliteModel& model, double start_day)
    : satellite_(satellite), observer_(observer), model_(model), start_day_(start_day) {}

bool PassList::Ensure(std::size_t count) {
  while (rows_.size() < count && !Complete()) {
    // The spans run 2, 4, 8, 16 and 32 days.
    Search(span_days_ <= 0.0 ? kFirstSpanDays : std::min(kPassListMaxDays, 2.0 * span_days_));
  }
  return !failed_;
}

void PassList::Search(double span_days) {
  span_days_ = span_days;
  orbit::StationRecord station;
  orbit::ComputeStation(observer_, station);
  orbit::PassRequest request;
  request.start_day = start_day_;
  request.end_day = start_day_ + span_days;
  request.minimum_elevation_rad = static_cast<double>(observer_.minimum_elevation_rad);
  request.observer_radius_km = orbit::ObserverRadiusKm(station);
  request.bounds = orbit::PassBoundsFor(satellite_.mean_motion_rev_per_day.ToDouble(),
                                        satellite_.eccentricity.ToDouble());
  if (orbit::CheckOrbitElements(satellite_) != orbit::OrbitStatus::kOk) {
    // Failure also makes Complete true, so Ensure does not try the same elements again. Returning
    // before rows_ is cleared keeps the earlier rows.
    failed_ = true;
    return;
  }
  const orbit::PassSearch found = orbit::FindPasses(
      request, model_.sgp4 ? orbit::sgp4::Sgp4LookAngles(model_.prepared, satellite_, observer_)
                           : orbit::SecularLookAngles(satellite_, observer_));
  if (found.status != orbit::PassSearchStatus::kOk) failed_ = true;
  // A single pass, already under way at the start and not over by the end of the span. It gives no
  // row below, so this flag is what tells a satellite that stays up from one that never rises.
  always_up_ = found.status == orbit::PassSearchStatus::kOk && found.passes.size() == 1 &&
               found.passes[0].started && found.passes[0].unfinished;
  const double latitude_rad = observer_.latitude_rad.ToDouble();
  // The observer's longitude is west positive; the Sun's elevation takes it east positive.
  const double east_longitude_rad = -static_cast<double>(observer_.longitude_rad);
  rows_.clear();
  for (const orbit::Pass& pass : found.passes) {
    if (pass.unfinished) continue;
    PassListRow row;
    row.pass = pass;
    // Sunlight and the Sun's elevation are both taken at the highest point, so a pass that is lit
    // only near its rise or set does not count as visible.
    const double jd = orbit::PassDayToJulianDate(pass.tca_day);
    const orbit::EarthFixedPosition at =
        orbit::PositionFromLookAngles(observer_, station, pass.tca);
    const bool sunlit =
        orbit::IsSunlit(at.x_km, at.y_km, at.z_km, orbit::SunEarthFixedDirection(jd));
    const double sun_elevation_deg =
        Deg(orbit::SunElevation(jd, latitude_rad, east_longitude_rad));
    row.visible_to_eye = sunlit && sun_elevation_deg <= kVisibleSunElevationDeg;
    rows_.push_back(row);
  }
}

double PassDayOfTrackTime(const orbit::TimeRecord& track_time, bool utc,
                          const orbit::WorkingObserver& observer) {
  const double day = orbit::PassDay(track_time);
  // Local time is UTC plus the zone, so the zone is taken off: 12:00 in a zone of -5 hours is
  // 17:00 UTC.
  return utc ? day : day - observer.time_zone_days.ToDouble();
}

PassRowTexts PassRowFields(const PassListRow& row, double shift_days, double distance_factor) {
  const orbit::Pass& p = row.pass;
  PassRowTexts t;
  const long long aos = WholeSeconds(p.aos_day, shift_days);
  t.date = DateText(aos);
  t.aos = p.started ? "IN VIEW" : ClockText(aos);
  t.aos_azimuth = ui::Fixed(Deg(p.aos.azimuth_rad), 5, 1);
  t.highest_elevation = ui::Fixed(Deg(p.tca.elevation_rad), 4, 1);
  t.highest_time = ClockText(WholeSeconds(p.tca_day, shift_days));
  t.los = ClockText(WholeSeconds(p.los_day, shift_days));
  t.los_azimuth = ui::Fixed(Deg(p.los.azimuth_rad), 5, 1);
  t.range = ui::Fixed(p.tca.range_km * distance_factor, 6, 0);
  t.visible = row.visible_to_eye ? "YES" : "NO";
  return t;
}

std::string PassRowText(const PassRowTexts& fields) {
  std::string line;
  for (const Column& column : kColumns) PutAt(line, column.at, fields.*column.field);
  return line;
}

PassRowTexts PassHeadingFields(bool metric, int line) {
  if (line == 0) return {"", "AOS", "", "HIGHEST", "", "LOS", "", " RANGE", ""};
  return {"DATE", "TIME", "   AZ", "  EL", "TIME", "TIME", "   AZ", metric ? "    KM" : "    MI",
          "VIS"};
}

std::string DurationText(double days) {
  // Rounded to whole seconds before the split, so the seconds never show 60; a negative span shows
  // as 00:00:00.
  const long long seconds = std::max(0LL, std::llround(days * orbit::kSecondsPerDay));
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                seconds % 60);
  return text;
}

std::string NextPassText(PassList& list, double at_day) {
  const PassListRow* row = RowAfter(list, at_day);
  if (row == nullptr) {
    if (list.Failed()) return "PASSES COULD NOT BE COMPUTED";
    if (list.AlwaysUp()) return "ALWAYS ABOVE THE MINIMUM ELEVATION";
    return "NO PASS IN THE NEXT " + ui::Fixed(kPassListMaxDays, 0, 0) + " DAYS";
  }
  // RowAfter has already passed over the passes that ended, so a rise at or before at_day means
  // this one is under way.
  if (row->pass.aos_day <= at_day) {
    return "IN VIEW, LOS IN " + DurationText(row->pass.los_day - at_day);
  }
  return "NEXT AOS IN " + DurationText(row->pass.aos_day - at_day);
}

std::string CountdownText(PassList& list, double at_day) {
  const PassListRow* row = RowAfter(list, at_day);
  if (row == nullptr) {
    if (list.Failed()) return "";
    return list.AlwaysUp() ? "IN VIEW" : "NO AOS";
  }
  if (row->pass.aos_day <= at_day) return "LOS " + DurationText(row->pass.los_day - at_day);
  return "AOS " + DurationText(row->pass.aos_day - at_day);
}

}  // namespace orb::track
