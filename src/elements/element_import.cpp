/*
 * Carries element data from source texts into the satellite table and its side file. The import
 * parses all the sources into one list of sets, loads the table, applies the sets in order, then
 * merges the same sets into the side file's old text. All of that happens in memory, and the two
 * files are written together once the checks have passed. The stamp taken when the table was
 * loaded travels along to the save, and the old side text is held until then so that a failed save
 * can be undone.
 */
#include "elements/element_import.h"

#include <filesystem>
#include <unordered_map>

#include "core/files.h"
#include "elements/catalogue_update.h"
#include "elements/element_formats.h"
#include "elements/element_side_file.h"
#include "elements/satellite_names.h"
#include "platform/dos/dos_file.h"

namespace orb::elements {
namespace {

// The key is tried against the record's name as well as the set's, because a satellite already in
// the table keeps its own name, which may differ from the one in the source.
bool FrequencyMatches(const FrequencyOption& f, const TleSet& set,
                      const core::ObjectRecord& record) {
  return NamesElementSet(f.key, set.catalogue_number, set.name, record.name);
}

}  // namespace

// The result of ParseElementText is passed over on purpose: it is false as soon as one entry is
// bad, yet the good sets are in parse.sets either way. The caller learns of trouble from the
// returned count.
std::size_t ReadElementSourceSkippingFaults(const ElementSource& source,
                                            std::vector<TleSet>& sets, std::ostream& err,
                                            bool with_notes) {
  const std::string& file = source.label;
  ElementParse parse;
  ParseElementText(source.text, parse);
  // Said as the strict import says them, each marked as skipped.
  for (const TleError& e : parse.errors) {
    err << file << ":" << e.line_number << ": " << e.message << " (skipped)\n";
  }
  // The list of errors is capped while error_count is not, so this line appears only when some
  // faults went unlisted.
  if (parse.error_count > parse.errors.size()) {
    err << file << ": " << parse.error_count << " "
        << (parse.format == ElementFormat::kTle ? "bad lines" : "faults")
        << " in all; the first " << parse.errors.size() << " are shown\n";
  }
  if (with_notes) {
    for (const TleError& note : parse.notes) {
      err << file << ":" << note.line_number << ": note: " << note.message << "\n";
    }
  }
  std::size_t faults = parse.error_count;
  // A source whose entries were all bad has been reported above and keeps its own count: three
  // faults and no sets give 3, not 4. Only a source that yields neither sets nor errors becomes
  // one fault here.
  if (parse.sets.empty() && parse.errors.empty()) {
    err << file << ": holds no element sets (skipped)\n";
    faults = 1;
  }
  sets = std::move(parse.sets);
  return faults;
}

// An empty run converts to false and selects the reading in one piece. The sets that did read are
// handed over even when the result is false, so the caller must check the result before using
// them.
bool ParseElementSource(const ElementSource& source, std::vector<TleSet>& sets, std::ostream& err,
                        bool with_notes, const RunTasksFunction& run) {
  const std::string& file = source.label;
  ElementParse parse;
  bool good = true;
  if (!(run ? ParseElementTextInBlocks(source.text, parse, run)
            : ParseElementText(source.text, parse))) {
    // An OMM entry on one line may have several faults.
    ReportErrors(err, file, parse.errors, parse.error_count,
                 parse.format == ElementFormat::kTle ? "bad lines" : "faults");
    good = false;
  }
  if (with_notes) {
    for (const TleError& note : parse.notes) {
      err << file << ":" << note.line_number << ": note: " << note.message << "\n";
    }
  }
  if (parse.sets.empty() && parse.errors.empty()) {
    err << file << ": holds no element sets\n";
    good = false;
  }
  sets = std::move(parse.sets);
  return good;
}

void RemoveLeftoverTempFiles(const std::vector<std::string>& files) {
  platform::RemoveStaleTempFiles(files);
}

// The catalogue is saved last, so a companion that cannot be written ends the save with the
// catalogue untouched. The references inside companion must stay valid for the whole call, since
// old_text is needed again after a failed catalogue save.
bool SaveCatalogueWithCompanion(const std::string& objects_path, const core::ObjectTable& table,
                                const platform::FileStamp& loaded_stamp,
                                const CompanionFile& companion, std::ostream& err) {
  RemoveLeftoverTempFiles({objects_path, companion.path});
  std::string error;
  if (!core::SaveTextFile(companion.path, companion.text, error)) {
    err << "orbtool: " << error << "\norbtool: nothing written\n";
    return false;
  }
  if (core::SaveObjectTable(objects_path, table, error, &loaded_stamp)) return true;
  err << "orbtool: " << error << "\n";
  std::string restore_error;
  std::error_code ec;
  // Undoing depends on what was there before: an existing companion gets its old text back, a
  // newly created one is removed. The error_code form of remove reports a failure through ec
  // instead of throwing, so the message below can still be given.
  const bool restored = companion.existed
                            ? core::SaveTextFile(companion.path, companion.old_text, restore_error)
                            : std::filesystem::remove(companion.path, ec);
  if (restored) {
    err << "orbtool: nothing written\n";
  } else {
    err << "orbtool: " << objects_path << " is as it was; " << companion.path << " holds "
        << companion.holds << ", as it could not be put back ("
        << (companion.existed ? restore_error : ec.message()) << ")\n";
  }
  return false;
}

bool ImportElementSources(const std::vector<ElementSource>& sources, const ImportRequest& request,
                          std::ostream& out, std::ostream& err, std::size_t* skipped) {
  const std::string& objects_path = request.objects_path;
  std::vector<FrequencyOption> frequencies = request.frequencies;
  std::vector<TleSet> sets;
  // Runs parallel to sets: two sources giving 2 and 3 sets make 0, 0, 1, 1, 1.
  std::vector<std::size_t> set_sources;  // the source of each set, by index
  bool bad = false;
  std::size_t faults = 0;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    std::vector<TleSet> source_sets;
    // A bad source does not end the loop, so one strict run reports the faults of all the sources.
    // In strict mode faults stays 0.
    if (request.strict) {
      if (!ParseElementSource(sources[s], source_sets, err)) bad = true;
    } else {
      faults += ReadElementSourceSkippingFaults(sources[s], source_sets, err);
    }
    sets.insert(sets.end(), source_sets.begin(), source_sets.end());
    set_sources.insert(set_sources.end(), source_sets.size(), s);
  }
  if (skipped) *skipped = faults;
  if (bad) {
    err << "orbtool: nothing written\n";
    return false;
  }
  if (sets.empty()) {
    err << "orbtool: no element set to import; nothing written\n";
    return false;
  }
  // A set that a later one of its catalogue number replaces.
  std::unordered_map<long, std::size_t> last_of_number;
  // Moving the stored index forward chains the notes: sets 0, 4 and 7 of one number report 0 as
  // replaced by 4, then 4 by 7. Nothing is removed from sets here; the later set wins because it
  // is applied later.
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const auto [place, fresh] = last_of_number.try_emplace(sets[i].catalogue_number, i);
    if (fresh) continue;
    const std::size_t before = place->second;
    place->second = i;
    if (request.dry_run) continue;
    err << sources[set_sources[before]].label << ":" << sets[before].line_number
        << ": note: the set of " << CatalogueNumberText(sets[i].catalogue_number)
        << " given again at " << sources[set_sources[i]].label << ":" << sets[i].line_number
        << " replaces this one\n";
  }

  core::ObjectTable table;
  const auto load = [](const std::string& p, core::ObjectTable& t, std::string& e,
                       core::LoadNotes& n) { return core::LoadObjectTable(p, t, e, n); };
  platform::FileStamp loaded_stamp;
  if (!LoadForUpdate(objects_path, table, load, kObjectFile, err, loaded_stamp)) {
    return false;
  }
  int added = 0, updated = 0;
  // The first record of each catalogue number, by number: a whole catalogue of thousands of
  // sets is matched in one pass.
  std::unordered_map<double, std::size_t> by_number;
  // emplace leaves an existing key alone, which is what makes the first record of a number the one
  // updated. Whole numbers of this size are exact as doubles, so the lookup by equality below is
  // sound.
  for (std::size_t i = 0; i < table.size(); ++i) {
    by_number.emplace(table[i].catalogue_number.ToDouble(), i);
  }
  for (const TleSet& set : sets) {
    core::ObjectRecord* entry = nullptr;
    const auto found = by_number.find(static_cast<double>(set.catalogue_number));
    if (found != by_number.end()) {
      entry = &table[found->second];
      UpdateElements(set, *entry);
      ++updated;
    } else {
      // table.size() is read before the push_back and is therefore the index of the new record.
      // Entering it lets a second set of the same number update that record: two such sets count
      // as 1 added and 1 updated.
      by_number.emplace(static_cast<double>(set.catalogue_number), table.size());
      table.push_back(ToObjectRecord(set));
      entry = &table.back();
      ++added;
    }
    // There is no early exit: each matching option is marked as used, and when several match one
    // satellite the last one given sets the frequency.
    for (FrequencyOption& f : frequencies) {
      if (FrequencyMatches(f, set, *entry)) {
        entry->base_frequency_mhz = f.mhz;
        f.used = true;
      }
    }
  }
  bool unused = false;
  for (const FrequencyOption& f : frequencies) {
    if (!f.used) {
      err << "orbtool: --freq " << f.key << " matches no element set of the input\n";
      unused = true;
    }
  }
  if (unused || table.size() > core::kMaxTableEntries) {
    if (!unused) {
      err << "orbtool: " << objects_path << " would hold " << table.size()
          << " satellites; ORB21 keeps at most 100\n";
    }
    err << "orbtool: nothing written\n";
    return false;
  }
  std::string error;
  // The full sets go to the side file, merged by catalogue number; read before anything is
  // written so that an unreadable side file leaves both files as they were.
  const std::string side_path = core::ElementSideFileName(objects_path);
  // A missing side file leaves old_side_text empty, and the merge then starts from nothing. The
  // flag is kept apart from the text so that undoing can tell a missing file from an empty one.
  const bool side_existed = core::CatalogueFileExists(side_path);
  std::string old_side_text;
  if (side_existed && !core::LoadTextFile(side_path, old_side_text, error)) {
    err << "orbtool: " << error << "\norbtool: nothing written\n";
    return false;
  }
  const std::string side_text = MergeElementSets(old_side_text, sets);
  // Every reader of the side file (orbtool and the track) takes at most this much.
  if (side_text.size() > core::kMaxTextFileBytes) {
    err << "orbtool: " << side_path << " would hold " << side_text.size()
        << " bytes; orbtool and ORB21 read at most " << core::kMaxTextFileBytes
        << " bytes of it\norbtool: nothing written\n";
    return false;
  }
  // Placed after the last check and before the first write, so a dry run fails for the same
  // reasons as a real import up to the saving itself.
  if (request.dry_run) return true;
  if (!SaveCatalogueWithCompanion(objects_path, table, loaded_stamp,
                                  {side_path, side_text, side_existed, old_side_text,
                                   "the new element sets"},
                                  err)) {
    return false;
  }
  out << objects_path << ": " << added << " added, " << updated << " updated, " << table.size()
      << " satellites\n";
  // Flushing out first keeps the summary ahead of this line when both streams end up on one
  // terminal.
  if (faults > 0) {
    out.flush();
    err << "orbtool: " << sets.size() << (sets.size() == 1 ? " element set" : " element sets")
        << " imported; " << faults << (faults == 1 ? " fault" : " faults")
        << " skipped, as said above (--strict imports nothing then)\n";
  }
  return true;
}

}  // namespace orb::elements
