/*
 * Works out what a track's screen says about the age of a satellite's elements and about a missing
 * SGP4 set, and draws it. TrackElementNotice brings the track time to a pass day, takes the age
 * from the epoch and has ElementNotice form the text, which NoticeLine then shows. LogModelChoice
 * uses the same missing-set test, and remembers in TrackShared which satellites it has logged.
 */
#include "track/track_notice.h"

#include <cmath>
#include <cstdio>

#include "elements/element_age.h"
#include "orbit/passes.h"
#include "orbit/time_record.h"
#include "track/pass_list.h"
#include "ui/text_utils.h"
#include "ui/ui.h"

namespace orb::track {

double ElementAgeDays(const orbit::WorkingSatellite& satellite, double utc_pass_day) {
  return utc_pass_day - orbit::PassDay(orbit::TimeRecord{satellite.epoch_year, satellite.epoch_day});
}

std::string ElementNotice(double age_days, bool no_sgp4_set) {
  std::string age;
  // An age exactly at the limit gives no text. The sign only picks the word, and halves round away
  // from zero: 382.5 shows as 383, where the format alone would give 382.
  if (std::fabs(age_days) > elements::kElementAgeNoticeDays) {
    char text[64];
    std::snprintf(text, sizeof text, "ELEMENTS %.0f DAYS %s", std::round(std::fabs(age_days)),
                  age_days > 0.0 ? "OLD" : "AHEAD");
    age = text;
  }
  if (!no_sgp4_set) return age;
  return age.empty() ? "SECULAR: NO SGP4 SET" : age + ", NO SGP4 SET";
}

bool MissingSgp4Set(const TrackShared& shared, const observation::SatelliteModel& model) {
  return shared.Model == observation::OrbitModel::kSgp4 && !model.sgp4;
}

void LogModelChoice(TrackShared& shared, const orbit::WorkingSatellite& satellite,
                    const observation::SatelliteModel& model) {
  // The log is tested before the satellite is marked, so a run without a log marks none as logged.
  if (!MissingSgp4Set(shared, model) || !shared.Log) return;
  char number[32];
  std::snprintf(number, sizeof number, "%.0f", satellite.catalogue_number.ToDouble());
  // Name and number together form the key, so two satellites sharing a name are logged separately.
  const std::string key = satellite.name + "\n" + number;
  if (!shared.ModelNotesLogged.insert(key).second) return;
  shared.Log("SECULAR: NO SGP4 SET: \"" + satellite.name + "\" (catalogue number " + number +
             ") has no usable element set of its epoch in the side file (.TLE); it is tracked "
             "with the secular model");
}

std::string TrackElementNotice(const TrackShared& shared, const orbit::WorkingSatellite& satellite,
                               const observation::SatelliteModel& model,
                               const orbit::TimeRecord& track_time, bool utc) {
  const double at = PassDayOfTrackTime(track_time, utc, shared.CurrentObserver);
  return ElementNotice(ElementAgeDays(satellite, at), MissingSgp4Set(shared, model));
}

void NoticeLine::Show(ui::Ui& ui, const std::string& text) {
  // The text is cut before it is compared, so a change beyond the width causes no redraw.
  const std::string cut = text.substr(0, static_cast<std::size_t>(width_));
  if (cut == shown_) return;
  platform::TextScreen& screen = ui.screen;
  const std::uint8_t saved = screen.TextAttr();
  auto start = [&](const std::string& s) {
    // A 21-character text centred in 40 columns starts (40 - 21) / 2 = 9 columns after column_.
    return column_ + (centred_ ? (width_ - static_cast<int>(s.size())) / 2 : 0);
  };
  screen.SetTextAttr(ui.colors.Normal());
  // The old text is blanked from its own start, because a centred text of another length begins
  // elsewhere and would not cover it.
  screen.GotoXY(start(shown_), row_);
  ui::WriteSpaces(ui, static_cast<int>(shown_.size()));
  if (!cut.empty()) {
    screen.SetTextAttr(ui.colors.Error());
    screen.GotoXY(start(cut), row_);
    screen.Write(cut);
  }
  screen.SetTextAttr(saved);
  shown_ = cut;
}

observation::SatelliteModel ModelFor(const TrackShared& shared,
                                     const orbit::WorkingSatellite& satellite) {
  return observation::ChooseModel(shared.Model, shared.ElementSets, satellite);
}

}  // namespace orb::track
