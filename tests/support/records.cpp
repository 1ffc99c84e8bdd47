#include "support/records.h"

#include "core/record_codec.h"

namespace orb::testing {

core::ObjectRecord Satellite(const std::string& name, double catalogue_number) {
  core::ObjectRecord r;
  r.name = name;
  r.catalogue_number = catalogue_number;
  r.epoch_year = 2026;
  r.epoch_day = 355.5;
  r.inclination_deg = 51.6;
  r.mean_motion_rev_per_day = 15.5;
  r.base_frequency_mhz = 145.8;
  return r;
}

core::ObjectRecord LowOrbit(const std::string& name, double frequency_mhz) {
  core::ObjectRecord r = Satellite(name, 25544);
  r.decay_rate = 0.00008;
  r.inclination_deg = 51.64;
  r.right_ascension_deg = 200.0;
  r.eccentricity = 0.0005;
  r.argument_of_perigee_deg = 90.0;
  r.mean_anomaly_deg = 270.0;
  r.revolution_number = 50000;
  r.base_frequency_mhz = frequency_mhz;
  return r;
}

core::ObserverRecord Observer(const std::string& description, double longitude_deg) {
  core::ObserverRecord r;
  r.description = description;
  r.longitude_deg = longitude_deg;
  r.latitude_deg = 52.0;
  r.height_m = 30.0;
  return r;
}

core::ObserverRecord Site(const std::string& name, double lon_w, double lat, double tz_h,
                          double min_el, double height_m) {
  core::ObserverRecord r = Observer(name, lon_w);
  r.latitude_deg = lat;
  r.time_zone_h = tz_h;
  r.minimum_elevation_deg = min_el;
  r.height_m = height_m;
  return r;
}

ByteString ObjectFileBytes(const std::vector<core::ObjectRecord>& records) {
  ByteString bytes(records.size() * core::kObjectRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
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
