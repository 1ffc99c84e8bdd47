// SETUP OBSERVERS: the six fields of an observation point.
#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "setup/editor.h"
#include "setup/setup.h"
#include "ui/format.h"
#include "ui/help_topics.h"

namespace orb::setup {
namespace {

using core::ObserverRecord;
using ObserverField = Field<ObserverRecord>;

// A number field shown and edited in one format, at (3, row).
ObserverField NumberField(int row, int clear, int edit_width, int width, int decimals,
                          int help_topic, Real6 ObserverRecord::*member,
                          double (*limit)(double typed, const ui::Ui&),
                          std::string_view accepted = "0123456789+-.") {
  auto format = [=](const ObserverRecord& r, const ui::Ui&) {
    return ui::Fixed((r.*member).ToDouble(), width, decimals);
  };
  return {.column = 3,
          .row = row,
          .shown_clear = clear,
          .edit_clear = clear,
          .edit_width = edit_width,
          .accepted = ui::CharSetOf(accepted),
          .help_topic = help_topic,
          .shown = format,
          .edited = format,
          .store = [=](ObserverRecord& r, const std::string& text, const ui::Ui& u) {
            r.*member = limit(FieldNumber(text), u);
          }};
}

// An entry out of range stops at the nearer end and does not wrap: 200 is stored as 180, not as
// -160.
double LimitLongitude(double deg, const ui::Ui&) {
  return std::clamp(deg, -180.0, 180.0);
}

// The longitude as typed: degrees west, or with a trailing E or W ("0.1E" is -0.1, "105.27W"
// 105.27). A sign before a number with a letter makes no number (0), as any other bad text.
void StoreLongitude(ObserverRecord& r, const std::string& text, const ui::Ui& ui) {
  std::string_view number = text;
  double west_sign = 1.0;
  double degrees = 0.0;
  if (ui::TakeEastWestLetter(number, west_sign)) {
    const std::string_view digits = number.substr(std::min(number.find_first_not_of(' '),
                                                           number.size()));
    const bool signed_number = !digits.empty() && (digits[0] == '+' || digits[0] == '-');
    degrees = signed_number ? 0.0 : west_sign * FieldNumber(number);
  } else {
    degrees = FieldNumber(text);
  }
  r.longitude_deg = LimitLongitude(degrees, ui);
}

ObserverField LongitudeField() {
  // Edited 9 wide, the width it is shown in, so that an eastern longitude such as -151.2093
  // can be typed and keeps its last decimal on a visit.
  ObserverField field = NumberField(8, 9, 9, 8, 4, help::kTopicObserverLongitude,
                                    &ObserverRecord::longitude_deg, &LimitLongitude,
                                    "0123456789+-.EWew");
  field.store = &StoreLongitude;
  return field;
}

// Folded once: beyond +-270 the value stays outside +-90.
double LimitLatitude(double deg, const ui::Ui&) {
  if (deg < -90.0) return deg + 180.0;
  if (deg > 90.0) return deg - 180.0;
  return deg;
}

// Whole hours in -12..12 (13 is -11). A zone with a fraction of an hour is kept in -12..14,
// where such zones are (12.75 and 13.75 in the Chatham Islands).
double LimitTimeZone(double h, const ui::Ui&) {
  const double high = h == std::floor(h) ? 12.0 : 14.0;
  while (h < -12.0) h += 24.0;
  while (h > high) h -= 24.0;
  return h;
}

// The time zone: whole hours shown as 3 columns with no decimals, a zone of quarter or half
// hours with its fraction (5.75, -3.5). Values as long as "-11.75" are typed and shown; the
// columns beyond the three a whole hour takes are given back to the window when a shorter
// value follows.
ObserverField TimeZoneField() {
  auto format = [](const ObserverRecord& r, const ui::Ui&) {
    return ui::ZoneText(r.time_zone_h.ToDouble());
  };
  ObserverField field = NumberField(14, 3, 6, 3, 0, help::kTopicObserverTimeZone,
                                    &ObserverRecord::time_zone_h, &LimitTimeZone);
  field.extent = 6;
  field.shown = format;
  field.edited = format;
  return field;
}

// Stops at the nearer end: 95 is stored as 89 and -5 as 0.
double LimitMinimumElevation(double deg, const ui::Ui&) {
  return std::clamp(deg, 0.0, 89.0);
}

// Typed in the measure shown, stored in metres; -400 to 30000 in the measure shown.
double LimitHeight(double shown, const ui::Ui& ui) {
  const double entry = ui.factors.height_entry.ToDouble();
  return std::clamp(shown * entry, -400.0 * entry, 30000.0 * entry);
}

ObserverField HeightField() {
  auto format = [](const ObserverRecord& r, const ui::Ui& ui) {
    return ui::Fixed(r.height_m.ToDouble() * ui.factors.height_display.ToDouble(), 8, 2);
  };
  ObserverField field = NumberField(20, 8, 8, 8, 2, help::kTopicObserverHeight,
                                    &ObserverRecord::height_m, &LimitHeight);
  field.shown = format;
  field.edited = format;
  return field;
}

}  // namespace

void ObserverEditor(core::Core& core) {
  if (!PrepareCatalogue(core, core::kObserverFile, "OBSERVERS")) return;
  const bool metric = core.defaults.metric != 0;
  const EditorScreen<ObserverRecord> screen{
      .title = "SETUP OBSERVERS",
      .labels = {{15, 3, "OBSERVER NUMBER"},
                 {3, 4, "DESCRIPTION"},
                 {3, 7, "LONGITUDE (W)"},
                 {3, 10, "LATITUDE (N)"},
                 {3, 13, "TIME ZONE"},
                 {3, 16, "MINIMUM ELEVATION"},
                 {3, 19, metric ? "HEIGHT (METERS) ABOVE MSL" : "HEIGHT (FEET) ABOVE MSL"}},
      .keys_hint = "F2 = ADD OBSERVER F3 = REMOVE OBSERVER",
      .pages_hint = "PGUP/PGDN = CHANGE OBSERVER",
      .number_column = 32,
      .number_right_aligned = true,
      .removal_warning = "YOU ARE ABOUT TO DELETE AN OBSERVER.",
      .removal_proceed = "PRESS <\xC4\xC4\xD9  TO PROCEED...",
      .fields =
          {
              {.column = 3,
               .row = 5,
               .shown_clear = 30,
               .edit_clear = 30,
               .edit_width = 30,
               .accepted = ui::CharRange(' ', 'z'),
               .help_topic = help::kTopicObserverDescription,
               .shown = [](const ObserverRecord& r, const ui::Ui&) { return r.description; },
               .edited = [](const ObserverRecord& r, const ui::Ui&) { return r.description; },
               .store = [](ObserverRecord& r, const std::string& text,
                           const ui::Ui&) { r.description = text.substr(0, 30); }},
              LongitudeField(),
              NumberField(11, 8, 8, 7, 4, help::kTopicObserverLatitude,
                          &ObserverRecord::latitude_deg, &LimitLatitude),
              TimeZoneField(),
              NumberField(17, 4, 4, 4, 1, help::kTopicObserverMinElevation,
                          &ObserverRecord::minimum_elevation_deg, &LimitMinimumElevation),
              HeightField(),
          },
      .blank = [] { return ObserverRecord{}; },
      .sort_key = [](const ObserverRecord& r) -> const std::string& { return r.description; },
      .write = [](core::Core& c) { core::WriteObserverFile(c, c.observer_file_name); },
  };
  RunEditor(core, core.observers, screen);
}

}  // namespace orb::setup
