// The next passes of one satellite over one observer, as the tracks' pass lists show them: the
// search of orbit::FindPasses with the request `orbtool passes` makes (the satellite's bounds,
// the observer's minimum elevation and distance from the Earth's centre) and the track's own
// orbit model, from a start time on; and the texts of the rows, in the time scale and measures
// of the settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "observation/observation.h"
#include "orbit/passes.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::track {

// A pass counts as visible to the eye when the satellite is lit at its highest point while the
// Sun stands at least this far below the observer's horizon (civil twilight or darker).
inline constexpr double kVisibleSunElevationDeg = -6.0;
// How far ahead a list looks at most.
inline constexpr double kPassListMaxDays = 32.0;
// The rows of one page of a list.
inline constexpr std::size_t kPassRowsPerPage = 8;

struct PassListRow {
  orbit::Pass pass;
  bool visible_to_eye = false;
};

// The passes from a start time on, searched further ahead as more rows are asked for: the
// span doubles from two days up to kPassListMaxDays, each search again from the start, so a
// row found once stays the same row. A pass not over at the end of the span is not a row
// until a longer span finishes it.
class PassList {
 public:
  // start_day: UTC on the scale of orbit::PassDay.
  PassList(const orbit::WorkingSatellite& satellite, const orbit::WorkingObserver& observer,
           const observation::SatelliteModel& model, double start_day);

  // Searches on until at least `count` rows are there or the span is at its longest. False
  // when the model could not compute a time of the search (the rows found before stay).
  bool Ensure(std::size_t count);

  const std::vector<PassListRow>& Rows() const { return rows_; }
  double StartDay() const { return start_day_; }
  double SpanDays() const { return span_days_; }
  bool Failed() const { return failed_; }
  // The whole span searched, and no row more can come.
  bool Complete() const { return span_days_ >= kPassListMaxDays || failed_; }
  // Above the minimum elevation the whole span (a satellite that never sets).
  bool AlwaysUp() const { return always_up_; }

 private:
  void Search(double span_days);

  orbit::WorkingSatellite satellite_;
  orbit::WorkingObserver observer_;
  observation::SatelliteModel model_;
  double start_day_ = 0.0;
  double span_days_ = 0.0;
  bool failed_ = false;
  bool always_up_ = false;
  std::vector<PassListRow> rows_;
};

// The UTC pass day of a track time: a track in local time runs on the observer's time zone.
double PassDayOfTrackTime(const orbit::TimeRecord& track_time, bool utc,
                          const orbit::WorkingObserver& observer);

// What a row shows, each field as wide as its column: "Dec 22", "12:34:56", "123.4", "45.6",
// "12:40:01", "12:45:10", "301.2", "  1234" (the range at the highest point in km or miles) and
// "YES" or "NO". Times are rounded to the nearest second and moved by shift_days (the
// observer's time zone when the track shows local time). A pass under way at the start shows
// "IN VIEW" for its rise time.
struct PassRowTexts {
  std::string date, aos, aos_azimuth, highest_elevation, highest_time, los, los_azimuth, range,
      visible;
};
PassRowTexts PassRowFields(const PassListRow& row, double shift_days, double distance_factor);

// The whole row in the text pop-up's columns.
std::string PassRowText(const PassRowTexts& fields);
// The two heading lines over the columns (0: AOS, HIGHEST, LOS, RANGE; 1: DATE, TIME, AZ, EL,
// ..., KM or MI, VIS).
PassRowTexts PassHeadingFields(bool metric, int line);

// Days as a duration: "01:23:45", hours beyond a day counted on ("49:02:11").
std::string DurationText(double days);

// The first row of the list at a time (UTC pass day): "NEXT AOS IN 01:23:45", "IN VIEW, LOS IN
// 00:04:12", "ALWAYS ABOVE THE MINIMUM ELEVATION", "NO PASS IN THE NEXT 32 DAYS" or "PASSES
// COULD NOT BE COMPUTED". Searches on as far as it needs to.
std::string NextPassText(PassList& list, double at_day);
// The short form for a countdown: "AOS 01:23:45", "LOS 00:04:12", "NO AOS" ("" when the list
// failed).
std::string CountdownText(PassList& list, double at_day);

}  // namespace orb::track
