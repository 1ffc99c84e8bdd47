// The state of one graphics track and the parts of its key handling that are plain arithmetic:
// the date, time and increment field texts, the Up/Down changes of the field under the cursor,
// the slot selection and the status label texts.
#pragma once

#include <array>
#include <string>

#include "core/records.h"
#include "orbit/constants.h"
#include "orbit/real6.h"
#include "orbit/time_record.h"
#include "track/print.h"
#include "ui/keys.h"

namespace orb::graphics {

enum class TrackDisplay { kSmallMap, kLargeMap, kGlobe };

// One run of the graphics track; lives only while it runs.
struct GraphicsTrackState {
  orbit::TimeRecord track_time;            // in the clock's time scale: UTC or local as set up
  orbit::TimeRecord previous_clock;        // time of the last real-time step
  Real6 increment = orbit::DaysPerSecond;  // days per fast-track step, may be negative
  bool real_time = true;
  bool globe_display = false;  // wins over large_map when both are set
  bool large_map = false;
  bool fglobe_set = false;            // globe display: the FGLOBE views instead of the CGLOBE ones
  bool automatic = false;             // AUTOMAP
  int wanted_map = 0, shown_map = 0;  // 0..7
  int wanted_globe = 0, shown_globe = 0;  // 0..3
  int selected_slot = 1;                  // 1..8
  int cursor_field = 0;                   // 0..10, 0 = none
  int saved_cursor_field = 0;             // kept while real time is on
  int ground_track_mode = 1;              // 0 "G.T. (IR)", 1 "G.T. (C) ", 2 none
  track::PrintState print;                // printing, printer error, line counter, last time
  bool first_step = true;                 // the step predicts but draws and prints nothing
  ui::CommandCode key = ui::cmd::kNone;

  TrackDisplay Display() const {
    if (globe_display) return TrackDisplay::kGlobe;
    return large_map ? TrackDisplay::kLargeMap : TrackDisplay::kSmallMap;
  }
};

// Field numbers of the time bar: 1-4 the increment (seconds, minutes, hours, sign), 5-7 the
// time (seconds, minutes, hours), 8 year, 9 day, 10 month.
inline constexpr int kLastTimeField = 10;

struct IncrementTexts {
  std::string hours, minutes, seconds, sign;
};
// Blank in real time. In fast time an increment below half a second in magnitude is set to 0
// first; then |increment| to the nearest second as a time of day (whole days not shown).
IncrementTexts IncrementFieldTexts(bool real_time, Real6& increment_days);

struct DateTexts {
  std::string year, day, month, hour, minute, second;
};
DateTexts DateFieldTexts(const orbit::TimeRecord& time);

// Left moves the cursor field up by one (after 10 comes 0), Right down (before 0 comes 10).
int CursorFieldAfter(int field, bool left);
// Up or Down on the field under the cursor: the increment or the track time changes.
void ChangeTimeField(GraphicsTrackState& state, bool up);

// The previous (forward false) or next slot holding a satellite, going round from 1 to 8; the
// slot itself when no other holds one.
int StepSlot(const std::array<core::ObjectRecord, 8>& slots, int selected, bool forward);

// 0 -> 1 -> 2 -> 0.
int NextGroundTrackMode(int mode);

// The status labels' texts.
const char* ModeLabel(bool real_time);
const char* PrintingLabel(bool printing);
const char* GroundTrackLabel(int mode);
const char* AutomaticLabel(bool automatic);

}  // namespace orb::graphics
