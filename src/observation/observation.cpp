/*
 * Computes where a satellite stands as seen by an observer, using either the secular orbit model
 * or SGP4, and turns the result into display units. A caller picks the model with ChooseModel and
 * keeps it in an ObservationTrack. BeginObservation then prepares the station and orbit in that
 * track, and Observe is called for each time wanted. The track carries the look state and
 * revolution from one call to the next, so BeginObservation must come before the first Observe.
 */
#include "observation/observation.h"

namespace orb::observation {

Observation Describe(const orbit::GroundPoint& point, const orbit::SatelliteState& look,
                     const orbit::WorkingSatellite& satellite,
                     const orbit::WorkingObserver& observer) {
  // Angles are kept in radians and also converted to degrees; the visibility test takes the
  // elevation in radians.
  Observation o;
  o.point = point;
  o.latitude_deg = Degrees(point.latitude_rad.ToDouble());
  o.west_longitude_deg = WestLongitudeDeg(point.longitude_rad.ToDouble());
  o.azimuth_rad = look.azimuth_rad;
  o.elevation_rad = look.elevation_rad;
  o.azimuth_deg = Degrees(look.azimuth_rad.ToDouble());
  o.elevation_deg = Degrees(look.elevation_rad.ToDouble());
  o.range_km = look.range_km;
  o.range_rate_km_s = look.range_rate_km_s;
  o.visible = Visible(look.elevation_rad.ToDouble(), observer);
  const double base_mhz = satellite.base_frequency_mhz.ToDouble();
  // A base frequency of zero or below means there is none to show. The Doppler value is still
  // computed, so check has_frequency before using frequency_mhz.
  o.has_frequency = base_mhz > 0.0;
  o.frequency_mhz = orbit::DopplerFrequency(base_mhz, look.range_rate_km_s.ToDouble());
  return o;
}

// Falls back to the secular model, with sgp4 left unset, when no element set qualifies. The first
// set that qualifies wins.
SatelliteModel ChooseModel(OrbitModel model, const std::vector<orbit::sgp4::ElementSet>& sets,
                           const orbit::WorkingSatellite& satellite) {
  SatelliteModel chosen;
  if (model != OrbitModel::kSgp4) return chosen;
  const double number = satellite.catalogue_number.ToDouble();
  for (const orbit::sgp4::ElementSet& set : sets) {
    // Both number and epoch must agree, so a set for the same satellite from another epoch is
    // passed over.
    if (static_cast<double>(set.catalogue_number) != number ||
        !orbit::sgp4::SameEpoch(set, satellite.epoch_year, satellite.epoch_day.ToDouble())) {
      continue;
    }
    orbit::sgp4::PreparedSet prepared{set, {}};
    // A set that SGP4 cannot initialise is skipped rather than ending the search, so a later
    // duplicate may still serve.
    if (orbit::sgp4::InitOrbit(set, prepared.orbit) != orbit::sgp4::Sgp4Status::kOk) continue;
    chosen.sgp4 = true;
    chosen.prepared = prepared;
    break;
  }
  return chosen;
}

// Runs the whole selection, so a satellite whose matching sets all fail to initialise also counts
// as lacking one.
bool LacksSgp4Set(const std::vector<orbit::sgp4::ElementSet>& sets,
                  const orbit::WorkingSatellite& satellite) {
  return !ChooseModel(OrbitModel::kSgp4, sets, satellite).sgp4;
}

std::vector<std::size_t> SatellitesWithoutSgp4Set(
    const std::vector<orbit::sgp4::ElementSet>& sets,
    const std::vector<orbit::WorkingSatellite>& satellites) {
  // Holds indices into satellites in ascending order: with three satellites and a usable set only
  // for the second, the result is {0, 2}.
  std::vector<std::size_t> lacking;
  for (std::size_t i = 0; i < satellites.size(); ++i) {
    if (LacksSgp4Set(sets, satellites[i])) lacking.push_back(i);
  }
  return lacking;
}

// The match is exact and case-sensitive; an unknown name leaves model unchanged.
bool ModelFromName(std::string_view name, OrbitModel& model) {
  if (name == "secular") {
    model = OrbitModel::kSecular;
  } else if (name == "sgp4") {
    model = OrbitModel::kSgp4;
  } else {
    return false;
  }
  return true;
}

bool ModelFromEnvironment(const char* value, OrbitModel& model, std::string& error) {
  // Unset or empty is not an error: model keeps the value the caller gave it.
  if (value == nullptr || *value == '\0') return true;
  if (ModelFromName(value, model)) return true;
  error = std::string(kModelVariable) + ": unknown model \"" + value + "\" (sgp4 or secular)";
  return false;
}

orbit::OrbitStatus ComputeModelState(const SatelliteModel& model, Real6 valid_revolution,
                                     Real6& revolution, const orbit::WorkingObserver& observer,
                                     const orbit::WorkingSatellite& satellite,
                                     const orbit::TimeRecord& time, orbit::TimeBase time_base,
                                     const orbit::StationRecord& station,
                                     const orbit::OrbitState& orbit, orbit::GroundPoint& point,
                                     orbit::SatelliteState& state) {
  // Only this branch uses valid_revolution and orbit; SGP4 works from the prepared set instead.
  if (!model.sgp4) {
    return orbit::ComputeSatelliteState(valid_revolution, revolution, observer, satellite, time,
                                        time_base, station, orbit, point, state);
  }
  using orbit::sgp4::Sgp4Status;
  // SGP4 has more failure codes than OrbitStatus, so several fold into one, and bad elements are
  // reported as an eccentricity error.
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
  // Reached only if the status is none of the enumerators above; it still counts as a failure.
  return orbit::OrbitStatus::kDecayed;
}

void BeginObservation(const orbit::WorkingSatellite& satellite,
                      const orbit::WorkingObserver& observer, const orbit::TimeRecord& time,
                      orbit::TimeBase time_base, ObservationTrack& track) {
  // Clears the range left from an earlier run. The track's model and revolution are not set here.
  track.look.previous_range_km = 0.0;
  orbit::ComputeStation(observer, track.station);
  orbit::PrepareOrbit(satellite, observer, time, time_base, track.orbit);
}

orbit::OrbitStatus Observe(ObservationTrack& track, const orbit::WorkingSatellite& satellite,
                           const orbit::WorkingObserver& observer, const orbit::TimeRecord& time,
                           orbit::TimeBase time_base, Observation& observation) {
  orbit::GroundPoint point;
  const orbit::OrbitStatus status =
      ComputeModelState(track.model, orbit::kRederiveEveryStep, track.revolution, observer,
                        satellite, time, time_base, track.station, track.orbit, point, track.look);
  // On failure observation keeps its former contents, so the caller must check the status before
  // reading it.
  if (status == orbit::OrbitStatus::kOk) {
    observation = Describe(point, track.look, satellite, observer);
  }
  return status;
}

}  // namespace orb::observation
