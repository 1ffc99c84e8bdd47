/*
 * Translates satellite, observer, settings and colour records between their in-memory structs and
 * fixed byte layouts, and loads and saves the files that hold them. A load fetches raw records
 * with ReadRecords and passes them to the matching Decode function; a save encodes every entry
 * first and hands the finished bytes to WriteRecords. Encode and Decode partners share the same
 * offsets or order, so a layout change has to reach both. Failures come back as false with a
 * message, and no dialog is opened here. The last part derives a companion file name and moves
 * whole text files through the same file class.
 */
#include "core/record_codec.h"

#include <array>
#include <vector>

#include "core/printer_codes.h"
#include "platform/dos/dos_file.h"
#include "ui/error_dialog.h"

namespace orb::core {
namespace {

// Reals take six bytes each, which is why the offsets of neighbouring real fields below differ by
// 6.
void PutReal(const Real6& value, std::uint8_t* out) { value.ToBytes(out); }
Real6 GetReal(const std::uint8_t* in) { return Real6::FromBytes(in); }

// Field offsets of the ObjectRecord.
namespace object_at {
// Each offset is the previous one plus the size of that field: the name takes a length byte and 20
// characters, so the catalogue number starts at 21, and the 2-byte year at 27 puts the day at 29.
// The last real ends at 83 + 6 = 89, which has to equal kObjectRecordBytes.
constexpr std::size_t kName = 0, kCatalogue = 21, kEpochYear = 27, kEpochDay = 29, kDecay = 35,
                      kInclination = 41, kRightAscension = 47, kEccentricity = 53,
                      kPerigee = 59, kMeanAnomaly = 65, kMeanMotion = 71, kRevolution = 77,
                      kFrequency = 83;
}  // namespace object_at

namespace observer_at {
// A 31-byte text and five reals: 31 + 5 * 6 = 61, the value of kObserverRecordBytes.
constexpr std::size_t kDescription = 0, kLongitude = 31, kLatitude = 37, kTimeZone = 43,
                      kMinElevation = 49, kHeight = 55;
}  // namespace observer_at

namespace defaults_at {
constexpr std::size_t kPrinter = 0;  // eight sequences of 21 bytes
constexpr std::size_t kMetric = 168, kUtc = 169, kMapPath = 170, kDataPath = 201;
constexpr std::size_t kSatellites = 232;  // eight names of 21 bytes
// The eight names end at 232 + 8 * 21 = 400. The three texts here take 31, 16 and 16 bytes, so the
// record ends at 447 + 16 = 463, the value of kSystemDefaultsBytes.
constexpr std::size_t kObserver = 400, kMap = 431, kGlobe = 447;
}  // namespace defaults_at

// Capacities count characters only; a text field takes one byte more on disk, for its length.
// Changing a capacity moves the offsets that follow the field.
constexpr std::size_t kPrinterCapacity = kPrinterCodeCapacity;
constexpr std::size_t kPathCapacity = 30;
constexpr std::size_t kSatelliteCapacity = 20;
constexpr std::size_t kObserverCapacity = 30;
constexpr std::size_t kViewNameCapacity = 15;

// Where a printer sequence stands in the record.
constexpr std::size_t PrinterOffset(const PrinterCodeField& field) {
  // Slot 3, for example, starts at 3 * 21 = 63. The position comes from record_slot, so the order
  // of entries in kPrinterCodeFields does not affect the file.
  return defaults_at::kPrinter + field.record_slot * (kPrinterCapacity + 1);
}

std::string DosMessage(const std::string& what, const std::string& path, int number) {
  std::string text = ui::DosErrorText(number);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return what + " " + path + ": " + text + " (DOS error " + std::to_string(number) + ")";
}

// Reads every whole record of a file, at most max_records of them.
bool ReadRecords(const std::string& path, std::size_t record_bytes, std::size_t max_records,
                 std::vector<std::vector<std::uint8_t>>& records, LoadNotes& notes,
                 std::string& error) {
  records.clear();
  platform::DosFile file;
  file.Assign(path);
  // A DosFile call returns 0 on success and a DOS error number otherwise, so a nonzero e is the
  // failure to report.
  if (int e = file.Reset(record_bytes)) {
    error = DosMessage("cannot open", path, e);
    return false;
  }
  // Taken before any record is read, so that a save given this stamp can notice a change made
  // after the load began.
  notes.stamp = file.Stamp();
  // One buffer serves all the reads; push_back below stores a copy of it, so the next read cannot
  // alter records already kept.
  std::vector<std::uint8_t> record(record_bytes);
  while (!file.Eof() && records.size() < max_records) {
    if (int e = file.ReadRecord(record.data())) {
      error = DosMessage("cannot read", path, e);
      return false;
    }
    records.push_back(record);
  }
  // What lies beyond is counted, not read.
  const std::uint64_t rest = file.RemainingBytes();
  // With 89-byte records, a file of 103 records and 10 stray bytes has 277 bytes left after the
  // first 100: 277 / 89 gives 3 ignored records and 277 % 89 gives 10 partial bytes.
  notes.records_ignored = static_cast<std::size_t>(rest / record_bytes);
  notes.partial_bytes = static_cast<std::size_t>(rest % record_bytes);
  file.Close();
  return true;
}

// What a save says when the file changed on disk since it was read.
std::string ChangedMessage(const std::string& path) {
  return path + ": changed by another program since it was read; nothing written (run again)";
}

// Makes the given records the whole content of the file; an empty list gives an empty file. Each
// buffer must hold record_bytes bytes, because only its pointer is passed on. A null
// unchanged_since leaves out the check for changes by others.
bool WriteRecords(const std::string& path, std::size_t record_bytes,
                  const std::vector<std::vector<std::uint8_t>>& records, std::string& error,
                  const platform::FileStamp* unchanged_since = nullptr) {
  platform::DosFile file;
  if (unchanged_since != nullptr) file.RequireStamp(*unchanged_since);
  file.Assign(path);
  if (int e = file.Rewrite(record_bytes)) {
    error = e == platform::doserr::kChangedOnDisk ? ChangedMessage(path)
                                                  : DosMessage("cannot create", path, e);
    return false;
  }
  for (const auto& record : records) {
    if (int e = file.WriteRecord(record.data())) {
      error = DosMessage("cannot write", path, e);
      return false;  // the unfinished rewrite is dropped, the old file stays
    }
  }
  // The result of Close counts as much as those of the writes: the save can still fail here, and a
  // change on disk can be reported here as well as by Rewrite, hence the same choice of message.
  if (int e = file.Close()) {
    error = e == platform::doserr::kChangedOnDisk ? ChangedMessage(path)
                                                  : DosMessage("cannot save", path, e);
    return false;
  }
  return true;
}

}  // namespace

// Always writes capacity + 1 bytes. With capacity 20, "AB" becomes the byte 2, two letters and 18
// zeros, while a 25-character text is stored with length 20 and loses its last 5. The capacity
// must not exceed 255, since the length has one byte.
void EncodeText(std::string_view text, std::size_t capacity, std::uint8_t* out) {
  const std::size_t length = text.size() < capacity ? text.size() : capacity;
  out[0] = static_cast<std::uint8_t>(length);
  for (std::size_t i = 0; i < capacity; ++i) {
    out[1 + i] = i < length ? static_cast<std::uint8_t>(text[i]) : 0;
  }
}

std::string DecodeText(const std::uint8_t* in, std::size_t capacity) {
  // A length byte of 200 in a 20-character field is taken as 20, which keeps the read inside the
  // field. The length alone ends the text, so a zero byte within it survives; a printer sequence
  // may contain one.
  std::size_t length = in[0];
  if (length > capacity) length = capacity;
  return std::string(reinterpret_cast<const char*>(in + 1), length);
}

void EncodeInt16(std::int16_t value, std::uint8_t* out) {
  // Low byte first: 1990 is 0x07C6 and is stored as C6 07. Negative values go through their
  // unsigned bit pattern, so -1 becomes FF FF.
  const auto bits = static_cast<std::uint16_t>(value);
  out[0] = static_cast<std::uint8_t>(bits & 0xFF);
  out[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t DecodeInt16(const std::uint8_t* in) {
  // The two casts restore the sign: FF FF joins to 0xFFFF, which becomes -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(in[0] | (in[1] << 8)));
}

// The fields cover all 89 bytes without gaps, so the buffer needs no clearing beforehand.
void EncodeObjectRecord(const ObjectRecord& r, std::uint8_t* out) {
  using namespace object_at;
  EncodeText(r.name, kSatelliteCapacity, out + kName);
  PutReal(r.catalogue_number, out + kCatalogue);
  EncodeInt16(r.epoch_year, out + kEpochYear);
  PutReal(r.epoch_day, out + kEpochDay);
  PutReal(r.decay_rate, out + kDecay);
  PutReal(r.inclination_deg, out + kInclination);
  PutReal(r.right_ascension_deg, out + kRightAscension);
  PutReal(r.eccentricity, out + kEccentricity);
  PutReal(r.argument_of_perigee_deg, out + kPerigee);
  PutReal(r.mean_anomaly_deg, out + kMeanAnomaly);
  PutReal(r.mean_motion_rev_per_day, out + kMeanMotion);
  PutReal(r.revolution_number, out + kRevolution);
  PutReal(r.base_frequency_mhz, out + kFrequency);
}

ObjectRecord DecodeObjectRecord(const std::uint8_t* in) {
  using namespace object_at;
  ObjectRecord r;
  // Up to 20 characters are kept here; the cut to kLoadedNameChars belongs to LoadObjectTable, so
  // decoding alone loses nothing of the stored name.
  r.name = DecodeText(in + kName, kSatelliteCapacity);
  r.catalogue_number = GetReal(in + kCatalogue);
  r.epoch_year = DecodeInt16(in + kEpochYear);
  r.epoch_day = GetReal(in + kEpochDay);
  r.decay_rate = GetReal(in + kDecay);
  r.inclination_deg = GetReal(in + kInclination);
  r.right_ascension_deg = GetReal(in + kRightAscension);
  r.eccentricity = GetReal(in + kEccentricity);
  r.argument_of_perigee_deg = GetReal(in + kPerigee);
  r.mean_anomaly_deg = GetReal(in + kMeanAnomaly);
  r.mean_motion_rev_per_day = GetReal(in + kMeanMotion);
  r.revolution_number = GetReal(in + kRevolution);
  r.base_frequency_mhz = GetReal(in + kFrequency);
  return r;
}

void EncodeObserverRecord(const ObserverRecord& r, std::uint8_t* out) {
  using namespace observer_at;
  EncodeText(r.description, kObserverCapacity, out + kDescription);
  PutReal(r.longitude_deg, out + kLongitude);
  PutReal(r.latitude_deg, out + kLatitude);
  PutReal(r.time_zone_h, out + kTimeZone);
  PutReal(r.minimum_elevation_deg, out + kMinElevation);
  PutReal(r.height_m, out + kHeight);
}

ObserverRecord DecodeObserverRecord(const std::uint8_t* in) {
  using namespace observer_at;
  ObserverRecord r;
  r.description = DecodeText(in + kDescription, kObserverCapacity);
  r.longitude_deg = GetReal(in + kLongitude);
  r.latitude_deg = GetReal(in + kLatitude);
  r.time_zone_h = GetReal(in + kTimeZone);
  r.minimum_elevation_deg = GetReal(in + kMinElevation);
  r.height_m = GetReal(in + kHeight);
  return r;
}

void EncodeSystemDefaults(const SystemDefaults& d, std::uint8_t* out) {
  using namespace defaults_at;
  // Each table entry pairs a pointer to a string member with its slot, and d.*field.code picks
  // that string in this d. DecodeSystemDefaults walks the same table, so both directions agree on
  // which sequence lives where.
  for (const PrinterCodeField& field : kPrinterCodeFields) {
    EncodeText(d.*field.code, kPrinterCapacity, out + PrinterOffset(field));
  }
  // The flag bytes are stored and read back as they are, without being reduced to 0 or 1.
  out[kMetric] = d.metric;
  out[kUtc] = d.utc;
  EncodeText(d.map_path, kPathCapacity, out + kMapPath);
  EncodeText(d.data_path, kPathCapacity, out + kDataPath);
  for (std::size_t i = 0; i < d.default_satellites.size(); ++i) {
    // The third name (i = 2) starts at 232 + 2 * 21 = 274.
    EncodeText(d.default_satellites[i], kSatelliteCapacity,
               out + kSatellites + i * (kSatelliteCapacity + 1));
  }
  EncodeText(d.default_observer, kObserverCapacity, out + kObserver);
  EncodeText(d.default_map, kViewNameCapacity, out + kMap);
  EncodeText(d.default_globe, kViewNameCapacity, out + kGlobe);
}

SystemDefaults DecodeSystemDefaults(const std::uint8_t* in) {
  using namespace defaults_at;
  SystemDefaults d;
  for (const PrinterCodeField& field : kPrinterCodeFields) {
    d.*field.code = DecodeText(in + PrinterOffset(field), kPrinterCapacity);
  }
  d.metric = in[kMetric];
  d.utc = in[kUtc];
  d.map_path = DecodeText(in + kMapPath, kPathCapacity);
  d.data_path = DecodeText(in + kDataPath, kPathCapacity);
  for (std::size_t i = 0; i < d.default_satellites.size(); ++i) {
    d.default_satellites[i] =
        DecodeText(in + kSatellites + i * (kSatelliteCapacity + 1), kSatelliteCapacity);
  }
  d.default_observer = DecodeText(in + kObserver, kObserverCapacity);
  d.default_map = DecodeText(in + kMap, kViewNameCapacity);
  d.default_globe = DecodeText(in + kGlobe, kViewNameCapacity);
  return d;
}

void EncodeColorSet(const ui::ColorSet& c, std::uint8_t* out) {
  // The order of this list is the file format. DecodeColorSet repeats it, and a swap in only one
  // of them would exchange two colours on a round trip.
  const std::uint8_t bytes[kColorSetBytes] = {
      c.screen,    c.shadow,       c.normal_fg, c.highlight_fg, c.data_fg,  c.title_fg,
      c.error_fg,  c.normal_bg,    c.highlight_bg, c.data_bg,   c.title_bg, c.error_bg};
  for (std::size_t i = 0; i < kColorSetBytes; ++i) out[i] = bytes[i];
}

ui::ColorSet DecodeColorSet(const std::uint8_t* in) {
  ui::ColorSet c;
  // Pointers into the local c let one loop fill and mask the fields; a stored 0x1E, for instance,
  // becomes 0x0E, colour 14.
  std::uint8_t* fields[kColorSetBytes] = {
      &c.screen,   &c.shadow,       &c.normal_fg, &c.highlight_fg, &c.data_fg,  &c.title_fg,
      &c.error_fg, &c.normal_bg,    &c.highlight_bg, &c.data_bg,   &c.title_bg, &c.error_bg};
  for (std::size_t i = 0; i < kColorSetBytes; ++i) {
    *fields[i] = static_cast<std::uint8_t>(in[i] & 0x0F);
  }
  return c;
}

SystemDefaults FactorySystemDefaults() {
  SystemDefaults d;
  d.cpi12_on = "\x1B" "M";
  d.cpi12_off = "\x1B" "P";
  d.double_width_on = std::string("\x1B" "W\x01", 3);
  // The explicit length 3 keeps the final zero byte; converted as an ordinary C string, the
  // sequence would end after the W.
  d.double_width_off = std::string("\x1B" "W\x00", 3);
  // The literal has to stay split: E and F are hexadecimal digits, so written together they would
  // be read as part of the \x escape.
  d.bold_on = "\x1B" "E";
  d.bold_off = "\x1B" "F";
  d.reset = "\x1B" "@";
  d.form_feed = "\x0C";
  d.metric = 1;
  d.utc = 1;
  return d;
}

bool LoadObjectTable(const std::string& path, ObjectTable& table, std::string& error) {
  LoadNotes notes;
  return LoadObjectTable(path, table, error, notes);
}

bool LoadObserverTable(const std::string& path, ObserverTable& table, std::string& error) {
  LoadNotes notes;
  return LoadObserverTable(path, table, error, notes);
}

bool LoadObjectTable(const std::string& path, ObjectTable& table, std::string& error,
                     LoadNotes& notes) {
  // Cleared before the file is opened, so a failed load leaves an empty table and not the earlier
  // entries.
  table.clear();
  notes = LoadNotes{};
  std::vector<std::vector<std::uint8_t>> records;
  if (!ReadRecords(path, kObjectRecordBytes, kMaxTableEntries, records, notes, error)) {
    return false;
  }
  for (const auto& bytes : records) {
    ObjectRecord record = DecodeObjectRecord(bytes.data());
    if (record.name.size() > kLoadedNameChars) {
      // A 14-character name loses its last 4 and counts once in names_cut. A table saved after
      // loading therefore carries the shortened name.
      record.name.resize(kLoadedNameChars);
      ++notes.names_cut;
    }
    table.push_back(std::move(record));
  }
  return true;
}

bool LoadObserverTable(const std::string& path, ObserverTable& table, std::string& error,
                       LoadNotes& notes) {
  table.clear();
  notes = LoadNotes{};
  std::vector<std::vector<std::uint8_t>> records;
  if (!ReadRecords(path, kObserverRecordBytes, kMaxTableEntries, records, notes, error)) {
    return false;
  }
  for (const auto& bytes : records) table.push_back(DecodeObserverRecord(bytes.data()));
  return true;
}

bool LoadSystemDefaults(const std::string& path, SystemDefaults& defaults, std::string& error) {
  std::vector<std::vector<std::uint8_t>> records;
  LoadNotes notes;
  // Only the first record is wanted, so the limit is 1. The caller's defaults are assigned after
  // all the checks and keep their former values on failure.
  if (!ReadRecords(path, kSystemDefaultsBytes, 1, records, notes, error)) return false;
  if (records.empty()) {
    error = DosMessage("cannot read", path, platform::doserr::kReadPastEnd);
    return false;
  }
  defaults = DecodeSystemDefaults(records.front().data());
  return true;
}

bool LoadColorSet(const std::string& path, ui::ColorSet& colors, std::string& error) {
  std::vector<std::vector<std::uint8_t>> records;
  LoadNotes notes;
  if (!ReadRecords(path, kColorSetBytes, 1, records, notes, error)) return false;
  if (records.empty()) {
    error = DosMessage("cannot read", path, platform::doserr::kReadPastEnd);
    return false;
  }
  colors = DecodeColorSet(records.front().data());
  return true;
}

bool SaveObjectTable(const std::string& path, const ObjectTable& table, std::string& error,
                     const platform::FileStamp* unchanged_since) {
  // Refused before anything on disk is touched, since a load would read only the first 100 entries
  // back.
  if (table.size() > kMaxTableEntries) {
    error = "a satellite file holds at most 100 entries (" + std::to_string(table.size()) +
            " given)";
    return false;
  }
  std::vector<std::vector<std::uint8_t>> records;
  for (const ObjectRecord& record : table) {
    // Adds a zero-filled buffer of one record's size, which the encoder then fills in place.
    records.emplace_back(kObjectRecordBytes);
    EncodeObjectRecord(record, records.back().data());
  }
  return WriteRecords(path, kObjectRecordBytes, records, error, unchanged_since);
}

bool SaveObserverTable(const std::string& path, const ObserverTable& table, std::string& error,
                       const platform::FileStamp* unchanged_since) {
  if (table.size() > kMaxTableEntries) {
    error = "an observer file holds at most 100 entries (" + std::to_string(table.size()) +
            " given)";
    return false;
  }
  std::vector<std::vector<std::uint8_t>> records;
  for (const ObserverRecord& record : table) {
    records.emplace_back(kObserverRecordBytes);
    EncodeObserverRecord(record, records.back().data());
  }
  return WriteRecords(path, kObserverRecordBytes, records, error, unchanged_since);
}

bool CatalogueFileExists(const std::string& path) { return platform::EntryExists(path); }

}  // namespace orb::core

namespace orb::core {

std::string ElementSideFileName(std::string_view satellite_file) {
  std::string name(satellite_file);
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.rfind('.');
  // A dot counts only after the last separator: in "DATA.OLD/OBJECTS" it belongs to the directory,
  // and the result is "DATA.OLD/OBJECTS.TLE".
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  bool lower = false;
  if (has_extension) {
    // With an extension, its letters alone decide the case: "objects.DAT" gives "objects.TLE", and
    // one small letter is enough for ".tle".
    for (std::size_t i = dot + 1; i < name.size(); ++i) {
      if (name[i] >= 'a' && name[i] <= 'z') lower = true;
    }
    name.resize(dot);
  } else {
    // Without an extension the file name itself decides, and the directory part is skipped so that
    // its small letters have no say.
    for (std::size_t i = slash == std::string::npos ? 0 : slash + 1; i < name.size(); ++i) {
      if (name[i] >= 'a' && name[i] <= 'z') lower = true;
    }
  }
  return name + (lower ? ".tle" : ".TLE");
}

bool LoadTextFile(const std::string& path, std::string& text, std::string& error) {
  platform::DosFile probe;
  probe.Assign(path);
  // Opened with 1-byte records just to learn the size, so the limit is checked before memory is
  // reserved.
  if (int e = probe.Reset(1)) {
    error = DosMessage("cannot open", path, e);
    return false;
  }
  const std::uint64_t size = probe.RemainingBytes();
  probe.Close();
  if (size > kMaxTextFileBytes) {
    error = path + ": larger than " + std::to_string(kMaxTextFileBytes) + " bytes";
    return false;
  }
  text.clear();
  // An empty file is a success with empty text; going on would mean opening it with a record size
  // of 0.
  if (size == 0) return true;
  platform::DosFile file;
  file.Assign(path);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  // The second open makes the whole file a single record, so one ReadRecord fetches it all. The
  // caller's text is filled only once that has worked.
  if (int e = file.Reset(bytes.size())) {
    error = DosMessage("cannot open", path, e);
    return false;
  }
  if (int e = file.ReadRecord(reinterpret_cast<std::uint8_t*>(bytes.data()))) {
    error = DosMessage("cannot read", path, e);
    return false;
  }
  file.Close();
  text = std::move(bytes);
  return true;
}

bool SaveTextFile(const std::string& path, std::string_view text, std::string& error) {
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // Empty text is written as no records of size 1, which avoids a record size of 0; other text
  // goes out as one record of its full length.
  if (bytes.empty()) return WriteRecords(path, 1, {}, error);
  return WriteRecords(path, bytes.size(), {bytes}, error);
}

}  // namespace orb::core
