/*
 * Runs orbtool's import and list commands and supplies their help text. Listing turns each loaded
 * record into a row of fields that carry both their JSON and their plain form, so the same
 * printers serve different record kinds. The element import gathers options and file texts and
 * hands them on, while the observer import parses, merges and checks here and saves as its last
 * step. Results go to out and complaints to err, and each command returns an exit code.
 */
#include "catalogue_commands.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "command_line.h"
#include "core/printer_codes.h"
#include "core/record_codec.h"
#include "elements/catalogue_update.h"
#include "elements/element_age.h"
#include "elements/element_import.h"
#include "elements/observer_import.h"
#include "elements/text_fields.h"
#include "map_listing.h"
#include "platform/display/cp437.h"

namespace orb::tools {

using namespace elements;
namespace {

// %g drops trailing zeros, so 145.800 shows as 145.8; twelve digits hide the noise of converting a
// stored real to double. The longest result, with sign and exponent, fits the buffer easily.
std::string Real(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value);
  return text;
}

// Returns the text with its quotes. The input must already be UTF-8, as bytes from 0x80 up pass
// through unchanged.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  // The unsigned type matters: as a signed char, a byte of a multi-byte character would be
  // negative and fall under the c < 0x20 test.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Other control characters take the four-digit hex escape, so byte 1 ends in u0001. That
        // is six characters and a terminator, within the eight of the buffer.
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// A stored text for showing: code page 437 as UTF-8, with byte 0 kept as a character.
std::string ShownText(std::string_view cp437) {
  // Converts one byte at a time so that a zero byte can be put through separately; JsonString
  // later makes it visible as an escape.
  std::string out;
  for (unsigned char c : cp437) {
    if (c == 0) {
      out.push_back('\0');
    } else {
      out += platform::Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  return out;
}

// One listed field: its key, its JSON value and its plain-text value.
struct Field {
  // json must be a complete JSON value, quotes or brackets included, because the printers insert
  // it as it stands.
  std::string key;
  std::string json;
  std::string text;
};

Field RealField(const std::string& key, double value) { return {key, Real(value), Real(value)}; }
Field IntField(const std::string& key, long value) {
  return {key, std::to_string(value), std::to_string(value)};
}
// The plain form is quoted as well, so that trailing blanks and control characters in a stored
// text can be seen.
Field TextField(const std::string& key, std::string_view cp437) {
  const std::string shown = ShownText(cp437);
  return {key, JsonString(shown), JsonString(shown)};
}
// Bytes 27 and 69 give [27, 69] as JSON and 27 69 as text; an empty string gives [] and (none).
Field BytesField(const std::string& key, std::string_view bytes) {
  std::string json = "[";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The cast keeps bytes from 128 up from showing as negative numbers.
    const std::string number = std::to_string(static_cast<unsigned char>(bytes[i]));
    json += (i ? ", " : "") + number;
    text += (i ? " " : "") + number;
  }
  return {key, json + "]", text.empty() ? "(none)" : text};
}

using Entry = std::vector<Field>;

// The order here is the order of the listing. The key epoch_day is searched for by
// ObjectFieldsWithAge, so renaming it means changing that function too.
std::vector<Field> ObjectFields(const core::ObjectRecord& r) {
  return {TextField("name", r.name),
          RealField("catalogue_number", r.catalogue_number.ToDouble()),
          IntField("epoch_year", r.epoch_year),
          RealField("epoch_day", r.epoch_day.ToDouble()),
          RealField("decay_rate", r.decay_rate.ToDouble()),
          RealField("inclination_deg", r.inclination_deg.ToDouble()),
          RealField("right_ascension_deg", r.right_ascension_deg.ToDouble()),
          RealField("eccentricity", r.eccentricity.ToDouble()),
          RealField("argument_of_perigee_deg", r.argument_of_perigee_deg.ToDouble()),
          RealField("mean_anomaly_deg", r.mean_anomaly_deg.ToDouble()),
          RealField("mean_motion_rev_per_day", r.mean_motion_rev_per_day.ToDouble()),
          RealField("revolution_number", r.revolution_number.ToDouble()),
          RealField("base_frequency_mhz", r.base_frequency_mhz.ToDouble())};
}

// The longitude's key carries a w because the value is positive west.
std::vector<Field> ObserverFields(const core::ObserverRecord& r) {
  return {TextField("description", r.description),
          RealField("longitude_w_deg", r.longitude_deg.ToDouble()),
          RealField("latitude_deg", r.latitude_deg.ToDouble()),
          RealField("time_zone_h", r.time_zone_h.ToDouble()),
          RealField("min_elevation_deg", r.minimum_elevation_deg.ToDouble()),
          RealField("height_m", r.height_m.ToDouble())};
}

std::vector<Field> SettingsFields(const core::SystemDefaults& d) {
  std::vector<Field> fields;
  // Walks the table of printer codes, each entry holding a key and a pointer to a member of the
  // defaults; an entry added to that table is listed without a change here.
  for (const core::PrinterCodeField& code : core::kPrinterCodeFields) {
    fields.push_back(BytesField(std::string(code.key), d.*code.code));
  }
  fields.push_back(IntField("metric", d.metric));
  fields.push_back(IntField("utc", d.utc));
  fields.push_back(TextField("map_path", d.map_path));
  fields.push_back(TextField("data_path", d.data_path));
  // A list of texts fits none of the field helpers, so both forms are built side by side: commas
  // inside brackets for JSON, blanks for text.
  Field satellites{"default_satellites", "[", ""};
  for (std::size_t i = 0; i < d.default_satellites.size(); ++i) {
    const std::string shown = JsonString(ShownText(d.default_satellites[i]));
    satellites.json += (i ? ", " : "") + shown;
    satellites.text += (i ? " " : "") + shown;
  }
  satellites.json += "]";
  fields.push_back(satellites);
  fields.push_back(TextField("default_observer", d.default_observer));
  fields.push_back(TextField("default_map", d.default_map));
  fields.push_back(TextField("default_globe", d.default_globe));
  return fields;
}

std::vector<Field> ColorFields(const ui::ColorSet& c) {
  return {IntField("screen", c.screen),         IntField("shadow", c.shadow),
          IntField("normal_fg", c.normal_fg),   IntField("highlight_fg", c.highlight_fg),
          IntField("data_fg", c.data_fg),       IntField("title_fg", c.title_fg),
          IntField("error_fg", c.error_fg),     IntField("normal_bg", c.normal_bg),
          IntField("highlight_bg", c.highlight_bg), IntField("data_bg", c.data_bg),
          IntField("title_bg", c.title_bg),     IntField("error_bg", c.error_bg)};
}

// The opening brace gets no indent, as the caller has already placed the cursor; indent applies to
// the closing brace, and the members stand two columns further in.
std::string JsonObject(const std::vector<Field>& fields, const std::string& indent) {
  std::string out = "{\n";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    out += indent + "  " + JsonString(fields[i].key) + ": " + fields[i].json;
    // JSON allows no comma after the last member.
    out += i + 1 < fields.size() ? ",\n" : "\n";
  }
  return out + indent + "}";
}

// head: fields of the whole listing, after the file's name (the time of the ages).
void PrintEntries(std::ostream& out, const std::string& path, const std::string& kind,
                  const std::vector<Entry>& entries, bool json,
                  const std::vector<Field>& head = {}) {
  // The head fields stand between the file's name and the count, and kind becomes the key of the
  // array.
  if (json) {
    out << "{\n  \"file\": " << JsonString(path);
    for (const Field& f : head) out << ",\n  " << JsonString(f.key) << ": " << f.json;
    out << ",\n  \"count\": " << entries.size() << ",\n  " << JsonString(kind) << ": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out << (i ? ",\n    " : "\n    ") << JsonObject(entries[i], "    ");
    }
    // With no entries the bracket closes directly after the opening one, giving [] on a single
    // line.
    out << (entries.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return;
  }
  out << path << ": " << entries.size() << " " << kind << "\n";
  for (const Field& f : head) out << "  " << f.key << " " << f.text << "\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entries are numbered from 1 in the plain form; the JSON array carries no numbers.
    out << "\n" << (i + 1) << "\n";
    for (const Field& f : entries[i]) {
      // Pads keys to 24 columns so the values line up: epoch_day has 9 characters and gets 15
      // blanks. A key of 24 or more still gets one blank.
      out << "  " << f.key << std::string(f.key.size() < 24 ? 24 - f.key.size() : 1, ' ')
          << f.text << "\n";
    }
  }
}

void PrintRecord(std::ostream& out, const std::string& path, const std::vector<Field>& fields,
                 bool json) {
  if (json) {
    // The path becomes an ordinary first field, so JsonObject handles the commas; the plain form
    // prints it as a heading instead.
    std::vector<Field> all = {{"file", JsonString(path), path}};
    all.insert(all.end(), fields.begin(), fields.end());
    out << JsonObject(all, "") << "\n";
    return;
  }
  out << path << "\n";
  for (const Field& f : fields) {
    out << "  " << f.key << std::string(f.key.size() < 24 ? 24 - f.key.size() : 1, ' ')
        << f.text << "\n";
  }
}

// Lists a whole catalogue, after saying on err what its loading left out and whether it is
// what ORB21 writes.
template <typename Table, typename Load, typename Fields>
int ListCatalogue(std::ostream& out, std::ostream& err, const std::string& path, Table& table,
                  Load load, Fields fields, const CatalogueKind& kind, bool json,
                  const std::vector<Field>& head = {}) {
  std::string error;
  core::LoadNotes notes;
  // The caller passes an empty table that is filled here, along with notes on what the loading
  // left out.
  if (!load(path, table, error, notes)) {
    err << "orbtool: " << error << "\n";
    return kExitBadInput;
  }
  // A second look at the file by its path, apart from the loaded table, to judge whether the
  // records are in the form expected for this kind.
  const RecordCheck check = CheckRecordTexts(path, kind);
  // When the check finds invalid records, only the PartialOnly part of the notes is printed at
  // this point; ReportRecordCheck receives the full notes.
  PrintLoadNotes(err, path, check.invalid > 0 ? PartialOnly(notes) : notes);
  // Leaves before anything is written to out, so a rejected file produces messages but no listing.
  if (!ReportRecordCheck(err, path, check, notes, kind)) return kExitBadInput;
  std::vector<Entry> entries;
  for (const auto& r : table) entries.push_back(fields(r));
  PrintEntries(out, path, kind.listed, entries, json, head);
  return kExitOk;
}

// The satellite's fields with the age of its elements at the time after the epoch day.
std::vector<Field> ObjectFieldsWithAge(const core::ObjectRecord& r,
                                       const platform::DateTime& at_utc) {
  // Starts from the plain listing and slips the age in, so both listings agree on the other
  // fields.
  std::vector<Field> fields = ObjectFields(r);
  const double age_days = ElementAgeDays(r, at_utc);
  char number[40];
  std::snprintf(number, sizeof number, "%.2f", age_days);
  std::string text = number;
  // Compares the unrounded age: with a limit of 30, an age of 30.001 prints as 30.00 and is still
  // marked. The remark goes only into the plain form, as the JSON value must stay a number.
  if (age_days > kElementAgeWarningDays) {
    text += " (older than 30 days)";
  } else if (age_days < 0.0) {
    text += " (the epoch is later)";
  }
  const auto after_epoch = std::find_if(fields.begin(), fields.end(),
                                        [](const Field& f) { return f.key == "epoch_day"; });
  // Inserts directly behind epoch_day. The position is only valid because ObjectFields always
  // supplies that key.
  fields.insert(after_epoch + 1, Field{"element_age_days", number, text});
  return fields;
}

}  // namespace

// The CSV header comes from its constant, but other figures, such as the 20 warnings and the 30
// days, are typed into the text and must be changed by hand along with the code that applies them.
std::string CatalogueUsage() {
  return "  orbtool import FILE... --objects PATH [--freq NAME=MHZ]... [--strict]\n"
         "      Reads element sets into the satellite file PATH (created when missing).\n"
         "      Each FILE holds one form, found from its text: two- and three-line sets\n"
         "      (an optional name line, with or without a leading \"0 \"; both checksums\n"
         "      are checked; blank lines and lines starting with # are skipped, and a\n"
         "      line longer than 69 characters is read by its first 69), or the Orbit\n"
         "      Mean-Elements Message (OMM) as the element\n"
         "      catalogues serve it: JSON (an array of objects, or one object), CSV (a\n"
         "      header row of the OMM names, quoted fields allowed) or XML (<ndm> of\n"
         "      <omm>, or one <omm>). OMM entries need NORAD_CAT_ID, EPOCH, MEAN_MOTION,\n"
         "      ECCENTRICITY, INCLINATION, RA_OF_ASC_NODE, ARG_OF_PERICENTER,\n"
         "      MEAN_ANOMALY, BSTAR and MEAN_MOTION_DOT; MEAN_MOTION_DDOT, REV_AT_EPOCH,\n"
         "      OBJECT_NAME, OBJECT_ID, ELEMENT_SET_NO, EPHEMERIS_TYPE and\n"
         "      CLASSIFICATION_TYPE are read when given. Catalogue numbers up to 999999\n"
         "      are kept; the side file of element sets (PATH with .TLE) holds an OMM\n"
         "      entry as the two lines of its values, to the lines' precision, and no set\n"
         "      for a number above 339999.\n"
         "      A file that mixes forms is read up to the line where the second starts;\n"
         "      the rest is a fault.\n"
         "      A satellite whose catalogue number is already there gets the new elements\n"
         "      and keeps its name and frequency. --freq sets the base frequency (MHz) of\n"
         "      every set NAME names: its catalogue number, its name or that name's\n"
         "      first 10 characters (case and trailing blanks do not matter), or the name\n"
         "      before a part in brackets (ISS for \"ISS (ZARYA)\"). Names are cut to the\n"
         "      10 characters ORB21 keeps. Several sets of one catalogue number: the last\n"
         "      one given is kept (files in order, each from its top), as if imported\n"
         "      one after another; a note names the replaced ones.\n"
         "      A set with a fault (a bad checksum or field, an OMM entry that does not\n"
         "      read) is skipped with a warning as FILE:LINE (the first 20, and how many\n"
         "      in all), with the OMM field named, and the other sets are imported; a\n"
         "      last line says how many were skipped. --strict: any fault and nothing is\n"
         "      written. Nothing is written when no set is valid.\n"
         "      Exit code 0: everything imported; 1: faults skipped, or nothing written;\n"
         "      2: a usage error.\n"
         "  orbtool import-tle FILE... --objects PATH [--freq NAME=MHZ]... [--strict]\n"
         "      The same command as orbtool import.\n"
         "  orbtool import-observers FILE --observers PATH\n"
         "      Reads observers from CSV with the header\n"
         "        " + std::string(kObserverCsvHeader) + "\n"
         "      (longitude positive west, or with E or W after it: 0.1E is -0.1; time\n"
         "      zone in hours added to UTC, -12..12, quarter and half hours too, such as\n"
         "      5.75 or -3.5, up to 14; height in metres) into the observer file PATH;\n"
         "      the same description updates in place.\n"
         "  orbtool list objects|observers|settings|colors PATH [--json]\n"
         "      Shows every field as ORB21 loads it; reals with 12 significant digits.\n"
         "      Records ORB21 would not have written are reported; a file with no valid\n"
         "      record (a text file, say) gives exit code 1.\n"
         "  orbtool list objects PATH --age [--at YYYY-MM-DDTHH:MM:SS] [--json]\n"
         "      Adds each satellite's element age: days from its epoch to the time (UTC;\n"
         "      default now, or ORBTOOL_NOW), marked when older than 30 days.\n"
         "  orbtool list maps DIR [--json]\n"
         "      Shows every map and globe record of the map directory DIR (missing ones\n"
         "      too) and its image files with their size. A damaged or missing file of a\n"
         "      present record, or no large map 0 (MAP0.BMP sizes the image buffer), is\n"
         "      reported and gives exit code 1.\n";
}

// Has three outcomes: taken, not one of these options (the caller goes on with the argument), or
// bad, in which case the message is already out and the caller need only return. A repeated
// --objects replaces the earlier path, while each --freq adds to a list.
ImportOptionResult TakeImportOption(const Argument& arg, const std::string& command,
                                    ImportRequest& request, std::ostream& err) {
  if (arg.kind != ArgumentKind::kOption) return ImportOptionResult::kNotImportOption;
  const std::string& value = arg.value;
  if (arg.name == "--objects") {
    if (arg.value_missing || value.empty()) {
      err << command << ": --objects needs a path\n";
      return ImportOptionResult::kBad;
    }
    request.objects_path = value;
    return ImportOptionResult::kTaken;
  }
  if (arg.name == "--strict") {
    request.strict = true;
    return ImportOptionResult::kTaken;
  }
  if (arg.name == "--freq") {
    // Splits at the last equals sign, so a name may contain one: A=B=145.8 sets 145.8 MHz for A=B.
    const std::size_t eq = value.rfind('=');
    const std::optional<double> mhz =
        eq == std::string::npos ? std::nullopt : ParseDecimal(value.substr(eq + 1));
    // Refuses an empty name and a frequency below 0 or above a million MHz; 0 itself is accepted.
    // The test of !mhz must come before the value is read.
    if (arg.value_missing || eq == std::string::npos || eq == 0 || !mhz || *mhz < 0.0 ||
        *mhz > 1e6) {
      err << command << ": --freq wants NAME=MHZ, e.g. --freq 25544=145.800\n";
      return ImportOptionResult::kBad;
    }
    request.frequencies.push_back({std::string(Trim(value.substr(0, eq))), *mhz, false});
    return ImportOptionResult::kTaken;
  }
  return ImportOptionResult::kNotImportOption;
}

int ImportCommand(std::string_view name, const std::vector<Argument>& args, std::ostream& out,
                  std::ostream& err) {
  // Both spellings of the command arrive here, so messages quote the name that was typed.
  const std::string command = "orbtool " + std::string(name);
  std::vector<std::string> files;
  ImportRequest request;
  for (const Argument& arg : args) {
    const ImportOptionResult taken = TakeImportOption(arg, command, request, err);
    if (taken == ImportOptionResult::kBad) return kExitBadUsage;
    if (taken == ImportOptionResult::kTaken) continue;
    if (arg.kind == ArgumentKind::kUnknownOption) {
      err << command << ": unknown option " << arg.text << "\n";
      return kExitBadUsage;
    }
    files.push_back(arg.text);
  }
  if (files.empty() || request.objects_path.empty()) {
    err << command << ": give the element files and --objects PATH\n";
    return kExitBadUsage;
  }
  std::vector<ElementSource> sources;
  // Reading goes on after a failure so that every unreadable file is named in one run; the flag
  // then stops the import before anything is handed over.
  bool bad = false;
  for (const std::string& file : files) {
    ElementSource source{file, {}};
    std::string error;
    if (!ReadElementSourceFile(file, source.text, error)) {
      err << "orbtool: " << error << "\n";
      bad = true;
      continue;
    }
    // Keeps the order of the command line, which decides the winner when a catalogue number occurs
    // more than once.
    sources.push_back(std::move(source));
  }
  if (bad) {
    err << "orbtool: nothing written\n";
    return kExitBadInput;
  }
  // Filled in by the import: the number of sets passed over because of faults.
  std::size_t skipped = 0;
  const bool written = ImportElementSources(sources, request, out, err, &skipped);
  return ImportExitCode(written, skipped);
}

// Success needs both a written file and no skipped set. With written true and two sets skipped the
// file has changed, yet the code is kExitBadInput, so a script can notice the gap.
int ImportExitCode(bool written, std::size_t skipped) {
  return written && skipped == 0 ? kExitOk : kExitBadInput;
}

int ImportObserversCommand(const std::vector<Argument>& args, std::ostream& out,
                           std::ostream& err) {
  std::vector<std::string> files;
  std::string observers_path;
  for (const Argument& arg : args) {
    // The option's name is not compared: a recognised option is taken to be --observers, so a
    // further option for this command would need a test here.
    if (arg.kind == ArgumentKind::kOption) {
      if (arg.value_missing || arg.value.empty()) {
        err << "orbtool import-observers: --observers needs a path\n";
        return kExitBadUsage;
      }
      observers_path = arg.value;
    } else if (arg.kind == ArgumentKind::kUnknownOption) {
      err << "orbtool import-observers: unknown option " << arg.text << "\n";
      return kExitBadUsage;
    } else {
      files.push_back(arg.text);
    }
  }
  // Exactly one CSV file is accepted, unlike the element import, which takes several.
  if (files.size() != 1 || observers_path.empty()) {
    err << "orbtool import-observers: give one CSV file and --observers PATH\n";
    return kExitBadUsage;
  }
  std::string text, error;
  if (!ReadElementSourceFile(files[0], text, error)) {
    err << "orbtool: " << error << "\nnothing written\n";
    return kExitBadInput;
  }
  std::vector<ObserverRow> rows;
  std::vector<CsvError> errors;
  std::size_t error_count = 0;
  // All or nothing: one faulty row rejects the whole CSV, and the observer file is not even
  // opened.
  if (!ParseObserverCsv(text, rows, errors, error_count)) {
    ReportErrors(err, files[0], errors, error_count);
    err << "orbtool: nothing written\n";
    return kExitBadInput;
  }
  core::ObserverTable table;
  const auto load = [](const std::string& p, core::ObserverTable& t, std::string& e,
                       core::LoadNotes& n) { return core::LoadObserverTable(p, t, e, n); };
  // Receives the stamp of the file as it was loaded and is passed on to the save, so the same
  // variable has to serve both calls.
  platform::FileStamp loaded_stamp;
  if (!LoadForUpdate(observers_path, table, load, kObserverFile, err, loaded_stamp)) {
    return kExitBadInput;
  }
  int added = 0, updated = 0;
  // Merges by exact description, replacing the whole record on a match. If two rows share a new
  // description, the first is added and the second then updates it, counting once in each total.
  for (const ObserverRow& row : rows) {
    // Points into the table, so it is looked up afresh for each row: push_back may move the
    // records and leave an older pointer dangling.
    core::ObserverRecord* entry = nullptr;
    for (core::ObserverRecord& r : table) {
      if (r.description == row.record.description) {
        entry = &r;
        break;
      }
    }
    if (entry) {
      *entry = row.record;
      ++updated;
    } else {
      table.push_back(row.record);
      ++added;
    }
  }
  // Checked after merging, because updates do not make the table longer: a full file of 100 still
  // takes changes, while 98 observers and 3 new ones make 101 and are refused.
  if (table.size() > core::kMaxTableEntries) {
    err << "orbtool: " << observers_path << " would hold " << table.size()
        << " observers; ORB21 keeps at most 100\norbtool: nothing written\n";
    return kExitBadInput;
  }
  // Reached only when neither the CSV nor the existing file holds an observer; an empty CSV beside
  // a filled file passes.
  if (table.empty()) {
    err << files[0] << ": holds no observers\norbtool: nothing written\n";
    return kExitBadInput;
  }
  // Comes after all the checks, so a refused import does not touch the directory here.
  RemoveLeftoverTempFiles({observers_path});
  if (!core::SaveObserverTable(observers_path, table, error, &loaded_stamp)) {
    err << "orbtool: " << error << "\n";
    return kExitBadInput;
  }
  out << observers_path << ": " << added << " added, " << updated << " updated, "
      << table.size() << " observers\n";
  return kExitOk;
}

int ListCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err) {
  // Set by whatever recognised option is neither --at nor --age, so a new option needs its own
  // branch in the loop.
  bool json = false;
  bool age = false;
  std::string at_text;
  // Kept apart from the text, so that an --at with an empty value still counts as given and is
  // reported as a bad date instead of falling back to the current time.
  bool at_given = false;
  std::vector<std::string> positional;
  for (const Argument& arg : args) {
    if (arg.kind == ArgumentKind::kUnknownOption) {
      err << "orbtool list: unknown option " << arg.text << "\n";
      return kExitBadUsage;
    } else if (arg.kind == ArgumentKind::kPositional) {
      positional.push_back(arg.text);
    } else if (arg.name == "--at") {
      if (arg.value_missing) {
        err << "orbtool list: --at needs a value\n";
        return kExitBadUsage;
      }
      at_text = arg.value;
      at_given = true;
    } else {
      (arg.name == "--age" ? age : json) = true;
    }
  }
  // Options may stand anywhere on the line; what remains must be the kind and then the path.
  if (positional.size() != 2) {
    err << "orbtool list: give objects, observers, settings, colors or maps and a PATH\n";
    return kExitBadUsage;
  }
  const std::string& kind = positional[0];
  const std::string& path = positional[1];
  std::string error;
  // Misused options are refused before any file is opened. An unknown kind combined with --age
  // therefore gets this message and not the one about kinds.
  if ((age || at_given) && kind != "objects") {
    err << "orbtool list: --age and --at go with objects only\n";
    return kExitBadUsage;
  }
  if (at_given && !age) {
    err << "orbtool list: --at gives the time of --age\n";
    return kExitBadUsage;
  }
  if (kind == "objects") {
    core::ObjectTable table;
    const auto load = [](const std::string& p, core::ObjectTable& t, std::string& e,
                         core::LoadNotes& n) { return core::LoadObjectTable(p, t, e, n); };
    // Without --age the clock is never asked, so the listing depends on the file alone.
    if (!age) return ListCatalogue(out, err, path, table, load, &ObjectFields, kObjectFile, json);
    platform::DateTime at_utc;
    if (at_given) {
      // An unreadable time is a usage error, since the fault is in the command line and not in the
      // satellite file.
      const std::optional<platform::DateTime> parsed = ParseDateTime(at_text);
      if (!parsed) {
        err << "orbtool list: --at \"" << at_text
            << "\" is not a date and time YYYY-MM-DDTHH:MM:SS[.hh]\n";
        return kExitBadUsage;
      }
      at_utc = *parsed;
    } else {
      // The clock is read once, so all satellites are aged to the same moment.
      std::int64_t now_s = 0;
      if (!CurrentUtcSeconds(now_s, error)) {
        err << "orbtool list: " << error << "\n";
        return kExitBadUsage;
      }
      at_utc = DateTimeOfUtcSeconds(now_s);
    }
    char at_shown[40];
    // Shows whole seconds only; a fraction given with --at is left out of this heading, while the
    // ages use the time as parsed.
    std::snprintf(at_shown, sizeof at_shown, "%04d-%02d-%02dT%02d:%02d:%02d", at_utc.year,
                  at_utc.month, at_utc.day, at_utc.hour, at_utc.minute, at_utc.second);
    // Printed once for the whole listing. The JSON value is the bare time, and only the plain form
    // adds UTC.
    const std::vector<Field> head = {
        {"ages_at", JsonString(at_shown), std::string(at_shown) + " UTC"}};
    // Binds the time so that the function has the one-argument shape ListCatalogue calls.
    // Capturing by reference is enough, as the listing finishes before at_utc goes out of scope.
    const auto fields = [&at_utc](const core::ObjectRecord& r) {
      return ObjectFieldsWithAge(r, at_utc);
    };
    return ListCatalogue(out, err, path, table, load, fields, kObjectFile, json, head);
  } else if (kind == "observers") {
    core::ObserverTable table;
    const auto load = [](const std::string& p, core::ObserverTable& t, std::string& e,
                         core::LoadNotes& n) { return core::LoadObserverTable(p, t, e, n); };
    return ListCatalogue(out, err, path, table, load, &ObserverFields, kObserverFile, json);
  } else if (kind == "settings") {
    // Settings are a single record and not a table, so there are no load notes or record check:
    // loading either succeeds or ends the command.
    core::SystemDefaults defaults;
    if (!core::LoadSystemDefaults(path, defaults, error)) {
      err << "orbtool: " << error << "\n";
      return kExitBadInput;
    }
    PrintRecord(out, path, SettingsFields(defaults), json);
  } else if (kind == "colors") {
    ui::ColorSet colors;
    if (!core::LoadColorSet(path, colors, error)) {
      err << "orbtool: " << error << "\n";
      return kExitBadInput;
    }
    PrintRecord(out, path, ColorFields(colors), json);
  } else if (kind == "maps") {
    // The map listing reports its own faults, and its exit code is returned unchanged.
    return ListMaps(path, json, out, err);
  } else {
    err << "orbtool list: unknown kind " << kind
        << " (objects, observers, settings, colors, maps)\n";
    return kExitBadUsage;
  }
  // Only settings and colors arrive here; the other kinds have returned from their branches.
  return kExitOk;
}

}  // namespace orb::tools
