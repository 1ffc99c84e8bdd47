#include "track/setup_notes.h"

#include "core/core.h"
#include "track/pass_popup.h"
#include "ui/clock_time.h"

namespace orb::track {

SetupNotes::SetupNotes(core::Core& core, TrackShared& shared) : core_(core), shared_(shared) {
  ui::ReadClockTime(core.ui, core.defaults.utc != 0, now_);
  LoadElementSets(core.defaults.data_path + core.satellite_file_name, shared);
}

void SetupNotes::Show(const core::ObjectRecord& satellite) {
  const orbit::WorkingSatellite working = WorkingCopy(satellite);
  // The age is taken at UTC: the observer (and its time zone) may not be chosen yet, so a
  // local clock counts as UTC here; a notice at 14 days does not hang on the hours.
  notice_.Show(core_.ui, ElementNotice(ElementAgeDays(working, orbit::PassDay(now_)),
                                       MissingSgp4Set(shared_, ModelFor(shared_, working))));
}

void SetupNotes::Key(char character, const orbit::WorkingSatellite& satellite,
                     const orbit::WorkingObserver& observer) {
  if (!IsPassListKey(character)) return;
  orbit::TimeRecord now;
  ui::ReadClockTime(core_.ui, core_.defaults.utc != 0, now);
  ShowPassList(core_, satellite, observer, ModelFor(shared_, satellite), now);
}

orbit::WorkingObserver SetupNotes::OfferedObserver() const {
  const core::ObserverTable& observers = core_.observers;
  if (observers.empty()) return WorkingCopy(core::ObserverRecord{});
  std::size_t index = 0;
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (observers[i].description == core_.defaults.default_observer) index = i;
  }
  return WorkingCopy(observers[index]);
}

}  // namespace orb::track
