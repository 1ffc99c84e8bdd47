#include "track/track.h"

#include <cmath>

#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "track/link_radio.h"

namespace orb::track {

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
  o.time_zone_days = r.time_zone_h.ToDouble() / 24.0;
  o.minimum_elevation_rad = r.minimum_elevation_deg.ToDouble() * orbit::RadiansPerDegree;
  o.height_m = r.height_m;
  return o;
}

void LoadElementSets(const std::string& satellite_path, TrackShared& shared) {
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
  LoadLinkTransmitters(satellite_path, shared);
  shared.Link->BeginTrack();
}

void FeedLink(TrackShared& shared, const observation::Observation* observation,
              std::int64_t clock_cs, const orbit::WorkingSatellite* satellite) {
  if (!shared.Link) return;
  hamlib::LinkStep step;
  step.clock_cs = clock_cs;
  step.visible = observation != nullptr && observation->visible;
  if (step.visible) {
    step.azimuth_deg = observation->azimuth_deg;
    step.elevation_deg = observation->elevation_deg;
    step.has_frequency = observation->has_frequency;
    if (step.has_frequency) step.frequency_hz = std::llround(observation->frequency_mhz * 1.0e6);
  }
  AddRadioDetails(shared, observation, satellite, step);
  shared.Link->Step(step);
}

void EndLink(TrackShared& shared) {
  if (shared.Link) shared.Link->EndTrack();
}

bool LinkStatusChanged(const TrackShared& shared, std::uint64_t& drawn_generation) {
  if (!shared.Link) return false;
  const std::uint64_t now = shared.Link->StatusGeneration();
  if (now == drawn_generation) return false;
  drawn_generation = now;
  return true;
}

}  // namespace orb::track
