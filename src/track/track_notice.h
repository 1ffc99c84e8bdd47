// What the tracks' screens say about a satellite's elements beside its values: how far its
// epoch is from the track time, once that is more than elements::kElementAgeNoticeDays, and,
// with --model=sgp4, that it has no usable set in the side file and takes the secular model
// (which the run's log records once per satellite).
#pragma once

#include <string>

#include "observation/observation.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"
#include "track/track.h"

namespace orb::ui {
struct Ui;
}

namespace orb::track {

// Days from the satellite's epoch to a UTC pass day (orbit::PassDay): positive when the epoch
// is earlier.
double ElementAgeDays(const orbit::WorkingSatellite& satellite, double utc_pass_day);

// "ELEMENTS 382 DAYS OLD" (or "... DAYS AHEAD" for an epoch after the time) beyond the notice
// age, "SECULAR: NO SGP4 SET", both as "ELEMENTS 382 DAYS OLD, NO SGP4 SET"; "" when there is
// nothing to say.
std::string ElementNotice(double age_days, bool no_sgp4_set);

// True when the run asks for SGP4 and the satellite's model is the secular one.
bool MissingSgp4Set(const TrackShared& shared, const observation::SatelliteModel& model);

// With a missing SGP4 set, writes the satellite to the run's log the first time in the run.
void LogModelChoice(TrackShared& shared, const orbit::WorkingSatellite& satellite,
                    const observation::SatelliteModel& model);

// The notice of a track's satellite at a track time (in the settings' time scale).
std::string TrackElementNotice(const TrackShared& shared, const orbit::WorkingSatellite& satellite,
                               const observation::SatelliteModel& model,
                               const orbit::TimeRecord& track_time, bool utc);

// A notice's place on a text screen, width columns from (column, row) of the current window:
// the text in E (centred in the width when asked), drawn again only when it changes; blank in
// N when there is nothing to say (nothing drawn while there never was).
class NoticeLine {
 public:
  NoticeLine(int column, int row, int width, bool centred = false)
      : column_(column), row_(row), width_(width), centred_(centred) {}
  void Show(ui::Ui& ui, const std::string& text);
  // The window was drawn anew: the next Show draws whatever it is given.
  void Forget() { shown_.clear(); }

 private:
  int column_, row_, width_;
  bool centred_;
  std::string shown_;
};

// The model a track would take for the satellite (the side file's sets already loaded).
observation::SatelliteModel ModelFor(const TrackShared& shared,
                                     const orbit::WorkingSatellite& satellite);

}  // namespace orb::track
