// Catalogue records and the settings record for tests, and the files made of them.
#pragma once

#include <string>
#include <vector>

#include "core/records.h"
#include "support/scratch_dir.h"

namespace orb::testing {

// A satellite with an epoch in December 2026 and a space-station-like inclination and mean motion.
core::ObjectRecord Satellite(const std::string& name, double catalogue_number);
// A low orbit like the space station's, with all its elements.
core::ObjectRecord LowOrbit(const std::string& name, double frequency_mhz = 145.8);

// An observer at 52 degrees north, 30 m high.
core::ObserverRecord Observer(const std::string& description, double longitude_deg);
// An observer with every value given.
core::ObserverRecord Site(const std::string& name, double lon_w, double lat, double tz_h,
                          double min_el, double height_m);

// The bytes of a catalogue file holding the records.
ByteString ObjectFileBytes(const std::vector<core::ObjectRecord>& records);
ByteString ObserverFileBytes(const std::vector<core::ObserverRecord>& records);
ByteString SettingsBytes(const core::SystemDefaults& defaults);

// OBJECTS.DAT and OBSERVER.DAT, and SYSTEM.DEF, in the working directory.
void WriteCatalogues(const std::vector<core::ObjectRecord>& objects,
                     const std::vector<core::ObserverRecord>& observers);
void WriteSettings(const core::SystemDefaults& defaults);

}  // namespace orb::testing
