// Updating and checking the two catalogues element and observer imports write: whether a file
// holds records as ORB21 writes them (and what it looks like instead), the notes of loading it,
// and loading it for an update that never overwrites what another program saved meanwhile.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "core/records.h"
#include "platform/dos/dos_file.h"

namespace orb::elements {

// What the imports know of the two catalogues: the record size and the text each record
// starts with.
struct CatalogueKind {
  std::size_t record_bytes;
  std::size_t text_capacity;
  const char* text_name;  // "name"
  const char* record;     // "satellite": a satellite record
  const char* listed;     // "objects": the listing's word for the entries
};
inline constexpr CatalogueKind kObjectFile{core::kObjectRecordBytes, 20, "name", "satellite",
                                           "objects"};
inline constexpr CatalogueKind kObserverFile{core::kObserverRecordBytes, 30, "description",
                                             "observer", "observers"};

// Reads a whole text source of at most 16 MB; false with a message when it cannot be read.
bool ReadElementSourceFile(const std::string& path, std::string& text, std::string& error);

// Says on err what loading left out (records beyond 100, a partial record, cut names).
void PrintLoadNotes(std::ostream& err, const std::string& path, const core::LoadNotes& notes);
// Of the notes on a file that is not a catalogue, only the one on its size says something.
core::LoadNotes PartialOnly(const core::LoadNotes& notes);

// The listed errors of one source, and how many there were when not all are listed.
template <typename Error>
void ReportErrors(std::ostream& err, const std::string& file, const std::vector<Error>& errors,
                  std::size_t error_count, const char* faults = "bad lines") {
  for (const Error& e : errors) err << file << ":" << e.line_number << ": " << e.message << "\n";
  if (error_count > errors.size()) {
    err << file << ": " << error_count << " " << faults << " in all; the first " << errors.size()
        << " are shown\n";
  }
}

// Whether a catalogue file holds what ORB21 writes: whole records whose leading text has a
// length within its capacity (any text file fails this: its first byte is a printable
// character, above every capacity). Looks at the records a table loads.
struct RecordCheck {
  std::size_t records = 0;        // whole records looked at
  std::size_t invalid = 0;
  std::size_t first_invalid = 0;  // its number, from 1
  std::string first_reason;
  std::string hint;               // what the file looks like instead, when that is clear
};

RecordCheck CheckRecordTexts(const std::string& path, const CatalogueKind& kind);

// Says on err what the check found; false when the file holds no valid record at all (a file
// of 0 bytes is a valid empty catalogue).
bool ReportRecordCheck(std::ostream& err, const std::string& path, const RecordCheck& check,
                       const core::LoadNotes& notes, const CatalogueKind& catalogue);

// Loads an existing catalogue to update, or starts an empty one. A file that is not such a
// catalogue (texts ORB21 would not write, or no whole record) is not rewritten. The stamp of
// what was read (of no file, when there was none) is what the save requires the file still to
// have, so that what ORB21 or another orbtool saved meanwhile is never overwritten.
template <typename Table, typename Load>
bool LoadForUpdate(const std::string& path, Table& table, Load load, const CatalogueKind& kind,
                   std::ostream& err, platform::FileStamp& stamp) {
  table.clear();
  stamp = platform::FileStamp{};
  if (!core::CatalogueFileExists(path)) return true;
  std::string error;
  core::LoadNotes notes;
  if (!load(path, table, error, notes)) {
    err << "orbtool: " << error << "\n";
    return false;
  }
  stamp = notes.stamp;
  const RecordCheck check = CheckRecordTexts(path, kind);
  if (!ReportRecordCheck(err, path, check, notes, kind) || check.invalid > 0) {
    err << "orbtool: " << path << " is not " << (kind.record[0] == 'o' ? "an " : "a ")
        << kind.record << " file; nothing written\n";
    return false;
  }
  if (notes.records_ignored > 0) {
    err << "orbtool: " << path << " holds more than 100 records; rewriting it would lose "
        << notes.records_ignored << " of them. Nothing written.\n";
    return false;
  }
  PrintLoadNotes(err, path, notes);
  return true;
}

}  // namespace orb::elements
