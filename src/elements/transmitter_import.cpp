/*
 * Turns a JSON transmitter list into Transmitter values and uses them to set the base frequencies
 * of a satellite file. ParseTransmitterJson checks the list entry by entry through ReadEntry and
 * the typed field readers, which report a failure as false plus a reason. ImportTransmitters then
 * loads the object table, picks a transmitter for each record, and formats the companion text.
 * Both results go to a single save call at the end, so the earlier checks can return without
 * having saved anything.
 */
#include "elements/transmitter_import.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "core/record_codec.h"
#include "elements/catalogue_update.h"
#include "elements/element_import.h"

namespace orb::elements {
namespace {

using Json = nlohmann::json;

// The largest base frequency a satellite record holds (MHz with 6 decimals).
constexpr std::int64_t kMaxBaseFrequencyHz = 9'999'999'999;
// The largest catalogue number a satellite record takes from an import.
constexpr long long kMaxCatalogueNumber = 999999;
// A frequency above 1 THz is not a satellite's.
constexpr std::int64_t kMaxListedHz = 1'000'000'000'000;

// Six decimals of a MHz are single hertz, so whole Hz print without loss: 145800000 gives
// "145.800000".
std::string MhzText(std::int64_t hz) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", static_cast<double>(hz) / 1e6);
  return text;
}

// Reads one field of an entry; false with the reason for a field of the wrong type.
bool ReadText(const Json& entry, const char* key, std::string& value, std::string& error) {
  const auto found = entry.find(key);
  // A missing or null field succeeds and leaves value alone, so the default in Transmitter stands.
  // A missing status stays empty, which Usable later refuses.
  if (found == entry.end() || found->is_null()) return true;
  if (!found->is_string()) {
    error = std::string(key) + " is not a text";
    return false;
  }
  value = found->get<std::string>();
  return true;
}

bool ReadFlag(const Json& entry, const char* key, bool& value, std::string& error) {
  const auto found = entry.find(key);
  // Absent flags keep their default of false, so an entry without "alive" is kept in the list but
  // can't be chosen.
  if (found == entry.end() || found->is_null()) return true;
  if (!found->is_boolean()) {
    error = std::string(key) + " is not true or false";
    return false;
  }
  value = found->get<bool>();
  return true;
}

bool ReadHz(const Json& entry, const char* key, std::optional<std::int64_t>& value,
            std::string& error) {
  const auto found = entry.find(key);
  if (found == entry.end() || found->is_null()) return true;
  if (!found->is_number()) {
    error = std::string(key) + " is not a number of Hz or null";
    return false;
  }
  const double hz = found->get<double>();
  // The range test must come before llround, whose result is unspecified for NaN or a value too
  // large for its type. Up to 1e12 a double still holds whole Hz exactly.
  if (!std::isfinite(hz) || hz < 0.0 || hz > static_cast<double>(kMaxListedHz)) {
    error = std::string(key) + " is not a frequency in Hz (0 to 1e12)";
    return false;
  }
  // A fraction of a hertz is rounded, so 145800000.4 becomes 145800000. A listed 0 is stored as 0
  // and stays distinct from null.
  value = std::llround(hz);
  return true;
}

bool ReadEntry(const Json& entry, Transmitter& t, bool& numbered, std::string& error) {
  if (!entry.is_object()) {
    error = "is not an object";
    return false;
  }
  const auto number = entry.find("norad_cat_id");
  if (number == entry.end()) {
    error = "has no norad_cat_id";
    return false;
  }
  // A null number is accepted and reported through numbered, while a missing key was an error
  // above. The other fields are still checked, so a bad field in an uncatalogued entry fails too.
  numbered = !number->is_null();
  if (numbered) {
    // The type test comes first because get would throw on a text. A number written as 25544.0 is
    // a float in JSON and is refused.
    if (!number->is_number_integer() || number->get<long long>() < 1 ||
        number->get<long long>() > kMaxCatalogueNumber) {
      error = "norad_cat_id is not a catalogue number of 1 to " +
              std::to_string(kMaxCatalogueNumber);
      return false;
    }
    t.catalogue_number = static_cast<long>(number->get<long long>());
  }
  // The && chain stops at the first bad field, so error names that field and isn't overwritten by
  // a later one.
  return ReadText(entry, "description", t.description, error) &&
         ReadFlag(entry, "alive", t.alive, error) &&
         ReadText(entry, "status", t.status, error) && ReadText(entry, "mode", t.mode, error) &&
         ReadHz(entry, "downlink_low", t.downlink_low_hz, error) &&
         ReadHz(entry, "downlink_high", t.downlink_high_hz, error) &&
         ReadHz(entry, "uplink_low", t.uplink_low_hz, error) &&
         ReadHz(entry, "uplink_high", t.uplink_high_hz, error) &&
         ReadFlag(entry, "invert", t.invert, error);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool ParseTransmitterJson(const std::string& label, const std::string& text,
                          std::vector<Transmitter>& transmitters, std::ostream& err,
                          std::size_t* unnumbered) {
  transmitters.clear();
  if (unnumbered) *unnumbered = 0;
  // With false as the third argument a syntax error yields a discarded value instead of an
  // exception.
  const Json document = Json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    err << label << ": not JSON\n";
    return false;
  }
  if (!document.is_array()) {
    err << label << ": not a transmitter list (a JSON array of transmitters)\n";
    return false;
  }
  for (std::size_t i = 0; i < document.size(); ++i) {
    Transmitter t;
    bool numbered = true;
    std::string error;
    if (!ReadEntry(document[i], t, numbered, error)) {
      err << label << ": transmitter " << i + 1 << " " << error << "\n";
      // One bad entry rejects the whole list, and those already read are dropped so that the
      // caller never gets part of it. The message counts entries from 1.
      transmitters.clear();
      return false;
    }
    // A transmitter of an object not yet catalogued cannot belong to a satellite record.
    if (!numbered) {
      if (unnumbered) ++*unnumbered;
      continue;
    }
    transmitters.push_back(std::move(t));
  }
  // An empty array, or one holding only null numbers, is a failure too; unnumbered still tells how
  // many were left out.
  if (transmitters.empty()) {
    err << label << ": holds no transmitters of catalogued satellites\n";
    return false;
  }
  return true;
}

bool ImportTransmitters(const std::vector<Transmitter>& listed, const TransmitterRequest& request,
                        std::ostream& out, std::ostream& err) {
  const std::string& objects_path = request.objects_path;
  if (!core::CatalogueFileExists(objects_path)) {
    err << "orbtool: " << objects_path << " does not exist; import element sets first\n"
        << "orbtool: nothing written\n";
    return false;
  }
  core::ObjectTable table;
  const auto load = [](const std::string& p, core::ObjectTable& t, std::string& e,
                       core::LoadNotes& n) { return core::LoadObjectTable(p, t, e, n); };
  platform::FileStamp loaded_stamp;
  if (!LoadForUpdate(objects_path, table, load, kObjectFile, err, loaded_stamp)) return false;

  // Works on a copy because the choices are marked in it. Marks that came with the list are
  // cleared, so the file written shows only the choices of this run.
  std::vector<Transmitter> transmitters = listed;
  for (Transmitter& t : transmitters) t.chosen = false;
  int set = 0, without = 0;
  for (core::ObjectRecord& record : table) {
    const double number = record.catalogue_number.ToDouble();
    // A number outside 1 to 999999 becomes 0 before any rounding. Parsed entries start at 1, so
    // such a record matches none of them and keeps its frequency.
    const long catalogue = number >= 1.0 && number <= kMaxCatalogueNumber
                               ? static_cast<long>(std::lround(number))
                               : 0;
    const std::string who = record.name + " (" + std::to_string(catalogue) + ")";
    std::optional<std::size_t> choice;
    std::string note;
    if (!request.prefer.empty()) {
      choice = ChooseTransmitter(transmitters, catalogue, request.prefer, kMaxBaseFrequencyHz);
      if (!choice) note = " (none names " + Quoted(request.prefer) + ")";
    }
    // The default choice runs when no text was preferred or when nothing usable names it; in the
    // second case note carries that fact to the output line.
    if (!choice) choice = ChooseTransmitter(transmitters, catalogue, "", kMaxBaseFrequencyHz);
    if (!choice) {
      ++without;
      // Asks again with the limit raised to 1 THz, only to word the reason. A sole usable downlink
      // of 10450000000 Hz fails the first limit of 9999999999 but passes this one, so it is
      // reported as too high.
      const bool too_high =
          ChooseTransmitter(transmitters, catalogue, "", kMaxListedHz).has_value();
      out << "  " << who << ": "
          << (too_high ? "its downlinks lie above the 9999.999999 MHz a record holds"
                       : "no alive, active transmitter with a downlink")
          << "; " << MhzText(std::llround(record.base_frequency_mhz.ToDouble() * 1e6))
          << " MHz kept\n";
      continue;
    }
    Transmitter& chosen = transmitters[*choice];
    chosen.chosen = true;
    const std::int64_t hz = DownlinkHz(chosen);
    // The record holds MHz: 145800000 Hz is stored as 145.8. For a band this is the middle that
    // DownlinkHz gives.
    record.base_frequency_mhz = static_cast<double>(hz) / 1e6;
    ++set;
    out << "  " << who << ": " << MhzText(hz) << " MHz, "
        << (chosen.mode.empty() ? "no mode" : chosen.mode) << ", " << Quoted(chosen.description)
        << (chosen.uplink_low_hz ? ", uplink " + MhzText(*chosen.uplink_low_hz) + " MHz" : "")
        << (chosen.invert ? ", inverting" : "") << note << "\n";
  }
  // Counts transmitters, not satellites: three entries of one absent satellite add 3. They are
  // still written to the transmitter file.
  std::size_t elsewhere = 0;
  for (const Transmitter& t : transmitters) {
    bool catalogued = false;
    for (const core::ObjectRecord& record : table) {
      catalogued = catalogued || std::lround(record.catalogue_number.ToDouble()) ==
                                     t.catalogue_number;
    }
    if (!catalogued) ++elsewhere;
  }

  const std::string trx_path = TransmitterFileName(objects_path);
  const std::string trx_text = FormatTransmitterFile(transmitters);
  // Checked before the save, since a longer list would be written but couldn't be read back by
  // ORB21.
  if (trx_text.size() > core::kMaxTextFileBytes) {
    err << "orbtool: " << trx_path << " would hold " << trx_text.size()
        << " bytes; ORB21 reads at most " << core::kMaxTextFileBytes
        << " bytes of it\norbtool: nothing written\n";
    return false;
  }
  std::string error;
  // The old text is handed to the save together with trx_existed, which tells an absent file from
  // an empty one. An existing file that can't be read ends the import here.
  const bool trx_existed = core::CatalogueFileExists(trx_path);
  std::string old_trx_text;
  if (trx_existed && !core::LoadTextFile(trx_path, old_trx_text, error)) {
    err << "orbtool: " << error << "\norbtool: nothing written\n";
    return false;
  }
  if (!SaveCatalogueWithCompanion(objects_path, table, loaded_stamp,
                                  {trx_path, trx_text, trx_existed, old_trx_text, "the new list"},
                                  err)) {
    return false;
  }
  out << objects_path << ": " << set << " base frequencies set, " << without
      << " satellites without a usable transmitter; " << trx_path << ": "
      << transmitters.size() << " transmitters";
  if (elsewhere > 0) out << " (" << elsewhere << " of satellites not in the catalogue)";
  out << "\n";
  return true;
}

}  // namespace orb::elements
