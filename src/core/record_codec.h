// Byte layouts of the catalogue and settings records, written and read field by field, and the
// non-interactive loaders the tools use (the same loading rules as ORB21, no dialogs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/records.h"
#include "ui/colors.h"

namespace orb::core {

inline constexpr std::size_t kObjectRecordBytes = 89;
inline constexpr std::size_t kObserverRecordBytes = 61;
inline constexpr std::size_t kSystemDefaultsBytes = 463;
inline constexpr std::size_t kColorSetBytes = 12;

void EncodeObjectRecord(const ObjectRecord& record, std::uint8_t* out);
ObjectRecord DecodeObjectRecord(const std::uint8_t* in);  // the name as stored
void EncodeObserverRecord(const ObserverRecord& record, std::uint8_t* out);
ObserverRecord DecodeObserverRecord(const std::uint8_t* in);
void EncodeSystemDefaults(const SystemDefaults& record, std::uint8_t* out);
SystemDefaults DecodeSystemDefaults(const std::uint8_t* in);
void EncodeColorSet(const ui::ColorSet& colors, std::uint8_t* out);
ui::ColorSet DecodeColorSet(const std::uint8_t* in);

// Loads a whole file as ORB21 does (names cut to 10, at most 100 records, a partial last record
// ignored); false with a message when the file cannot be read. A missing file is an error here.
bool LoadObjectTable(const std::string& path, ObjectTable& table, std::string& error);
bool LoadObserverTable(const std::string& path, ObserverTable& table, std::string& error);

}  // namespace orb::core
