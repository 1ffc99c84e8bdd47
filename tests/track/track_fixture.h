// Catalogues and settings written into a scratch directory for track tests.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"

namespace orb::testing {

// A low orbit like the space station's.
inline core::ObjectRecord LowOrbit(const std::string& name, double frequency_mhz = 145.8) {
  core::ObjectRecord r;
  r.name = name;
  r.catalogue_number = 25544;
  r.epoch_year = 2026;
  r.epoch_day = 355.5;
  r.decay_rate = 0.00008;
  r.inclination_deg = 51.64;
  r.right_ascension_deg = 200.0;
  r.eccentricity = 0.0005;
  r.argument_of_perigee_deg = 90.0;
  r.mean_anomaly_deg = 270.0;
  r.mean_motion_rev_per_day = 15.5;
  r.revolution_number = 50000;
  r.base_frequency_mhz = frequency_mhz;
  return r;
}

inline core::ObserverRecord Site(const std::string& name, double lon_w, double lat, double tz_h,
                                 double min_el, double height_m) {
  core::ObserverRecord r;
  r.description = name;
  r.longitude_deg = lon_w;
  r.latitude_deg = lat;
  r.time_zone_h = tz_h;
  r.minimum_elevation_deg = min_el;
  r.height_m = height_m;
  return r;
}

inline void WriteCatalogues(const std::vector<core::ObjectRecord>& objects,
                            const std::vector<core::ObserverRecord>& observers) {
  std::ofstream o("OBJECTS.DAT", std::ios::binary);
  for (const auto& r : objects) {
    std::uint8_t bytes[core::kObjectRecordBytes];
    core::EncodeObjectRecord(r, bytes);
    o.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
  std::ofstream s("OBSERVER.DAT", std::ios::binary);
  for (const auto& r : observers) {
    std::uint8_t bytes[core::kObserverRecordBytes];
    core::EncodeObserverRecord(r, bytes);
    s.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  }
}

inline void WriteSettings(const core::SystemDefaults& defaults) {
  std::uint8_t bytes[core::kSystemDefaultsBytes];
  core::EncodeSystemDefaults(defaults, bytes);
  std::ofstream("SYSTEM.DEF", std::ios::binary).write(reinterpret_cast<const char*>(bytes),
                                                      sizeof bytes);
}

}  // namespace orb::testing
