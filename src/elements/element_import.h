// Importing element data into a satellite file: the one import step that file imports and
// downloads both end in.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/records.h"
#include "elements/element_formats.h"
#include "elements/tle_import.h"
#include "platform/dos/dos_file.h"

namespace orb::elements {

// --freq NAME=MHZ: the base frequency of every set NAME names.
struct FrequencyOption {
  std::string key;
  double mhz = 0.0;
  bool used = false;
};

struct ImportRequest {
  std::string objects_path;                   // the satellite file (created when missing)
  std::vector<FrequencyOption> frequencies;
  bool dry_run = false;  // every check of an import, nothing written
  // Any fault in any source and nothing is written. Else a fault (a bad checksum or field, an
  // entry that does not read) is a warning, that set is skipped and the others are imported.
  bool strict = false;
};

// One text of element data and the name it is reported under (a file's path, a URL).
struct ElementSource {
  std::string label;
  std::string text;
};

// Parses one source and says on err what keeps it from being imported: its faults (listed as
// FILE:LINE), or that it holds no element sets; with_notes adds what is kept differently from
// the source. False when it is not element data to import. With run, two-line sets are read in
// blocks on it (ParseElementTextInBlocks).
bool ParseElementSource(const ElementSource& source, std::vector<TleSet>& sets, std::ostream& err,
                        bool with_notes = true, const RunTasksFunction& run = {});
// The same for an import that skips faults: each is said on err as a warning (the first
// kMaxListedErrors, and how many in all), the sets that read are given. Gives the number of
// faults (a source without element sets is one).
std::size_t ReadElementSourceSkippingFaults(const ElementSource& source,
                                            std::vector<TleSet>& sets, std::ostream& err,
                                            bool with_notes = true);

// Removes the leftovers of killed saves (platform::RemoveStaleTempFiles) in the directories of
// the given files, before a command writes there.
void RemoveLeftoverTempFiles(const std::vector<std::string>& files);

// A file kept beside the catalogue (the side file of element sets, the transmitter list).
struct CompanionFile {
  const std::string& path;
  const std::string& text;      // what is written
  bool existed;                 // and, when it did, what it held
  const std::string& old_text;
  const char* holds;            // what the new text is, for the message when it stays
};

// Writes the companion file first, then the catalogue over the file it was loaded from; when the
// catalogue cannot be saved (a full disk), the companion is put back so the two stay a pair.
// False with the messages on err ("nothing written" when both are as they were).
bool SaveCatalogueWithCompanion(const std::string& objects_path, const core::ObjectTable& table,
                                const platform::FileStamp& loaded_stamp,
                                const CompanionFile& companion, std::ostream& err);

// Parses every source, then updates the satellite file and its side file of element sets in
// place (a satellite of the same catalogue number gets the new elements and keeps its name and
// frequency). Several sets of one catalogue number: they are applied in the order given (the
// sources in order, each from its top), so the last one is kept, as if each had been imported
// on its own; a note says which were replaced. A faulty set is skipped with a warning (see
// ImportRequest::strict); skipped, when given, receives the number of faults skipped, and a
// last line on err says so. No set to import, a fault with strict, an unused --freq or too many
// satellites: errors on err, nothing written, false. The summary line goes to out.
bool ImportElementSources(const std::vector<ElementSource>& sources, const ImportRequest& request,
                          std::ostream& out, std::ostream& err, std::size_t* skipped = nullptr);

}  // namespace orb::elements
