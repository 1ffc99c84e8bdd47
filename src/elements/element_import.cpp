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

bool FrequencyMatches(const FrequencyOption& f, const TleSet& set,
                      const core::ObjectRecord& record) {
  return NamesElementSet(f.key, set.catalogue_number, set.name, record.name);
}

}  // namespace

bool ParseElementSource(const ElementSource& source, std::vector<TleSet>& sets,
                        std::ostream& err, bool with_notes) {
  const std::string& file = source.label;
  ElementParse parse;
  bool good = true;
  if (!ParseElementText(source.text, parse)) {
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

bool ImportElementSources(const std::vector<ElementSource>& sources, const ImportRequest& request,
                         std::ostream& out, std::ostream& err) {
  const std::string& objects_path = request.objects_path;
  std::vector<FrequencyOption> frequencies = request.frequencies;
  std::vector<TleSet> sets;
  bool bad = false;
  for (const ElementSource& source : sources) {
    std::vector<TleSet> source_sets;
    if (!ParseElementSource(source, source_sets, err)) bad = true;
    sets.insert(sets.end(), source_sets.begin(), source_sets.end());
  }
  if (bad) {
    err << "orbtool: nothing written\n";
    return false;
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
      by_number.emplace(static_cast<double>(set.catalogue_number), table.size());
      table.push_back(ToObjectRecord(set));
      entry = &table.back();
      ++added;
    }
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
  if (request.dry_run) return true;
  RemoveLeftoverTempFiles({objects_path, side_path});
  // The side file first: when the catalogue then cannot be saved (a full disk), the side file
  // is put back, and the two files stay a pair.
  if (!core::SaveTextFile(side_path, side_text, error)) {
    err << "orbtool: " << error << "\norbtool: nothing written\n";
    return false;
  }
  if (!core::SaveObjectTable(objects_path, table, error, &loaded_stamp)) {
    err << "orbtool: " << error << "\n";
    std::string restore_error;
    std::error_code ec;
    const bool restored = side_existed
                              ? core::SaveTextFile(side_path, old_side_text, restore_error)
                              : std::filesystem::remove(side_path, ec);
    if (restored) {
      err << "orbtool: nothing written\n";
    } else {
      err << "orbtool: " << objects_path << " is as it was; " << side_path
          << " holds the new element sets, as it could not be put back ("
          << (side_existed ? restore_error : ec.message()) << ")\n";
    }
    return false;
  }
  out << objects_path << ": " << added << " added, " << updated << " updated, " << table.size()
      << " satellites\n";
  return true;
}

}  // namespace orb::elements
