// The working form of the catalogue records, what every computation takes: the satellite and the
// observer with their angles in radians and the time zone in days, every value rounded as the
// program stores it. The stored records (core/records.h, degrees and hours) become these through
// one conversion each, track::WorkingCopy.
#pragma once

#include <cstdint>
#include <string>

#include "orbit/real6.h"

namespace orb::orbit {

// Mean elements of one satellite at its epoch.
struct WorkingSatellite {
  std::int16_t epoch_year = 1990;
  Real6 epoch_day = 1.0;              // 1.0 = 00:00 UTC on 1 January
  Real6 decay_rate = 0.0;             // revolutions per day squared
  Real6 inclination_rad = 0.0;
  Real6 right_ascension_rad = 0.0;    // of the ascending node, at epoch
  Real6 eccentricity = 0.0;
  Real6 argument_of_perigee_rad = 0.0;
  Real6 mean_anomaly_rad = 0.0;
  Real6 mean_motion_rev_per_day = 1.0;
  Real6 revolution_number = 1.0;      // at epoch
  Real6 base_frequency_mhz = 0.0;
  std::string name;
  Real6 catalogue_number = 0.0;
};

// One observation point.
struct WorkingObserver {
  Real6 longitude_rad = 0.0;          // positive west
  Real6 latitude_rad = 0.0;           // geodetic, positive north
  Real6 time_zone_days = 0.0;         // added to UTC for local time
  Real6 minimum_elevation_rad = 0.0;
  Real6 height_m = 0.0;               // above mean sea level
  std::string description;
};

// Whether the times given to and produced by the computation are UTC or the observer's local
// time (the system setting's UTC flag).
enum class TimeBase : std::uint8_t { kLocal, kUtc };

}  // namespace orb::orbit
