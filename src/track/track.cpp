/*
 * Converts stored catalogue records to the radians and days the computation takes, and drives the
 * optional rotator and radio link. A track calls BeginLink, feeds the link at each step and
 * finishes with EndLink; without a link these calls return at once. FeedLink wraps a single
 * satellite as slot 1 and passes it to FeedLinkSlots, which lets the link choose a slot and sends
 * that slot's pointing on through StepLink. The element sets, the transmitters and the link itself
 * live in TrackShared.
 */
#include "track/track.h"

#include <cmath>

#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "track/link_radio.h"

namespace orb::track {
namespace {

// Seconds from the start of 1900 to `time`, for the link's dwell (differences only).
double TrackSeconds(const orbit::TimeRecord& time) {
  // Whole years are summed under the Gregorian leap rule, then the day of the year with its
  // fraction is added. Year 1901, day 1.5 gives (365 + 1.5) x 86400 = 31665600. Day 1 counts as a
  // full day, an offset that cancels in differences.
  double days = 0.0;
  for (int year = 1900; year < time.year; ++year) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    days += leap ? 366.0 : 365.0;
  }
  return (days + time.day.ToDouble()) * 86400.0;
}

// Builds one step for the link. A null or invisible observation leaves the angles and frequency at
// the defaults of LinkStep.
void StepLink(TrackShared& shared, const observation::Observation* observation,
              const orbit::WorkingSatellite* satellite, std::int64_t clock_cs) {
  hamlib::LinkStep step;
  step.clock_cs = clock_cs;
  step.visible = observation != nullptr && observation->visible;
  if (step.visible) {
    step.azimuth_deg = observation->azimuth_deg;
    step.elevation_deg = observation->elevation_deg;
    step.has_frequency = observation->has_frequency;
    // Rounding to whole hertz keeps a product that lands just under an integer from losing one:
    // 145.825 MHz gives 145825000.
    if (step.has_frequency) step.frequency_hz = std::llround(observation->frequency_mhz * 1.0e6);
  }
  // Runs for invisible steps too, so both pointers may be null here.
  AddRadioDetails(shared, observation, satellite, step);
  shared.Link->Step(step);
}

}  // namespace

// Only the four angles change unit, so 90 degrees becomes about 1.5708; the other fields are
// copied as stored.
orbit::WorkingSatellite WorkingCopy(const core::ObjectRecord& r) {
  orbit::WorkingSatellite s;
  s.name = r.name;
  s.catalogue_number = r.catalogue_number;
  s.epoch_year = r.epoch_year;
  s.epoch_day = r.epoch_day;
  s.decay_rate = r.decay_rate;
  s.inclination_rad = r.inclination_deg.ToDouble() * orbit::RadiansPerDegree;
  s.right_ascension_rad = r.right_ascension_deg.ToDouble() * orbit::RadiansPerDegree;
  s.eccentricity = r.eccentricity;
  s.argument_of_perigee_rad = r.argument_of_perigee_deg.ToDouble() * orbit::RadiansPerDegree;
  s.mean_anomaly_rad = r.mean_anomaly_deg.ToDouble() * orbit::RadiansPerDegree;
  s.mean_motion_rev_per_day = r.mean_motion_rev_per_day;
  s.revolution_number = r.revolution_number;
  s.base_frequency_mhz = r.base_frequency_mhz;
  return s;
}

orbit::WorkingObserver WorkingCopy(const core::ObserverRecord& r) {
  orbit::WorkingObserver o;
  o.description = r.description;
  o.longitude_rad = r.longitude_deg.ToDouble() * orbit::RadiansPerDegree;
  o.latitude_rad = r.latitude_deg.ToDouble() * orbit::RadiansPerDegree;
  // Hours become a fraction of a day: -6 h gives -0.25.
  o.time_zone_days = r.time_zone_h.ToDouble() / 24.0;
  o.minimum_elevation_rad = r.minimum_elevation_deg.ToDouble() * orbit::RadiansPerDegree;
  o.height_m = r.height_m;
  return o;
}

void LoadElementSets(const std::string& satellite_path, TrackShared& shared) {
  // Cleared before the early returns, so that sets from an earlier satellite file cannot be
  // matched when this one has no readable side file.
  shared.ElementSets.clear();
  if (shared.Model != observation::OrbitModel::kSgp4) return;
  const std::string side = core::ElementSideFileName(satellite_path);
  if (!core::CatalogueFileExists(side)) return;
  std::string text, error;
  if (!core::LoadTextFile(side, text, error)) return;
  shared.ElementSets = orbit::sgp4::ParseElementText(text);
}

void BeginLink(TrackShared& shared, const std::string& satellite_path) {
  if (!shared.Link) return;
  // The transmitters belong to the satellite file, so they are loaded anew before the track's
  // first step can use them.
  LoadLinkTransmitters(satellite_path, shared);
  shared.Link->BeginTrack();
}

void FeedLink(TrackShared& shared, const observation::Observation* observation,
              std::int64_t clock_cs, const orbit::WorkingSatellite* satellite) {
  if (!shared.Link) return;
  // The text track's one satellite is slot 1.
  std::array<const observation::Observation*, 8> slots{};
  std::array<const orbit::WorkingSatellite*, 8> satellites{};
  slots[0] = observation;
  satellites[0] = satellite;
  // Without an observation the time is a default record and the link gets no candidates.
  FeedLinkSlots(shared, slots, satellites, 1,
                observation ? observation->point.time : orbit::TimeRecord{}, clock_cs);
}

void FeedLinkSlots(TrackShared& shared,
                   const std::array<const observation::Observation*, 8>& observations,
                   const std::array<const orbit::WorkingSatellite*, 8>& satellites,
                   int selected_slot, const orbit::TimeRecord& track_time,
                   std::int64_t clock_cs) {
  if (!shared.Link) return;
  std::vector<hamlib::FollowCandidate> candidates;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    // Empty slots are left out, so a candidate carries its own slot number, counted from 1: index
    // 2 becomes slot 3 even when slots 1 and 2 are empty.
    if (observations[i] == nullptr) continue;
    candidates.push_back({static_cast<int>(i) + 1, observations[i]->visible,
                          observations[i]->elevation_deg});
  }
  const int slot = shared.Link->Follow(candidates, selected_slot, TrackSeconds(track_time));
  // A slot outside 1 to 8 means that none is held. The index below then wraps round or runs past
  // the arrays, so it may be used only when held is true.
  const bool held = slot >= 1 && slot <= 8;
  const auto i = static_cast<std::size_t>(slot - 1);
  // A step is sent even when no slot is held, which tells the link that nothing is visible.
  StepLink(shared, held ? observations[i] : nullptr, held ? satellites[i] : nullptr, clock_cs);
}

void EndLink(TrackShared& shared) {
  if (shared.Link) shared.Link->EndTrack();
}

bool LinkStatusChanged(const TrackShared& shared, std::uint64_t& drawn_generation) {
  if (!shared.Link) return false;
  // The caller keeps the generation it last drew, so separate screens can each notice the same
  // change.
  const std::uint64_t now = shared.Link->StatusGeneration();
  if (now == drawn_generation) return false;
  drawn_generation = now;
  return true;
}

}  // namespace orb::track
