/*
 * Holds the rules by which the graphics track's keys change its state and by which that state
 * becomes text. Cursor keys pick a numbered time field, ChangeTimeField applies up or down to it,
 * and the text functions format the resulting time and increment. Slot stepping, the ground track
 * mode and the labels work on their arguments alone. Nothing here draws or reads keys.
 */
#include "graphics/track_state.h"

#include <cmath>
#include <cstdint>

#include "ui/format.h"

namespace orb::graphics {

IncrementTexts IncrementFieldTexts(bool real_time, Real6& increment_days) {
  // Blanks of the same widths as the digits, so the fields are emptied in real time mode; the
  // increment itself is left alone.
  if (real_time) return {"  ", "  ", "  ", " "};
  // Changes the caller's value: a tiny negative remainder from repeated steps would otherwise show
  // a minus sign before zeros.
  if (std::fabs(increment_days.ToDouble()) < orbit::kHalfSecondDays) increment_days = 0.0;
  const double increment = increment_days.ToDouble();
  orbit::CalendarTime shown;
  // Borrows the date conversion to split a day fraction into hours, minutes and seconds; the year
  // is only a carrier. The added half second rounds, so 0.25 stored a little low still reads
  // 06:00:00.
  orbit::TimeRecordToDate({1990, std::fabs(increment) + orbit::kHalfSecondDays}, shown);
  return {ui::TwoDigits(shown.hour), ui::TwoDigits(shown.minute), ui::TwoDigits(shown.second),
          increment >= 0.0 ? "+" : "-"};
}

DateTexts DateFieldTexts(const orbit::TimeRecord& time) {
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(time, date);
  return {ui::Width(date.year, 4),  ui::Width(date.day, 2),     ui::MonthName(date.month),
          ui::TwoDigits(date.hour), ui::TwoDigits(date.minute), ui::TwoDigits(date.second)};
}

int CursorFieldAfter(int field, bool left) {
  // Left goes to higher numbers, as from seconds (1) to minutes (2) of the increment. Field 0 is
  // the resting place where up and down change nothing.
  if (left) return field >= kLastTimeField ? 0 : field + 1;
  return field <= 0 ? kLastTimeField : field - 1;
}

void ChangeTimeField(GraphicsTrackState& state, bool up) {
  const double sign = up ? 1.0 : -1.0;
  orbit::TimeRecord& time = state.track_time;
  auto add_days = [&](double days) {
    time.day = time.day.ToDouble() + sign * days;
    // A step may carry the day over a year's end, so the record is normalised after each change.
    orbit::NormaliseTime(time);
  };
  auto add_increment = [&](double days) {
    state.increment = state.increment.ToDouble() + sign * days;
  };
  switch (state.cursor_field) {
    case 1:
      add_increment(orbit::kDaysPerWholeSecond);
      break;
    case 2:
      add_increment(orbit::kDaysPerMinute);
      break;
    case 3:
      add_increment(orbit::kDaysPerHour);
      break;
    case 4:
      // The sign has two states, so up and down both flip it.
      state.increment = -state.increment.ToDouble();
      break;
    case 5:
      add_days(orbit::kDaysPerWholeSecond);
      break;
    case 6:
      add_days(orbit::kDaysPerMinute);
      break;
    case 7:
      add_days(orbit::kDaysPerHour);
      break;
    case 8:
      time.year = static_cast<std::int16_t>(time.year + (up ? 1 : -1));
      break;
    case 9:
      add_days(1.0);
      break;
    case 10:
      orbit::StepMonth(time, up);
      break;
    default:
      break;
  }
}

int StepSlot(const std::array<core::ObjectRecord, 8>& slots, int selected, bool forward) {
  int slot = selected;
  // The eighth move comes back to the starting slot, so a lone satellite is found again; if all
  // slots are free the selection stays.
  for (int moves = 0; moves < 8; ++moves) {
    slot = forward ? (slot >= 8 ? 1 : slot + 1) : (slot <= 1 ? 8 : slot - 1);
    if (!slots[static_cast<std::size_t>(slot - 1)].name.empty()) return slot;
  }
  return selected;
}

int NextGroundTrackMode(int mode) {
  return mode >= 2 ? 0 : mode + 1;
}

const char* ModeLabel(bool real_time) {
  // Padded to the length of the other label, so writing one over the other leaves no old letters;
  // the labels below do the same.
  return real_time ? "REAL TIME TRACK" : "FAST TRACK     ";
}
const char* PrintingLabel(bool printing) {
  return printing ? "PRINTING" : "        ";
}
const char* GroundTrackLabel(int mode) {
  switch (mode) {
    case 0:
      return "G.T. (IR)";
    case 1:
      return "G.T. (C) ";
    default:
      return "         ";
  }
}
const char* AutomaticLabel(bool automatic) {
  return automatic ? "AUTOMAP" : "       ";
}

}  // namespace orb::graphics
