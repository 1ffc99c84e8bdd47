/*
 * Prints a track's points as paged tables through the printer in PrintSettings.
 * PrintPredictionPoint writes a point's line, with page headings when a page begins and a date and
 * revolution block when the run of points breaks; ApplyPageRule then adds spacing and ends full
 * pages. The two share PrintState: line_counter is 1 on a fresh page, last_printed is the time of
 * the latest point printed, and printer_error stops further output. UiPrinter hands the text on to
 * the user interface's print functions.
 */
#include "track/print.h"

#include <cmath>
#include <string>

#include "observation/observation.h"
#include "orbit/time_record.h"
#include "ui/format.h"
#include "ui/text_utils.h"

namespace orb::track {
namespace {

using ui::Fixed, ui::MonthName, ui::TwoDigits, ui::Width;

// Writes a line unless an earlier write of the call failed.
void Line(const PrintSettings& settings, PrintState& state, const std::string& text) {
  if (state.printer_error) return;
  settings.printer.PrintLine(text, state.printer_error);
}

void PageHeadings(const PrintSettings& settings, PrintState& state,
                  const orbit::WorkingSatellite& satellite,
                  const orbit::WorkingObserver& observer) {
  const core::SystemDefaults& d = settings.defaults;
  const ui::ConversionFactors& f = settings.factors;
  const orbit::WorkingObserver& o = observer;
  const double lat = observation::Degrees(o.latitude_rad.ToDouble());
  const double lon = observation::Degrees(o.longitude_rad.ToDouble());
  const std::string distance = d.metric ? "(KM)" : "(MI)";
  // The heading lines are not added to line_counter, so the page limit in ApplyPageRule counts
  // only what follows them.
  Line(settings, state, d.cpi12_on);
  Line(settings, state, ui::CentreText("      Orbital predictions from  ORBITEER 2.1", 96));
  Line(settings, state, "");
  Line(settings, state,
       "      " + d.double_width_on + "Satellite: " + d.bold_on + satellite.name +
           d.double_width_off + d.bold_off);
  Line(settings, state,
       "      " + d.double_width_on + "Observation Point: " + d.bold_on + observer.description +
           d.double_width_off + d.bold_off);
  Line(settings, state,
       "      LAT: " + Fixed(std::fabs(lat), 6, 2) + (lat > 0 ? " N" : " S") +
           "              LON: " + Fixed(std::fabs(lon), 7, 2) + (lon > 0 ? " W" : " E") +
           "      HEIGHT: " + Fixed(o.height_m.ToDouble() * f.height_display.ToDouble(), 8, 1) +
           (d.metric ? " (Meters) ABOVE MSL" : " (FT) ABOVE MSL"));
  Line(settings, state,
       "      MINIMUM  ELEV.: " +
           Fixed(observation::Degrees(o.minimum_elevation_rad.ToDouble()), 4, 1) +
           "           TIME ZONE: " + ui::ZoneText(o.time_zone_days.ToDouble() * 24.0));
  Line(settings, state, "");
  Line(settings, state,
       "      " + d.bold_on +
           "DATE/          TIME       ELEV   AZIM    RANGE      LAT      LON       "
           "ALT      FREQ ");
  // The UTC label is padded to the seven characters of "(LOCAL)" to keep the units under their
  // columns.
  Line(settings, state,
       "      REVOLUTION #  " + std::string(d.utc ? "(UTC)  " : "(LOCAL)") + std::string(21, ' ') +
           distance + std::string(25, ' ') + distance + "     (MHZ)");
  Line(settings, state, "      " + std::string(87, '_') + d.bold_off);
}

}  // namespace

void UiPrinter::PrintLine(std::string_view text, bool& error) { ui::PrintLine(ui_, text, error); }

void UiPrinter::PrintText(std::string_view text, bool& error) { ui::PrintText(ui_, text, error); }

void PrintPredictionPoint(const PrintSettings& settings, const TrackShared& shared,
                          PrintState& state, Real6 increment_days,
                          const orbit::WorkingSatellite& satellite,
                          const orbit::WorkingObserver& observer,
                          const observation::Observation& seen) {
  if (!state.printing) return;
  const core::SystemDefaults& d = settings.defaults;
  const ui::ConversionFactors& f = settings.factors;
  const orbit::GroundPoint& point = seen.point;
  const bool above = seen.visible;
  // Without PrintAllPoints only points in view are printed. The skipped ones leave last_printed
  // unchanged, which is how the gap between two passes shows up below.
  if (shared.PrintAllPoints || above) {
    orbit::CalendarTime when;
    orbit::TimeRecordToDate(point.time, when);
    if (state.line_counter == 1) PageHeadings(settings, state, satellite, observer);
    const double gap_days = std::fabs(orbit::DaysBetween(point.time, state.last_printed));
    // The day as printed: a time that rounds up to midnight belongs to the next day.
    orbit::CalendarTime last;
    orbit::TimeRecordToDate(state.last_printed, last);
    const bool new_day = when.day != last.day || when.month != last.month;
    // The factor 1.1 leaves room for small differences in the step, while one missed step breaks
    // the run: at one-minute steps a gap over 66 seconds starts a new block. The absolute values
    // make this work for a negative increment too.
    if (state.line_counter == 1 || gap_days > 1.1 * std::fabs(increment_days.ToDouble()) ||
        new_day) {
      const std::string date = std::string(MonthName(when.month)) + " " + Width(when.day, 2) +
                               ", " + Width(when.year, 4);
      Line(settings, state, d.bold_on);
      Line(settings, state, "      " + ui::PadRight(date, 18));
      Line(settings, state, "      REV # " + Fixed(point.revolution.ToDouble(), 5, 0) + d.bold_off);
      // The bold code, the date and the revolution take a line each: on a fresh page the count
      // goes from 1 to 4, then to 5 with the point.
      state.line_counter += 3;
    }
    std::string line = std::string(20, ' ') + TwoDigits(when.hour) + ":" + TwoDigits(when.minute) +
                       ":" + TwoDigits(when.second);
    if (above) {
      line += d.bold_on + "  " + Fixed(seen.elevation_deg, 6, 1) + "  " +
              Fixed(seen.azimuth_deg, 6, 1) + "  " +
              Fixed(seen.range_km.ToDouble() * f.distance_display.ToDouble(), 6, 0) + d.bold_off;
    } else {
      // As wide as the three fields it replaces, 3 x (2 + 6) = 24, so the latitude stays in its
      // column.
      line += std::string(24, ' ');
    }
    const double lat = seen.latitude_deg;
    line += "    " + Fixed(std::fabs(lat), 5, 1) + (lat < 0 ? " S" : " N");
    // West is positive here, so a negative value is printed as E.
    const double lon = seen.west_longitude_deg;
    line += "  " + Fixed(std::fabs(lon), 6, 1) + (lon < 0 ? " E" : " W");
    line += "  " + Fixed(point.altitude_km.ToDouble() * f.distance_display.ToDouble(), 6, 0);
    if (above) {
      line += "  " + d.bold_on + Fixed(seen.frequency_mhz, 11, 6) + d.bold_off;
    }
    Line(settings, state, line);
    state.line_counter += 1;
    state.last_printed = point.time;
  }
  // A failed write turns printing off, so later calls return at their first test.
  if (state.printer_error && state.printing) state.printing = false;
}

void ApplyPageRule(const PrintSettings& settings, PrintState& state) {
  if (state.printer_error || !state.printing) return;
  // Counting the blank line moves the counter off the multiple of 6, so a following step that
  // prints nothing does not add another. On a fresh page two points bring the count to 6 and the
  // blank line makes it 7.
  if (state.line_counter % 6 == 0) {
    Line(settings, state, "");
    state.line_counter += 1;
  }
  if (state.line_counter > 45 && !state.printer_error) {
    settings.printer.PrintText(settings.defaults.form_feed, state.printer_error);
    // Makes the next printed point start with the page headings and a new date block.
    state.line_counter = 1;
  }
}

}  // namespace orb::track
