#include "core/files.h"

#include <array>
#include <string>

#include "core/core.h"
#include "core/record_codec.h"
#include "platform/dos/dos_file.h"
#include "ui/attention.h"
#include "ui/error_dialog.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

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

// A step of a rewrite that may find the file changed on disk: that is no error for the dialog
// but the end of the attempt, said in changed.
template <typename Step>
bool AttemptUnchanged(Core& core, std::string_view name, bool& changed, Step step) {
  return Attempt(core, name, [&] {
    const int e = step();
    if (e != platform::doserr::kChangedOnDisk) return e;
    changed = true;
    return 0;
  });
}

// What is known of a file before it is read: its name and its stamp (refined by the stamp of the
// file opened), so that a file that could not even be opened is not later taken for one that
// another program changed.
LoadedFile Unread(std::string path) {
  LoadedFile loaded;
  loaded.stamp = platform::StampOf(path);
  loaded.path = std::move(path);
  return loaded;
}

constexpr std::string_view kReplaceQuestion =
    "REPLACE IT (Y/N)? (<\xC4\xD9 = N   ESC = KEEP IT AS IT IS NOW) ";

// Fills a table from a file of fixed-size records; Decode turns one record into an entry. The
// records beyond the 100 a table holds are kept in loaded, as they stand.
template <typename Table, typename Decode>
void ReadTable(Core& core, std::string_view name, std::size_t record_bytes, Table& table,
               LoadedFile& loaded, Decode decode) {
  table.clear();
  const std::string full = core.defaults.data_path + std::string(name);
  loaded = Unread(full);
  if (!ui::FileExists(full)) {
    loaded.whole = true;  // no file: nothing left unread
    return;
  }
  platform::DosFile file(&core.platform.file_faults);
  if (!Attempt(core, full, [&] { return file.Assign(full); })) return;
  if (!Attempt(core, full, [&] { return file.Reset(record_bytes); })) return;
  loaded.stamp = file.Stamp();
  std::array<std::uint8_t, kObjectRecordBytes> bytes{};  // the larger of the two records
  // A partial last record is not read.
  while (!file.Eof()) {
    if (!Attempt(core, full, [&] { return file.ReadRecord(bytes.data()); })) return;
    if (table.size() < kMaxTableEntries) {
      table.push_back(decode(bytes.data()));
    } else {
      loaded.beyond.append(reinterpret_cast<const char*>(bytes.data()), record_bytes);
    }
  }
  loaded.whole = true;
  Attempt(core, full, [&] { return file.Close(); });
}

enum class SaveOutcome { kWritten, kNotWritten, kKeptTheirs };

// Writes a file whole with the records Write gives it, only over the file as it was read
// (loaded); a file that another program changed since is replaced only when the user says so.
// On success loaded describes the file written.
template <typename Write>
SaveOutcome SaveOverLoaded(Core& core, const std::string& full, std::string_view shown_name,
                           std::size_t record_bytes, LoadedFile& loaded, Write write) {
  // A file read under another name (the data path changed since) is taken as it is now.
  platform::FileStamp expected =
      loaded.path == full ? loaded.stamp : platform::StampOf(full);
  for (;;) {
    const platform::FileStamp now = platform::StampOf(full);
    if (now != expected) {
      // Nothing of the other program's is lost when the file has gone.
      if (now.exists && !AskReplaceChangedFile(core, shown_name)) return SaveOutcome::kKeptTheirs;
      expected = now;
    }
    platform::DosFile file(&core.platform.file_faults);
    file.RequireStamp(expected);
    bool changed = false;
    if (!Attempt(core, full, [&] { return file.Assign(full); })) return SaveOutcome::kNotWritten;
    if (!AttemptUnchanged(core, full, changed, [&] { return file.Rewrite(record_bytes); })) {
      return SaveOutcome::kNotWritten;
    }
    if (changed) continue;  // changed again while the question was on the screen: ask again
    if (!write(file, full)) return SaveOutcome::kNotWritten;
    if (!AttemptUnchanged(core, full, changed, [&] { return file.Close(); })) {
      return SaveOutcome::kNotWritten;
    }
    if (changed) continue;
    loaded.path = full;
    loaded.stamp = file.Stamp();
    loaded.whole = true;
    return SaveOutcome::kWritten;
  }
}

// Replaces a file with a table of fixed-size records and the records beyond the table that were
// read with it; Encode writes one entry. A catalogue that was not read to its end is never
// written: what was left unread would be lost.
template <typename Table, typename Encode>
SaveOutcome WriteTable(Core& core, std::string_view name, std::size_t record_bytes,
                       const Table& table, LoadedFile& loaded, Encode encode) {
  core.ui.AbortRequested = false;
  if (table.empty()) return SaveOutcome::kNotWritten;  // the file on disk stays as it was
  const std::string full = core.defaults.data_path + std::string(name);
  if (loaded.path == full && !loaded.whole) return SaveOutcome::kNotWritten;
  const std::string beyond = loaded.path == full ? loaded.beyond : std::string();
  const SaveOutcome outcome = SaveOverLoaded(
      core, full, name, record_bytes, loaded, [&](platform::DosFile& file, const std::string& n) {
        std::array<std::uint8_t, kObjectRecordBytes> bytes{};
        std::size_t written = 0;
        for (const auto& entry : table) {
          if (written == kMaxTableEntries) break;
          encode(entry, bytes.data());
          if (!Attempt(core, n, [&] { return file.WriteRecord(bytes.data()); })) return false;
          ++written;
        }
        for (std::size_t at = 0; at + record_bytes <= beyond.size(); at += record_bytes) {
          const auto* record = reinterpret_cast<const std::uint8_t*>(beyond.data() + at);
          if (!Attempt(core, n, [&] { return file.WriteRecord(record); })) return false;
        }
        return true;
      });
  if (outcome == SaveOutcome::kWritten) loaded.beyond = beyond;
  return outcome;
}

// Writes one record as the whole of a settings file in the current directory. A file that is
// there but could not be read is left alone, as a catalogue is: it may hold settings this run
// never saw (another user's file, a read that failed), and the screen's record would replace
// them all.
SaveOutcome WriteSettingsRecord(Core& core, std::string_view name, const std::uint8_t* record,
                                std::size_t record_bytes, LoadedFile& loaded) {
  core.ui.AbortRequested = false;
  if (!loaded.whole && loaded.path == name && platform::StampOf(std::string(name)).exists) {
    ui::ShowAttention(core.ui, {"SORRY...CANNOT SAVE THE CHANGES!",
                                "THIS IS BECAUSE THIS FILE COULDN'T BE READ TO ITS END:",
                                std::string(name), "",
                                "It is left as it is, so that nothing in it is lost.", "",
                                "PRESS RETURN TO GO BACK..."});
    core.ui.AbortRequested = false;
    return SaveOutcome::kNotWritten;
  }
  return SaveOverLoaded(core, std::string(name), name, record_bytes, loaded,
                        [&](platform::DosFile& file, const std::string& n) {
                          return Attempt(core, n, [&] { return file.WriteRecord(record); });
                        });
}

// Whether a screen has to read a file again: it changed on disk since it was read, it lies
// under another name now, or its reading did not finish.
bool Stale(const LoadedFile& loaded, const std::string& path) {
  return loaded.path != path || !loaded.whole || platform::StampOf(path) != loaded.stamp;
}

// The same for a settings file, which is read again only while it is there: reading a missing
// one would create it with the defaults over the settings in use.
bool StaleSettings(const LoadedFile& loaded, std::string_view name) {
  const platform::FileStamp now = platform::StampOf(name);
  return now.exists && (!loaded.whole || now != loaded.stamp);
}

}  // namespace

void ReadSystemDefaults(Core& core) {
  core.ui.AbortRequested = false;
  const std::string_view name = kSystemFileName;
  LoadedFile& loaded = core.loaded.settings;
  loaded = Unread(std::string(name));
  const bool exists = ui::FileExists(name);
  platform::DosFile file(&core.platform.file_faults);
  std::array<std::uint8_t, kSystemDefaultsBytes> bytes{};
  if (!Attempt(core, name, [&] { return file.Assign(name); })) return;
  if (exists) {
    if (!Attempt(core, name, [&] { return file.Reset(kSystemDefaultsBytes); })) return;
    loaded.stamp = file.Stamp();
    // A file shorter than the record fails here with the read-past-end error.
    if (!Attempt(core, name, [&] { return file.ReadRecord(bytes.data()); })) return;
    core.defaults = DecodeSystemDefaults(bytes.data());
  } else {
    if (!Attempt(core, name, [&] { return file.Rewrite(kSystemDefaultsBytes); })) return;
    core.defaults = FactorySystemDefaults();
    EncodeSystemDefaults(core.defaults, bytes.data());
    if (!Attempt(core, name, [&] { return file.WriteRecord(bytes.data()); })) return;
  }
  if (!Attempt(core, name, [&] { return file.Close(); })) return;
  if (!exists) loaded.stamp = file.Stamp();  // the file just created
  loaded.whole = true;
  SetConversionFactors(core);
}

void ReadColorSet(Core& core) {
  // AbortRequested is left as it is: after an abandoned SYSTEM.DEF this stops at once.
  const std::string_view name = kColorFileName;
  LoadedFile& loaded = core.loaded.colours;
  loaded = Unread(std::string(name));
  const bool exists = ui::FileExists(name);
  platform::DosFile file(&core.platform.file_faults);
  std::array<std::uint8_t, kColorSetBytes> bytes{};
  if (!Attempt(core, name, [&] { return file.Assign(name); })) return;
  if (exists) {
    if (!Attempt(core, name, [&] { return file.Reset(kColorSetBytes); })) return;
    loaded.stamp = file.Stamp();
    if (!Attempt(core, name, [&] { return file.ReadRecord(bytes.data()); })) return;
    core.ui.colors = DecodeColorSet(bytes.data());
  } else {
    if (!Attempt(core, name, [&] { return file.Rewrite(kColorSetBytes); })) return;
    EncodeColorSet(core.ui.colors, bytes.data());
    if (!Attempt(core, name, [&] { return file.WriteRecord(bytes.data()); })) return;
  }
  if (!Attempt(core, name, [&] { return file.Close(); })) return;
  if (!exists) loaded.stamp = file.Stamp();
  loaded.whole = true;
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
  ReadTable(core, name, kObjectRecordBytes, core.objects, core.loaded.objects,
            [](const std::uint8_t* bytes) {
              ObjectRecord record = DecodeObjectRecord(bytes);
              if (record.name.size() > kLoadedNameChars) record.name.resize(kLoadedNameChars);
              return record;
            });
}

void ReadObserverFile(Core& core, std::string_view name) {
  ReadTable(core, name, kObserverRecordBytes, core.observers, core.loaded.observers,
            &DecodeObserverRecord);
}

// "Keep it" reads the file again, so the table then holds what the other program wrote.
bool WriteObjectFile(Core& core, std::string_view name) {
  const SaveOutcome outcome = WriteTable(core, name, kObjectRecordBytes, core.objects,
                                         core.loaded.objects, &EncodeObjectRecord);
  if (outcome == SaveOutcome::kKeptTheirs) ReadObjectFile(core, name);
  return outcome == SaveOutcome::kWritten;
}

bool WriteObserverFile(Core& core, std::string_view name) {
  const SaveOutcome outcome = WriteTable(core, name, kObserverRecordBytes, core.observers,
                                         core.loaded.observers, &EncodeObserverRecord);
  if (outcome == SaveOutcome::kKeptTheirs) ReadObserverFile(core, name);
  return outcome == SaveOutcome::kWritten;
}

bool WriteSystemDefaults(Core& core) {
  std::array<std::uint8_t, kSystemDefaultsBytes> bytes{};
  EncodeSystemDefaults(core.defaults, bytes.data());
  const SaveOutcome outcome = WriteSettingsRecord(core, kSystemFileName, bytes.data(),
                                                  bytes.size(), core.loaded.settings);
  if (outcome == SaveOutcome::kKeptTheirs) ReadSystemDefaults(core);
  return outcome == SaveOutcome::kWritten;
}

bool WriteColorSet(Core& core) {
  std::array<std::uint8_t, kColorSetBytes> bytes{};
  EncodeColorSet(core.ui.colors, bytes.data());
  const SaveOutcome outcome = WriteSettingsRecord(core, kColorFileName, bytes.data(),
                                                  bytes.size(), core.loaded.colours);
  if (outcome == SaveOutcome::kKeptTheirs) ReadColorSet(core);
  return outcome == SaveOutcome::kWritten;
}

bool AskReplaceChangedFile(Core& core, std::string_view name) {
  ui::Ui& ui = core.ui;
  auto& screen = ui.screen;
  ui::WindowScope window(ui, ui::window::kAttention);
  screen.GotoXY(1, 2);
  const std::string lines[] = {
      std::string(name) + " WAS CHANGED BY ANOTHER PROGRAM",
      "SINCE IT WAS READ HERE.",
      "",
      "KEEPING IT AS IT IS NOW READS IT AGAIN: THE CHANGES MADE HERE",
      "ARE DROPPED. REPLACING IT DROPS WHAT THE OTHER PROGRAM WROTE.",
  };
  for (const std::string& line : lines) {
    screen.WriteLn(ui::CentreText(line, ui::window::kAttentionLineColumns));
  }
  const int column = 1 + (ui::window::kAttentionLineColumns -
                          static_cast<int>(kReplaceQuestion.size()) - 1) / 2;
  screen.GotoXY(column, 8);
  screen.Write(kReplaceQuestion);
  std::string answer = "N";
  ui::CommandCode exit_command = ui::cmd::kNone;
  ui::SetCursorHidden(ui, false);
  ui::EditField(ui, answer, 1, ui::CharSetOf("NYny"), exit_command);
  ui::SetCursorHidden(ui, true);
  window.Close();
  const bool replace = !ui.AbortRequested && ui::UpperCase(answer) == "Y";
  ui.AbortRequested = false;
  return replace;
}

void RefreshFiles(Core& core, unsigned files) {
  ui::Ui& ui = core.ui;
  // The settings first: a data path read anew changes where the catalogues are.
  if ((files & kSettingsFile) != 0 && StaleSettings(core.loaded.settings, kSystemFileName)) {
    ReadSystemDefaults(core);
  }
  if ((files & kColourFile) != 0 && StaleSettings(core.loaded.colours, kColorFileName)) {
    ui.AbortRequested = false;
    ReadColorSet(core);
  }
  if ((files & kObjectFile) != 0 &&
      Stale(core.loaded.objects, core.defaults.data_path + core.satellite_file_name)) {
    ui.AbortRequested = false;
    ReadObjectFile(core, core.satellite_file_name);
  }
  if ((files & kObserverFile) != 0 &&
      Stale(core.loaded.observers, core.defaults.data_path + core.observer_file_name)) {
    ui.AbortRequested = false;
    ReadObserverFile(core, core.observer_file_name);
  }
  ui.AbortRequested = false;
}

}  // namespace orb::core
