/*
 * Builds catalogue and settings records with known values and encodes them into the byte layout of
 * their files. The Write functions pass those bytes on to WriteBytes under relative names, so the
 * working directory must be set, for example by a ScratchDir, before they are called.
 */
#include "support/records.h"

#include "core/record_codec.h"

namespace orb::testing {

// Day 355.5 is noon on 21 December, as day 1.0 is midnight on 1 January and 334 days precede
// December in 2026. That is 24 hours before the clock set by HeadlessArguments. Elements not named
// here, such as the eccentricity, keep the record's defaults.
core::ObjectRecord Satellite(const std::string& name, double catalogue_number) {
  return {.name = name,
          .catalogue_number = catalogue_number,
          .epoch_year = 2026,
          .epoch_day = 355.5,
          .inclination_deg = 51.6,
          .mean_motion_rev_per_day = 15.5,
          .base_frequency_mhz = 145.8};
}

core::ObjectRecord LowOrbit(const std::string& name, double frequency_mhz) {
  return {.name = name,
          .catalogue_number = 25544,
          .epoch_year = 2026,
          .epoch_day = 355.5,
          .decay_rate = 0.00008,
          .inclination_deg = 51.64,
          .right_ascension_deg = 200.0,
          .eccentricity = 0.0005,
          .argument_of_perigee_deg = 90.0,
          .mean_anomaly_deg = 270.0,
          .mean_motion_rev_per_day = 15.5,
          .revolution_number = 50000,
          .base_frequency_mhz = frequency_mhz};
}

core::ObserverRecord Observer(const std::string& description, double longitude_deg) {
  // After the latitude of 52 come time zone 0 and minimum elevation 0, so local time equals UTC.
  return Site(description, longitude_deg, 52.0, 0.0, 0.0, 30.0);
}

core::ObserverRecord Site(const std::string& name, double lon_w, double lat, double tz_h,
                          double min_el, double height_m) {
  return {.description = name,
          .longitude_deg = lon_w,
          .latitude_deg = lat,
          .time_zone_h = tz_h,
          .minimum_elevation_deg = min_el,
          .height_m = height_m};
}

ByteString ObjectFileBytes(const std::vector<core::ObjectRecord>& records) {
  // The buffer gets its full size first because the encoder writes through a raw pointer and
  // cannot grow it. No records give an empty file.
  ByteString bytes(records.size() * core::kObjectRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    // Records are packed back to back with no header: record 0 starts at byte 0, record 2 at twice
    // the record size.
    core::EncodeObjectRecord(records[i], bytes.data() + i * core::kObjectRecordBytes);
  }
  return bytes;
}

ByteString ObserverFileBytes(const std::vector<core::ObserverRecord>& records) {
  ByteString bytes(records.size() * core::kObserverRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    core::EncodeObserverRecord(records[i], bytes.data() + i * core::kObserverRecordBytes);
  }
  return bytes;
}

ByteString SettingsBytes(const core::SystemDefaults& defaults) {
  ByteString bytes(core::kSystemDefaultsBytes);
  core::EncodeSystemDefaults(defaults, bytes.data());
  return bytes;
}

void WriteCatalogues(const std::vector<core::ObjectRecord>& objects,
                     const std::vector<core::ObserverRecord>& observers) {
  WriteBytes("OBJECTS.DAT", ObjectFileBytes(objects));
  WriteBytes("OBSERVER.DAT", ObserverFileBytes(observers));
}

void WriteSettings(const core::SystemDefaults& defaults) {
  WriteBytes("SYSTEM.DEF", SettingsBytes(defaults));
}

}  // namespace orb::testing
