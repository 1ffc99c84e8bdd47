#include "track/track.h"

#include "orbit/constants.h"

namespace orb::track {

namespace {

// The record's four angles times factor: RadiansPerDegree for a stored record, 1 for one that
// already holds radians.
SatelliteCopy CopyWithAngleFactor(const core::ObjectRecord& r, double factor) {
  SatelliteCopy copy;
  copy.name = r.name;
  copy.catalogue_number = r.catalogue_number;
  orbit::WorkingSatellite& s = copy.values;
  s.epoch_year = r.epoch_year;
  s.epoch_day = r.epoch_day;
  s.decay_rate = r.decay_rate;
  s.inclination_rad = r.inclination_deg * factor;
  s.right_ascension_rad = r.right_ascension_deg * factor;
  s.eccentricity = r.eccentricity;
  s.argument_of_perigee_rad = r.argument_of_perigee_deg * factor;
  s.mean_anomaly_rad = r.mean_anomaly_deg * factor;
  s.mean_motion_rev_per_day = r.mean_motion_rev_per_day;
  s.revolution_number = r.revolution_number;
  s.base_frequency_mhz = r.base_frequency_mhz;
  return copy;
}

}  // namespace

SatelliteCopy WorkingCopy(const core::ObjectRecord& r) {
  return CopyWithAngleFactor(r, orbit::RadiansPerDegree);
}

SatelliteCopy WorkingCopyOfConverted(const core::ObjectRecord& r) {
  return CopyWithAngleFactor(r, 1.0);
}

ObserverCopy WorkingCopy(const core::ObserverRecord& r) {
  ObserverCopy copy;
  copy.description = r.description;
  orbit::WorkingObserver& o = copy.values;
  o.longitude_rad = r.longitude_deg * orbit::RadiansPerDegree;
  o.latitude_rad = r.latitude_deg * orbit::RadiansPerDegree;
  o.time_zone_days = r.time_zone_h / 24.0;
  o.minimum_elevation_rad = r.minimum_elevation_deg * orbit::RadiansPerDegree;
  o.height_m = r.height_m;
  return copy;
}

}  // namespace orb::track
