// Byte layouts of the catalogue and settings records, written and read field by field, and the
// non-interactive loaders the tools use (the same loading rules as ORB21, no dialogs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/dos/dos_file.h"
#include "ui/colors.h"

namespace orb::core {

inline constexpr std::size_t kObjectRecordBytes = 89;
inline constexpr std::size_t kObserverRecordBytes = 61;
inline constexpr std::size_t kSystemDefaultsBytes = 463;
inline constexpr std::size_t kColorSetBytes = 12;

// Satellite names are cut to this many characters on loading (the capacity stays 20).
inline constexpr std::size_t kLoadedNameChars = 10;

// Text fields: a length byte, then `capacity` character bytes. Writing keeps at most `capacity`
// characters and fills the unused bytes with 0; reading cuts a length byte above the capacity
// to the capacity.
void EncodeText(std::string_view text, std::size_t capacity, std::uint8_t* out);
std::string DecodeText(const std::uint8_t* in, std::size_t capacity);

// Little-endian 16-bit integers.
void EncodeInt16(std::int16_t value, std::uint8_t* out);
std::int16_t DecodeInt16(const std::uint8_t* in);

void EncodeObjectRecord(const ObjectRecord& record, std::uint8_t* out);
ObjectRecord DecodeObjectRecord(const std::uint8_t* in);  // the name as stored
void EncodeObserverRecord(const ObserverRecord& record, std::uint8_t* out);
ObserverRecord DecodeObserverRecord(const std::uint8_t* in);
void EncodeSystemDefaults(const SystemDefaults& record, std::uint8_t* out);
SystemDefaults DecodeSystemDefaults(const std::uint8_t* in);
void EncodeColorSet(const ui::ColorSet& colors, std::uint8_t* out);
// Colour numbers are kept to 0..15, as the screen uses them.
ui::ColorSet DecodeColorSet(const std::uint8_t* in);

// The SYSTEM.DEF record ORB21 creates when there is none: the usual printer sequences, metric
// measures, UTC, every text empty.
SystemDefaults FactorySystemDefaults();

// What a load had to leave out or cut (for a tool's notes), and the stamp of the file it read.
struct LoadNotes {
  std::size_t records_ignored = 0;  // beyond the 100 a table holds
  std::size_t partial_bytes = 0;    // a partial last record
  std::size_t names_cut = 0;        // satellite names longer than 10 characters
  platform::FileStamp stamp;        // of the file as read
};

// Loads a whole file as ORB21 does (names cut to 10, at most 100 records, a partial last record
// ignored); false with a message when the file cannot be read. A missing file is an error here.
bool LoadObjectTable(const std::string& path, ObjectTable& table, std::string& error);
bool LoadObserverTable(const std::string& path, ObserverTable& table, std::string& error);
bool LoadObjectTable(const std::string& path, ObjectTable& table, std::string& error,
                     LoadNotes& notes);
bool LoadObserverTable(const std::string& path, ObserverTable& table, std::string& error,
                       LoadNotes& notes);
// Reads the first record of a settings file; false with a message when it is missing or short.
bool LoadSystemDefaults(const std::string& path, SystemDefaults& defaults, std::string& error);
bool LoadColorSet(const std::string& path, ui::ColorSet& colors, std::string& error);

// Writes a whole table as a safe save (a temporary file renamed over the old one); false with a
// message when it cannot be written, the old file then left as it was. More than 100 entries
// are refused. Given the stamp of the file a table was loaded from (LoadNotes::stamp, or a
// stamp of no file when there was none), a file that another program changed since is not
// replaced: false with a message saying so.
bool SaveObjectTable(const std::string& path, const ObjectTable& table, std::string& error,
                     const platform::FileStamp* unchanged_since = nullptr);
bool SaveObserverTable(const std::string& path, const ObserverTable& table, std::string& error,
                       const platform::FileStamp* unchanged_since = nullptr);

// True when anything stands at the path, even a file that cannot be read (loading it then says
// why), so that an unreadable catalogue is never taken as missing and replaced.
bool CatalogueFileExists(const std::string& path);

}  // namespace orb::core

namespace orb::core {

// The file of full element sets kept beside a satellite file: its name with the extension
// .TLE (OBJECTS.DAT -> OBJECTS.TLE, objects.dat -> objects.tle).
std::string ElementSideFileName(std::string_view satellite_file);

// A whole text file (at most kMaxTextFileBytes); false with a message when it cannot be read.
inline constexpr std::size_t kMaxTextFileBytes = 4u << 20;
bool LoadTextFile(const std::string& path, std::string& text, std::string& error);
// Replaces a text file whole, as the safe saves do; false with a message, the old file kept.
bool SaveTextFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace orb::core
