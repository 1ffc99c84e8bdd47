/*
 * Carries the settings and the two catalogues between Core and disk, passing each file step
 * through Attempt so that the user can retry or abandon it. The catalogue calls share ReadTable
 * and WriteTable and differ in record size and codec function, while each settings file is a
 * single record in the current directory. SYSTEM.DEF has to be read before the catalogues, because
 * it supplies data_path, and before COLORS.DEF, because an abandoned read leaves AbortRequested
 * set and that stops the next one.
 */
#include "core/files.h"

#include <array>
#include <string>

#include "core/core.h"
#include "core/record_codec.h"
#include "platform/dos/dos_file.h"
#include "ui/error_dialog.h"
#include "ui/text_utils.h"

namespace orb::core {
namespace {

constexpr std::string_view kSystemFileName = "SYSTEM.DEF";
constexpr std::string_view kColorFileName = "COLORS.DEF";

// The step returns a DOS error number, and false from here means the user gave up. Callers return
// at once in that case, since the later steps need the file in the state this one should have
// reached.
template <typename Step>
bool Attempt(Core& core, std::string_view name, Step step) {
  return ui::RetryFileStep(core.ui, name, step);
}

// Fills a table from a file of fixed-size records; Decode turns one record into an entry.
template <typename Table, typename Decode>
void ReadTable(Core& core, std::string_view name, std::size_t record_bytes, Table& table,
               Decode decode) {
  // Cleared before the existence check, so a missing file leaves an empty table and not the
  // entries of the previous catalogue.
  table.clear();
  const std::string full = core.defaults.data_path + std::string(name);
  // A missing catalogue is an accepted state, so it is caught here before Reset could raise the
  // error dialog.
  if (!ui::FileExists(full)) return;
  platform::DosFile file(&core.platform.file_faults);
  if (!Attempt(core, full, [&] { return file.Assign(full); })) return;
  if (!Attempt(core, full, [&] { return file.Reset(record_bytes); })) return;
  std::array<std::uint8_t, kObjectRecordBytes> bytes{};  // the larger of the two records
  // A longer file keeps its first 100 records; a partial last record is not read.
  while (!file.Eof() && table.size() < kMaxTableEntries) {
    // Abandoning here keeps the records already decoded: if the fifth read is given up, the table
    // holds four entries.
    if (!Attempt(core, full, [&] { return file.ReadRecord(bytes.data()); })) return;
    table.push_back(decode(bytes.data()));
  }
  Attempt(core, full, [&] { return file.Close(); });
}

// Replaces a file with a table of fixed-size records; Encode writes one entry.
template <typename Table, typename Encode>
bool WriteTable(Core& core, std::string_view name, std::size_t record_bytes, const Table& table,
                Encode encode) {
  // A flag left over from an earlier ESC would end the first Attempt before anything is written.
  core.ui.AbortRequested = false;
  if (table.empty()) return false;  // the file on disk stays as it was
  const std::string full = core.defaults.data_path + std::string(name);
  platform::DosFile file(&core.platform.file_faults);
  if (!Attempt(core, full, [&] { return file.Assign(full); })) return false;
  if (!Attempt(core, full, [&] { return file.Rewrite(record_bytes); })) return false;
  std::array<std::uint8_t, kObjectRecordBytes> bytes{};
  std::size_t written = 0;
  for (const auto& entry : table) {
    // Entries beyond the limit are left out without a message, and the result is still true.
    // SaveObjectTable and SaveObserverTable refuse such a table instead.
    if (written == kMaxTableEntries) break;
    encode(entry, bytes.data());
    if (!Attempt(core, full, [&] { return file.WriteRecord(bytes.data()); })) return false;
    ++written;
  }
  // The new content takes the place of the old file at Close, so its result decides whether the
  // write counts.
  return Attempt(core, full, [&] { return file.Close(); });
}

// Writes one record as the whole of a settings file in the current directory.
bool WriteSettingsRecord(Core& core, std::string_view name, const std::uint8_t* record,
                         std::size_t record_bytes) {
  core.ui.AbortRequested = false;
  platform::DosFile file(&core.platform.file_faults);
  if (!Attempt(core, name, [&] { return file.Assign(name); })) return false;
  if (!Attempt(core, name, [&] { return file.Rewrite(record_bytes); })) return false;
  if (!Attempt(core, name, [&] { return file.WriteRecord(record); })) return false;
  return Attempt(core, name, [&] { return file.Close(); });
}

}  // namespace

void ReadSystemDefaults(Core& core) {
  core.ui.AbortRequested = false;
  const std::string_view name = kSystemFileName;
  // Asked once before the file is touched, because Rewrite in the other branch starts the very
  // file whose absence is being tested.
  const bool exists = ui::FileExists(name);
  platform::DosFile file(&core.platform.file_faults);
  std::array<std::uint8_t, kSystemDefaultsBytes> bytes{};
  if (!Attempt(core, name, [&] { return file.Assign(name); })) return;
  if (exists) {
    if (!Attempt(core, name, [&] { return file.Reset(kSystemDefaultsBytes); })) return;
    // A file shorter than the record fails here with the read-past-end error.
    if (!Attempt(core, name, [&] { return file.ReadRecord(bytes.data()); })) return;
    // The settings are replaced after the whole record has arrived, so a read abandoned earlier
    // leaves core.defaults as it was.
    core.defaults = DecodeSystemDefaults(bytes.data());
  } else {
    if (!Attempt(core, name, [&] { return file.Rewrite(kSystemDefaultsBytes); })) return;
    core.defaults = FactorySystemDefaults();
    EncodeSystemDefaults(core.defaults, bytes.data());
    if (!Attempt(core, name, [&] { return file.WriteRecord(bytes.data()); })) return;
  }
  if (!Attempt(core, name, [&] { return file.Close(); })) return;
  // The factors depend on the metric flag just loaded, so they are set after both branches.
  SetConversionFactors(core);
}

void ReadColorSet(Core& core) {
  // AbortRequested is left as it is: after an abandoned SYSTEM.DEF this stops at once.
  const std::string_view name = kColorFileName;
  const bool exists = ui::FileExists(name);
  platform::DosFile file(&core.platform.file_faults);
  std::array<std::uint8_t, kColorSetBytes> bytes{};
  if (!Attempt(core, name, [&] { return file.Assign(name); })) return;
  if (exists) {
    if (!Attempt(core, name, [&] { return file.Reset(kColorSetBytes); })) return;
    if (!Attempt(core, name, [&] { return file.ReadRecord(bytes.data()); })) return;
    core.ui.colors = DecodeColorSet(bytes.data());
  } else {
    if (!Attempt(core, name, [&] { return file.Rewrite(kColorSetBytes); })) return;
    // With no file to read, the colours currently held by the interface become the content of the
    // new file. They are not changed here.
    EncodeColorSet(core.ui.colors, bytes.data());
    if (!Attempt(core, name, [&] { return file.WriteRecord(bytes.data()); })) return;
  }
  Attempt(core, name, [&] { return file.Close(); });
}

// Entry and display run in opposite directions: a typed height goes from feet to metres, a shown
// one from metres to feet, hence two different constants. Any nonzero metric flag counts as metric
// and makes all three factors 1.
ui::ConversionFactors ConversionFactorsFor(const SystemDefaults& defaults) {
  ui::ConversionFactors f;
  if (defaults.metric != 0) {
    f.height_entry = 1.0;
    f.height_display = 1.0;
    f.distance_display = 1.0;
  } else {
    f.height_entry = ui::kMetresPerFoot;
    f.height_display = ui::kFeetPerMetre;
    f.distance_display = ui::kMilesPerKilometre;
  }
  return f;
}

void SetConversionFactors(Core& core) { core.ui.factors = ConversionFactorsFor(core.defaults); }

void ReadObjectFile(Core& core, std::string_view name) {
  ReadTable(core, name, kObjectRecordBytes, core.objects, [](const std::uint8_t* bytes) {
    ObjectRecord record = DecodeObjectRecord(bytes);
    // The record has room for 20 characters, but the table keeps 10, so "INTERNATIONAL" becomes
    // "INTERNATIO". Writing the table back stores the shortened name.
    if (record.name.size() > kLoadedNameChars) record.name.resize(kLoadedNameChars);
    return record;
  });
}

void ReadObserverFile(Core& core, std::string_view name) {
  ReadTable(core, name, kObserverRecordBytes, core.observers, &DecodeObserverRecord);
}

bool WriteObjectFile(Core& core, std::string_view name) {
  return WriteTable(core, name, kObjectRecordBytes, core.objects, &EncodeObjectRecord);
}

bool WriteObserverFile(Core& core, std::string_view name) {
  return WriteTable(core, name, kObserverRecordBytes, core.observers, &EncodeObserverRecord);
}

bool WriteSystemDefaults(Core& core) {
  std::array<std::uint8_t, kSystemDefaultsBytes> bytes{};
  EncodeSystemDefaults(core.defaults, bytes.data());
  return WriteSettingsRecord(core, kSystemFileName, bytes.data(), bytes.size());
}

bool WriteColorSet(Core& core) {
  std::array<std::uint8_t, kColorSetBytes> bytes{};
  EncodeColorSet(core.ui.colors, bytes.data());
  return WriteSettingsRecord(core, kColorFileName, bytes.data(), bytes.size());
}

}  // namespace orb::core
