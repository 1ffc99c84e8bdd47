// The catalogue and settings records as the program holds them. Their byte layouts (text fields
// of fixed capacity, 6-byte reals, little-endian integers) are encoded and decoded in
// record_codec.cpp; files.cpp reads and writes the files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orbit/real6.h"

namespace orb::core {

inline constexpr std::size_t kMaxTableEntries = 100;

// One satellite: mean orbital elements at epoch and a base frequency. 89 bytes on disk.
struct ObjectRecord {
  std::string name;                 // capacity 20; cut to 10 on loading
  Real6 catalogue_number = 0.0;
  std::int16_t epoch_year = 1990;
  Real6 epoch_day = 1.0;            // 1.0 = 00:00 UTC on 1 January
  Real6 decay_rate = 0.0;           // revolutions per day squared
  Real6 inclination_deg = 0.0;
  Real6 right_ascension_deg = 0.0;
  Real6 eccentricity = 0.0;
  Real6 argument_of_perigee_deg = 0.0;
  Real6 mean_anomaly_deg = 0.0;
  Real6 mean_motion_rev_per_day = 1.0;
  Real6 revolution_number = 1.0;
  Real6 base_frequency_mhz = 0.0;
};

// One observation point. 61 bytes on disk.
struct ObserverRecord {
  std::string description;          // capacity 30
  Real6 longitude_deg = 0.0;        // positive west
  Real6 latitude_deg = 0.0;         // geodetic, positive north
  Real6 time_zone_h = 0.0;          // hours to add to UTC for local time
  Real6 minimum_elevation_deg = 0.0;
  Real6 height_m = 0.0;
};

using ObjectTable = std::vector<ObjectRecord>;      // at most 100 entries
using ObserverTable = std::vector<ObserverRecord>;  // at most 100 entries

// The SYSTEM.DEF record, 463 bytes on disk. Fresh values are those before any file is read:
// empty texts, both flags 0.
struct SystemDefaults {
  std::string cpi12_on, cpi12_off;            // printer control sequences, capacity 20 each
  std::string double_width_on, double_width_off;
  std::string bold_on, bold_off;
  std::string reset, form_feed;
  std::uint8_t metric = 0;                    // 1 metric, 0 English
  std::uint8_t utc = 0;                       // 1 UTC, 0 local time of the observer
  std::string map_path;                       // capacity 30, empty or ending in a backslash
  std::string data_path;                      // capacity 30, empty or ending in a backslash
  std::array<std::string, 8> default_satellites;  // capacity 20 each
  std::string default_observer;               // capacity 30
  std::string default_map;                    // capacity 15
  std::string default_globe;                  // capacity 15
};

}  // namespace orb::core
