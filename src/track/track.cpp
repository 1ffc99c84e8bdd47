#include "track/track.h"

#include <cmath>

#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"

namespace orb::track {

orbit::WorkingSatellite WorkingCopy(const core::ObjectRecord& r) {
  orbit::WorkingSatellite s;
  s.name = r.name;
  s.catalogue_number = r.catalogue_number;
  s.epoch_year = r.epoch_year;
  s.epoch_day = r.epoch_day;
  s.decay_rate = r.decay_rate;
  s.inclination_rad = r.inclination_deg * orbit::RadiansPerDegree;
  s.right_ascension_rad = r.right_ascension_deg * orbit::RadiansPerDegree;
  s.eccentricity = r.eccentricity;
  s.argument_of_perigee_rad = r.argument_of_perigee_deg * orbit::RadiansPerDegree;
  s.mean_anomaly_rad = r.mean_anomaly_deg * orbit::RadiansPerDegree;
  s.mean_motion_rev_per_day = r.mean_motion_rev_per_day;
  s.revolution_number = r.revolution_number;
  s.base_frequency_mhz = r.base_frequency_mhz;
  return s;
}

orbit::WorkingObserver WorkingCopy(const core::ObserverRecord& r) {
  orbit::WorkingObserver o;
  o.description = r.description;
  o.longitude_rad = r.longitude_deg * orbit::RadiansPerDegree;
  o.latitude_rad = r.latitude_deg * orbit::RadiansPerDegree;
  o.time_zone_days = r.time_zone_h / 24.0;
  o.minimum_elevation_rad = r.minimum_elevation_deg * orbit::RadiansPerDegree;
  o.height_m = r.height_m;
  return o;
}

SatelliteModel ChooseModel(OrbitModel model, const std::vector<orbit::sgp4::ElementSet>& sets,
                           const orbit::WorkingSatellite& satellite) {
  SatelliteModel chosen;
  if (model != OrbitModel::kSgp4) return chosen;
  const double number = satellite.catalogue_number;
  for (const orbit::sgp4::ElementSet& set : sets) {
    if (static_cast<double>(set.catalogue_number) != number ||
        !orbit::sgp4::SameEpoch(set, satellite.epoch_year, satellite.epoch_day)) {
      continue;
    }
    orbit::sgp4::PreparedSet prepared{set, {}};
    if (orbit::sgp4::InitOrbit(set, prepared.orbit) != orbit::sgp4::Sgp4Status::kOk) continue;
    chosen.sgp4 = true;
    chosen.prepared = prepared;
    break;
  }
  return chosen;
}

orbit::OrbitStatus ComputeModelState(const SatelliteModel& model, Real6 valid_revolution,
                                     Real6& revolution, const orbit::WorkingObserver& observer,
                                     const orbit::WorkingSatellite& satellite,
                                     const orbit::TimeRecord& time, orbit::TimeBase time_base,
                                     const orbit::StationRecord& station,
                                     const orbit::OrbitState& orbit, orbit::GroundPoint& point,
                                     orbit::SatelliteState& state) {
  if (!model.sgp4) {
    return orbit::ComputeSatelliteState(valid_revolution, revolution, observer, satellite, time,
                                        time_base, station, orbit, point, state);
  }
  using orbit::sgp4::Sgp4Status;
  switch (orbit::sgp4::ComputeSgp4SatelliteState(model.prepared, revolution, observer, satellite,
                                                 time, time_base, station, point, state)) {
    case Sgp4Status::kOk:
      return orbit::OrbitStatus::kOk;
    case Sgp4Status::kMeanMotionNotPositive:
      return orbit::OrbitStatus::kMeanMotionNotPositive;
    case Sgp4Status::kMeanEccentricityOutOfRange:
    case Sgp4Status::kPerturbedEccentricityOutOfRange:
    case Sgp4Status::kBadElements:
      return orbit::OrbitStatus::kEccentricityOutOfRange;
    case Sgp4Status::kSemiLatusRectumNegative:
    case Sgp4Status::kDecayed:
      return orbit::OrbitStatus::kDecayed;
  }
  return orbit::OrbitStatus::kDecayed;
}

void LoadElementSets(const std::string& satellite_path, TrackShared& shared) {
  shared.ElementSets.clear();
  if (shared.Model != OrbitModel::kSgp4) return;
  const std::string side = core::ElementSideFileName(satellite_path);
  if (!core::CatalogueFileExists(side)) return;
  std::string text, error;
  if (!core::LoadTextFile(side, text, error)) return;
  shared.ElementSets = orbit::sgp4::ParseElementText(text);
}

void BeginLink(TrackShared& shared) {
  if (shared.Link) shared.Link->BeginTrack();
}

void FeedLink(TrackShared& shared, const orbit::WorkingSatellite* satellite,
              const orbit::SatelliteState& state, std::int64_t clock_cs) {
  if (!shared.Link) return;
  hamlib::LinkStep step;
  step.clock_cs = clock_cs;
  // The same test as the screens' tracking data.
  step.visible = satellite != nullptr &&
                 state.elevation_rad > shared.CurrentObserver.minimum_elevation_rad;
  if (step.visible) {
    step.azimuth_deg = state.azimuth_rad * orbit::DegreesPerRadian;
    step.elevation_deg = state.elevation_rad * orbit::DegreesPerRadian;
    const double base_mhz = satellite->base_frequency_mhz;
    step.has_frequency = base_mhz > 0.0;
    if (step.has_frequency) {
      step.frequency_hz = std::llround(
          orbit::DopplerFrequency(base_mhz, state.range_rate_km_s) * 1.0e6);
    }
  }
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
