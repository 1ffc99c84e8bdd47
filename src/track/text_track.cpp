/*
 * Runs the text-mode track of one satellite from set-up to ESC. After the set-up and its checks, a
 * loop computes the point for time_, writes it to the screen, passes it to the link and the
 * printer, and lets TimeStep choose the next time. In real time that is the clock's time about
 * once a second; in fast track it is the old time plus increment_, at the chosen pace. Keys are
 * polled inside TimeStep, so a key can change the mode, the time or the increment between two
 * points, and AbortRequested ends each of these loops.
 */
#include "track/text_track.h"

#include <cmath>
#include <cstdint>

#include "core/core.h"
#include "core/files.h"
#include "orbit/constants.h"
#include "orbit/propagation.h"
#include "orbit/time_record.h"
#include "track/pass_popup.h"
#include "track/print.h"
#include "track/setup_screen.h"
#include "track/track_notice.h"
#include "ui/attention.h"
#include "ui/clock_time.h"
#include "ui/format.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::track {
namespace {

constexpr int kFieldRow = 7;
constexpr int kStatusRow = 19;
constexpr int kLinkRow = 13;  // the rotator and radio link's status, when there is a link

// Fields are numbered from right to left: 1 to 3 are the interval's seconds, minutes and hours, 4
// its sign, 5 to 7 the time's seconds, minutes and hours, 8 the year, 9 the day and 10 the month.
struct Field {
  int column;
  int width;
};
// Fields 1..10 of row 7; index 0 unused.
constexpr Field kFields[11] = {{0, 0},  {63, 2}, {60, 2}, {57, 2}, {55, 1}, {43, 2},
                               {40, 2}, {37, 2}, {25, 4}, {22, 2}, {11, 9}};

// Holds the state of one track. selected_field_ is 0 whenever real_time_ is true, so no field is
// highlighted or can be changed while the clock sets the time.
class TextTrackRun {
 public:
  TextTrackRun(core::Core& core, TrackShared& shared)
      : core_(core), ui_(core.ui), screen_(core.ui.screen), shared_(shared) {}

  void Run();

 private:
  bool Utc() const { return core_.defaults.utc != 0; }
  orbit::TimeBase Base() const { return Utc() ? orbit::TimeBase::kUtc : orbit::TimeBase::kLocal; }
  void ReadClock(orbit::TimeRecord& time) const;
  void DrawScreen();
  void DrawField(int field, const std::string& text);
  void DrawIncrementFields();
  void DrawDateFields(const orbit::TimeRecord& time);
  void DrawModeWord();
  // + and -: the fast track's pace, shown for a moment after the mode word.
  void ChangePace(bool faster);
  void EraseShownPace();
  void WaitForPace();
  void ShowValues();
  void ShowLinkStatus();
  // Rows 2 to 4: the observer's description, place, time zone, minimum elevation and height.
  void DrawObserverRows();
  void TimeStep(bool start);
  ui::CommandCode KeyStep(bool pausing);
  void ChangeField(bool up);
  void At(int column, int row, std::uint8_t attr, int blanks, const std::string& text = "");

  core::Core& core_;
  ui::Ui& ui_;
  platform::TextScreen& screen_;
  TrackShared& shared_;

  orbit::WorkingSatellite satellite_;
  orbit::TimeRecord time_;
  // The clock reading at which the last real-time step ended; the next one is measured from it.
  // Fast steps leave it alone.
  orbit::TimeRecord last_step_;
  PrintState print_;
  // In days and signed, so a fast track can run backwards. It starts at one second.
  Real6 increment_ = orbit::DaysPerSecond;
  bool real_time_ = true;
  int selected_field_ = 0;
  // The field selected when fast track was last left; F2 selects it again on the way back.
  int saved_field_ = 0;
  observation::ObservationTrack track_;
  observation::Observation observation_;
  std::uint64_t link_generation_ = UINT64_MAX;
  FastPacer pacer_;
  bool pace_shown_ = false;
  std::int64_t pace_shown_until_us_ = 0;
  NoticeLine notice_{30, 9, 46};  // old elements, a missing SGP4 set: right of "Revolution Number"
};

// Writing the blanks moves the cursor, hence the second GotoXY. Without text the call just erases,
// and with 0 blanks it writes over what is there.
void TextTrackRun::At(int column, int row, std::uint8_t attr, int blanks, const std::string& text) {
  screen_.SetTextAttr(attr);
  screen_.GotoXY(column, row);
  ui::WriteSpaces(ui_, blanks);
  if (!text.empty()) {
    screen_.GotoXY(column, row);
    screen_.Write(text);
  }
}

void TextTrackRun::ReadClock(orbit::TimeRecord& time) const {
  ui::ReadClockTime(ui_, Utc(), time);
}

// Draws only what stays the same during the track, plus the observer rows, which are drawn again
// when the observer moves. It needs satellite_ to be chosen already, as the title shows its name.
void TextTrackRun::DrawScreen() {
  const ui::ColorSet& c = ui_.colors;
  const core::SystemDefaults& d = core_.defaults;
  const bool metric = d.metric != 0;
  ui::OpenWindowPair(ui_, ui::window::kTextTrack);
  screen_.SetTextAttr(c.Normal());
  screen_.ClearScreen();
  auto centred = [&](int row, std::uint8_t attr, const std::string& text, int width = 75) {
    screen_.SetTextAttr(attr);
    screen_.GotoXY(1, row);
    screen_.Write(ui::CentreText(text, width));
  };
  auto label = [&](int column, int row, const std::string& text) {
    screen_.SetTextAttr(c.Normal());
    screen_.GotoXY(column, row);
    screen_.Write(text);
  };
  centred(1, c.Title(), "CURRENT TRACKING DATA FOR " + satellite_.name);
  DrawObserverRows();
  centred(5, c.Title(), std::string(75, '_'));
  label(17, 6, std::string("Date                Time") + (d.utc ? " (UTC)" : " (LOCAL)"));
  label(55, 6, "Interval");
  for (int column : {24}) label(column, 7, ",");
  for (int column : {39, 42, 59, 62}) label(column, 7, ":");
  centred(8, c.Normal(), "********** S A T E L L I T E    D A T A **********");
  label(5, 9, "Revolution Number");
  label(5, 11, "Latitude");
  label(30, 11, "Longitude");
  label(55, 11, metric ? "Altitude (KM)" : "Altitude (MI)");
  centred(14, c.Normal(), "************ T R A C K I N G   D A T A ***********");
  label(5, 15, "Azimuth");
  label(30, 15, "Elevation");
  label(55, 15, metric ? "Slant Range (KM)" : "Slant Range (MI)");
  label(15, 17, metric ? "Range Rate (KM/SEC)" : "Range Rate (MI/SEC)");
  label(40, 17, "Frequency (MHZ)");
  centred(20, c.Highlight(), "PRESS F1 FOR HELP", 73);
  centred(21, c.Highlight(), "PRESS ESC TO END TRACKING", 73);
}

// Blanks the field to its full width before writing, so an empty text clears it.
void TextTrackRun::DrawField(int field, const std::string& text) {
  const Field& f = kFields[field];
  At(f.column, kFieldRow, field == selected_field_ ? ui_.colors.DataEntry() : ui_.colors.Highlight(),
     f.width, text);
}

void TextTrackRun::DrawIncrementFields() {
  if (real_time_) {
    for (int field = 1; field <= 4; ++field) DrawField(field, "");
    return;
  }
  // Adding and subtracting steps can leave a tiny remainder instead of zero. Without this a
  // remainder just below zero would show as a minus sign before 00:00:00.
  if (std::fabs(increment_.ToDouble()) < orbit::kHalfSecondDays) increment_ = 0.0;
  // |increment| to the nearest second, as the time of day of the calendar conversion (modulo a
  // day).
  orbit::CalendarTime shown;
  // The half second turns cutting off into rounding. An interval of 90 minutes is 0.0625 day and
  // shows as 01:30:00; one of 25 hours shows as 01:00:00, though the track still steps by the full
  // 25.
  const double shown_days = std::fabs(increment_.ToDouble()) + orbit::kHalfSecondDays;
  orbit::TimeRecordToDate({1990, shown_days}, shown);
  DrawField(4, increment_.ToDouble() >= 0.0 ? "+" : "-");
  DrawField(3, ui::TwoDigits(shown.hour));
  DrawField(2, ui::TwoDigits(shown.minute));
  DrawField(1, ui::TwoDigits(shown.second));
}

void TextTrackRun::DrawDateFields(const orbit::TimeRecord& time) {
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(time, date);
  DrawField(10, ui::PadLeft(ui::RemoveBlanks(ui::MonthName(date.month)), 9));
  DrawField(9, ui::Width(date.day, 2));
  DrawField(8, ui::Width(date.year, 4));
  DrawField(7, ui::TwoDigits(date.hour));
  DrawField(6, ui::TwoDigits(date.minute));
  DrawField(5, ui::TwoDigits(date.second));
}

void TextTrackRun::DrawModeWord() {
  At(12, kStatusRow, ui_.colors.DataEntry(), 15, real_time_ ? "REAL TIME TRACK" : "FAST TRACK     ");
  pace_shown_ = false;
}

// The new pace is kept in shared_, so it outlives this track object. The word is blanked again by
// EraseShownPace once its time is over, or by any earlier DrawModeWord.
void TextTrackRun::ChangePace(bool faster) {
  if (real_time_) return;
  shared_.FastPace = faster ? FasterPace(shared_.FastPace) : SlowerPace(shared_.FastPace);
  // In the blanks after the mode word, so nothing else on the screen moves.
  At(12, kStatusRow, ui_.colors.DataEntry(), 15, "FAST TRACK" + PaceWord(shared_.FastPace));
  pace_shown_ = true;
  pace_shown_until_us_ = ui_.platform.PaceMicroseconds() + kPaceShownUs;
}

void TextTrackRun::EraseShownPace() {
  if (pace_shown_ && ui_.platform.PaceMicroseconds() >= pace_shown_until_us_) DrawModeWord();
}

// Keeps polling keys while it waits, so a long pace does not block the keyboard. F2 into real time
// or ESC ends the wait early, and a change of pace counts at once because FastPace is read anew on
// each turn.
void TextTrackRun::WaitForPace() {
  while (!ui_.AbortRequested && !real_time_ && !pacer_.Due(ui_.platform, shared_.FastPace)) {
    KeyStep(false);
  }
  ui_.platform.PaceUntil(0);
}

void TextTrackRun::ShowValues() {
  const ui::ColorSet& c = ui_.colors;
  const double distance = ui_.factors.distance_display.ToDouble();
  const std::uint8_t value = c.Highlight();
  const observation::Observation& o = observation_;
  At(5, 10, value, 7, ui::Fixed(o.point.revolution.ToDouble(), 5, 0));
  const double lat = o.latitude_deg;
  At(5, 12, value, 6, ui::Fixed(std::fabs(lat), 6, 2) + (lat >= 0 ? " N" : " S"));
  const double lon = o.west_longitude_deg;
  At(30, 12, value, 9, ui::Fixed(std::fabs(lon), 7, 2) + (lon > 0 ? " W" : " E"));
  At(55, 12, value, 6, ui::Fixed(o.point.altitude_km.ToDouble() * distance, 6, 0));
  // The five tracking values are blanked first and written only for a visible satellite; otherwise
  // the figures of the last visible point would stay on the screen after it has set.
  At(5, 16, value, 6);
  At(30, 16, value, 6);
  At(55, 16, value, 7);
  At(15, 18, value, 5);
  At(40, 18, value, 11);
  if (o.visible) {
    At(5, 16, value, 0, ui::Fixed(o.azimuth_deg, 6, 2));
    At(30, 16, value, 0, ui::Fixed(o.elevation_deg, 6, 2));
    At(55, 16, value, 0, ui::Fixed(o.range_km.ToDouble() * distance, 6, 0));
    At(15, 18, value, 0, ui::Fixed(o.range_rate_km_s.ToDouble() * distance, 5, 1));
    if (o.has_frequency) At(40, 18, value, 0, ui::Fixed(o.frequency_mhz, 11, 6));
  }
  DrawDateFields(o.point.time);
}

void TextTrackRun::DrawObserverRows() {
  const ui::ColorSet& c = ui_.colors;
  const orbit::WorkingObserver& o = shared_.CurrentObserver;
  const bool metric = core_.defaults.metric != 0;
  auto centred = [&](int row, const std::string& text) {
    screen_.SetTextAttr(c.Title());
    screen_.GotoXY(1, row);
    screen_.Write(ui::CentreText(text, 75));
  };
  // Longitude counts positive to the west, so a value below zero gets an E. The time zone is held
  // in days: -0.25 becomes -6 hours.
  const double lat = observation::Degrees(o.latitude_rad.ToDouble());
  const double lon = observation::Degrees(o.longitude_rad.ToDouble());
  const std::string lat_text = ui::Fixed(lat, 5, 2) + (lat < 0 ? "S" : "N");
  const std::string lon_text = ui::Fixed(lon, 6, 2) + (lon < 0 ? "E" : "W");
  const std::string zone_text = ui::ZoneText(o.time_zone_days.ToDouble() * 24.0);
  const std::string elevation_text =
      ui::Fixed(observation::Degrees(o.minimum_elevation_rad.ToDouble()), 5, 2);
  const std::string height_text =
      ui::Fixed(o.height_m.ToDouble() * ui_.factors.height_display.ToDouble(), 5, 0) +
      (metric ? " METERS" : " FEET");
  centred(2, "CURRENT OBSERVATION POINT: " + ObserverLabel(shared_.Gps, o.description, false));
  centred(3, lat_text + " Lat   " + lon_text + " Lon   " + "  Time Zone: " + zone_text);
  centred(4, "MINIMUM ELEVATION: " + elevation_text + "   HEIGHT ABOVE M.S.L.:" + height_text);
}

// Writes only when the status has changed since link_generation_, which saves redrawing it at each
// point. Both texts are cut to the width that is blanked, so the first, from column 5, ends before
// the second starts at column 40.
void TextTrackRun::ShowLinkStatus() {
  if (!LinkStatusChanged(shared_, link_generation_)) return;
  const std::uint8_t value = ui_.colors.Highlight();
  At(5, kLinkRow, value, 35, shared_.Link->RotatorStatus().substr(0, 35));
  At(40, kLinkRow, value, 36, shared_.Link->RadioStatus().substr(0, 36));
}

// Moves the selected field one unit up or down. The date fields act on time_, whose day carries
// the time of day as its fraction, so a minute past the hour or an hour past midnight carries over
// by itself. The point for the new time is computed on the next pass of the loop in Run.
void TextTrackRun::ChangeField(bool up) {
  const double sign = up ? 1.0 : -1.0;
  auto add_days = [&](double days) {
    time_.day = time_.day.ToDouble() + sign * days;
    orbit::NormaliseTime(time_);
  };
  switch (selected_field_) {
    case 10:
      orbit::StepMonth(time_, up);
      break;
    case 9: add_days(1.0); break;
    // Only the year changes and the day of the year stays, so a date after February can shift by
    // one day between a leap year and a common one.
    case 8: time_.year = static_cast<std::int16_t>(time_.year + (up ? 1 : -1)); break;
    case 7: add_days(orbit::kDaysPerHour); break;
    case 6: add_days(orbit::kDaysPerMinute); break;
    case 5: add_days(orbit::kDaysPerWholeSecond); break;
    case 4: increment_ = -increment_.ToDouble(); break;
    // The three interval fields add to the signed value, not to its size: at -00:00:10, up on the
    // seconds gives -00:00:09. Steps through zero therefore flip the sign by themselves.
    case 3: increment_ = increment_.ToDouble() + sign * orbit::kDaysPerHour; break;
    case 2: increment_ = increment_.ToDouble() + sign * orbit::kDaysPerMinute; break;
    case 1: increment_ = increment_.ToDouble() + sign * orbit::kDaysPerWholeSecond; break;
    default: break;
  }
}

// Handles at most one key and returns its command, which the pause loop needs to see the second
// F3. pausing is true only for calls from that loop.
ui::CommandCode TextTrackRun::KeyStep(bool pausing) {
  ui::CommandCode command = ui::cmd::kNone;
  char character = 0;
  ui::PollKeyCommand(ui_, command, character);
  switch (command) {
    case ui::cmd::kF1:
      core::ShowHelp(core_, help::kTopicTextTrack);
      break;
    case ui::cmd::kF2:
      if (real_time_) {
        // Going to fast track leaves time_ as it is, so the track carries on from the last time.
        // Going back reads the clock at once, and the changed date and time are given up.
        selected_field_ = saved_field_;
        real_time_ = false;
      } else {
        saved_field_ = selected_field_;
        selected_field_ = 0;
        ReadClock(time_);
        real_time_ = true;
      }
      DrawIncrementFields();
      DrawModeWord();
      break;
    case ui::cmd::kF3:
      // The F3 that ends a pause arrives here in the inner call. It must do nothing but be
      // returned, or it would start another pause inside the first.
      if (pausing) break;
      At(36, kStatusRow, ui_.colors.DataEntry(), 7, "PAUSING");
      // The other keys keep working during a pause, so the time, the interval and the mode can be
      // changed before the track goes on.
      while (KeyStep(true) != ui::cmd::kF3 && !ui_.AbortRequested) {
      }
      At(36, kStatusRow, ui_.colors.Normal(), 7);
      break;
    case ui::cmd::kF4:
      // Printing can be switched on only in fast track but off in either mode. Switching it off
      // sets the counter to 1, so that the next printout begins on a new page.
      if (print_.printing) {
        if (!print_.printer_error) print_.line_counter = 1;
        print_.printing = false;
      } else if (!real_time_) {
        print_.printing = true;
      }
      if (print_.printing) {
        At(54, kStatusRow, ui_.colors.DataEntry(), 8, "PRINTING");
      } else {
        At(54, kStatusRow, ui_.colors.Normal(), 8);
      }
      break;
    case ui::cmd::kF10:
      ui::SetClockFromTime(ui_, time_, Utc());
      break;
    case ui::cmd::kLeft:
    case ui::cmd::kRight:
    case ui::cmd::kUp:
    case ui::cmd::kDown:
      if (!real_time_) {
        if (command == ui::cmd::kLeft) {
          // Left goes to the higher number because the fields count from the right. Both
          // directions pass through 0, no selection: Left from 10 gives 0, and Left again gives 1,
          // the interval's seconds.
          selected_field_ = selected_field_ == 10 ? 0 : selected_field_ + 1;
        } else if (command == ui::cmd::kRight) {
          selected_field_ = selected_field_ == 0 ? 10 : selected_field_ - 1;
        } else if (selected_field_ != 0) {
          ChangeField(command == ui::cmd::kUp);
        }
      }
      DrawIncrementFields();
      DrawDateFields(time_);
      break;
    default:
      if (character == '+' || character == '-') ChangePace(character == '+');
      if (IsPassListKey(character)) {
        ShowPassList(core_, satellite_, shared_.CurrentObserver, track_.model, time_);
      }
      break;
  }
  return command;
}

// Sets time_ for the next point. With start set it first reads the clock and then waits as in any
// real-time step, so the first point comes about a second later and keys already count before it.
void TextTrackRun::TimeStep(bool start) {
  if (start) {
    ReadClock(time_);
    last_step_ = time_;
    DrawModeWord();
  }
  if (!real_time_) {
    // The increment is added before the keys are polled, so a field changed during the wait alters
    // the very time that is computed next.
    time_.day = time_.day.ToDouble() + increment_.ToDouble();
    orbit::NormaliseTime(time_);
    KeyStep(false);
    WaitForPace();
    EraseShownPace();
    return;
  }
  do {
    KeyStep(false);
    // Read after the key, so when F2 has just switched to fast track the loop ends with the
    // current clock time as its starting point, without an increment added.
    ReadClock(time_);
  } while (!(orbit::DaysBetween(time_, last_step_) >= orbit::DaysPerSecond) &&
           !ui_.AbortRequested && real_time_);
  last_step_ = time_;
  if (real_time_) AwaitNextSecond(ui_.platform);
}

void TextTrackRun::Run() {
  // What another program (orbtool) wrote since the catalogues were read is tracked too.
  core::RefreshFiles(core_, core::kObjectFile | core::kObserverFile | core::kSettingsFile);
  if (core_.objects.empty() || core_.observers.empty()) {
    ui::ShowAttention(ui_, {"SORRY...CANNOT BEGIN SATELLITE TRACKING!",
                            "THIS IS BECAUSE OBSERVER AND/OR OBJECT DATA COULDN'T BE LOCATED.", "",
                            "This could be because the DATA PATH is not properly",
                            "defined in the CONFIG SYSTEM option.", "",
                            "PRESS RETURN TO GO BACK..."});
    return;
  }
  ui_.AbortRequested = false;
  SelectObjectAndObserver(core_, shared_, satellite_);
  // No track window, link or moving observer has been started yet, so leaving here needs no
  // clean-up. The same holds for the return after the element check.
  if (ui_.AbortRequested) return;
  // Elements the model cannot compute never start a track.
  const orbit::OrbitStatus status = orbit::CheckOrbitElements(satellite_);
  if (status != orbit::OrbitStatus::kOk) {
    ui::ShowAttention(ui_, {"SORRY...CANNOT TRACK " + satellite_.name + "!",
                            ui::UpperCase(orbit::OrbitStatusText(status)), "",
                            "Check its orbital elements in the SETUP SATELLITES option.", "",
                            "PRESS RETURN TO GO BACK..."});
    return;
  }
  // Must come before DrawScreen opens the track's windows, since this is the window selected again
  // at the end.
  const int remembered = ui::CurrentWindow(ui_);
  LoadElementSets(core_.defaults.data_path + core_.satellite_file_name, shared_);
  // Needs the element sets loaded just above. The model is chosen once and kept for the whole
  // track, and the pass list uses the same one.
  track_.model = observation::ChooseModel(shared_.Model, shared_.ElementSets, satellite_);
  LogModelChoice(shared_, satellite_, track_.model);
  BeginMovingObserver(shared_.Gps, shared_.CurrentObserver);
  DrawScreen();
  TimeStep(true);
  DrawIncrementFields();
  // Comes after TimeStep(true), which gives time_ its first value.
  observation::BeginObservation(satellite_, shared_.CurrentObserver, time_, Base(), track_);
  bool failed = false;
  BeginLink(shared_, core_.defaults.data_path + core_.satellite_file_name);
  while (!ui_.AbortRequested) {
    if (UpdateMovingObserver(shared_.Gps, shared_.CurrentObserver)) {
      // The station is derived from the observer's place and must be renewed before Observe uses
      // it.
      orbit::ComputeStation(shared_.CurrentObserver, track_.station);
      // After a jump the previous range belongs to another place, and the difference between the
      // two ranges would show as a false range rate.
      if (shared_.Gps.Jumped) track_.look.previous_range_km = 0.0;  // no range rate this step
      DrawObserverRows();
    }
    const orbit::OrbitStatus step = observation::Observe(
        track_, satellite_, shared_.CurrentObserver, time_, Base(), observation_);
    if (step != orbit::OrbitStatus::kOk) {
      // Leaves the loop instead of returning, so that the link, the moving observer and the
      // windows are still closed before the message appears.
      failed = true;
      break;
    }
    ShowValues();
    notice_.Show(ui_, TrackElementNotice(shared_, satellite_, track_.model, time_, Utc()));
    FeedLink(shared_, &observation_, ui_.platform.clock.NowCentiseconds(), &satellite_);
    ShowLinkStatus();
    UiPrinter printer(ui_);
    const PrintSettings print_settings{core_.defaults, ui_.factors, printer};
    PrintPredictionPoint(print_settings, shared_, print_, increment_, satellite_,
                         shared_.CurrentObserver, observation_);
    ApplyPageRule(print_settings, print_);
    // A printer error ends printing but not the track. The flag is cleared and the counter set to
    // 1, so F4 can start again on a new page.
    if (print_.printer_error) {
      print_.printing = false;
      print_.printer_error = false;
      print_.line_counter = 1;
      At(54, kStatusRow, ui_.colors.Normal(), 8);
    }
    TimeStep(false);
  }
  EndLink(shared_);
  EndMovingObserver(shared_.Gps, shared_.CurrentObserver);
  ui::CloseWindowPair(ui_, ui::window::kTextTrack);
  ui::SelectWindow(ui_, remembered);
  if (failed) {
    ui::ShowAttention(ui_, {"SORRY...TRACKING OF " + satellite_.name + " HAS STOPPED!",
                            "ITS POSITION COULD NOT BE COMPUTED FOR THIS TIME.", "",
                            "Check its orbital elements in the SETUP SATELLITES option.", "",
                            "PRESS RETURN TO GO BACK..."});
  }
}

}  // namespace

void TextTrack(core::Core& core, TrackShared& shared) {
  TextTrackRun run(core, shared);
  run.Run();
  // The ESC that ended the track or its set-up is used up here, so it does not also end what the
  // caller does next.
  core.ui.AbortRequested = false;
}

}  // namespace orb::track
