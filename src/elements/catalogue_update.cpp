/*
 * Reads source texts whole, checks a file's leading length bytes against a catalogue's limits, and
 * words the findings on a stream. CheckRecordTexts only gathers facts into a RecordCheck;
 * ReportRecordCheck then prints them and gives the verdict LoadForUpdate acts on. The functions
 * share no state, and the check opens the file by its path a second time, apart from the loader's
 * own reading.
 */
#include "elements/catalogue_update.h"

#include <cstdint>
#include <fstream>

#include "elements/element_formats.h"
#include "elements/observer_import.h"
#include "elements/text_fields.h"
#include "elements/tle_import.h"

namespace orb::elements {
namespace {

constexpr std::uintmax_t kMaxSourceBytes = 16 * 1024 * 1024;


}  // namespace

bool ReadElementSourceFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  text.clear();
  char chunk[65536];
  // The last read mostly comes up short and fails, though its bytes have arrived; gcount saves
  // them. A file of 70000 bytes gives 65536, then 4464 with the stream already failed.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxSourceBytes) {
      error = path + ": larger than 16 MB, not an element or observer source";
      return false;
    }
  }
  // The loop ends alike at the end of the file and on a device error; bad() tells the two apart.
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

void PrintLoadNotes(std::ostream& err, const std::string& path, const core::LoadNotes& notes) {
  if (notes.records_ignored > 0) {
    err << path << ": note: " << notes.records_ignored
        << " records beyond the first 100 are not loaded\n";
  }
  if (notes.partial_bytes > 0) {
    err << path << ": note: the last " << notes.partial_bytes
        << " bytes are not a whole record and are ignored\n";
  }
  if (notes.names_cut > 0) {
    err << path << ": note: " << notes.names_cut << " names are cut to 10 characters\n";
  }
}

core::LoadNotes PartialOnly(const core::LoadNotes& notes) {
  core::LoadNotes partial;
  partial.partial_bytes = notes.partial_bytes;
  return partial;
}

RecordCheck CheckRecordTexts(const std::string& path, const CatalogueKind& kind) {
  const std::size_t record_bytes = kind.record_bytes;
  const std::size_t capacity = kind.text_capacity;
  const char* text_name = kind.text_name;
  RecordCheck check;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> record(record_bytes);
  while (check.records < core::kMaxTableEntries &&
         in.read(record.data(), static_cast<std::streamsize>(record_bytes))) {
    ++check.records;
    // The cast keeps bytes from 0x80 up as 128 to 255. Where char is signed they would otherwise
    // become huge sizes in the message.
    const std::size_t length = static_cast<unsigned char>(record[0]);
    if (length <= capacity) continue;
    // The old value is tested, so the first bad record alone sets the number and the reason, while
    // later ones are just counted.
    if (check.invalid++ == 0) {
      check.first_invalid = check.records;
      check.first_reason = std::string("the ") + text_name + "'s length byte is " +
                           std::to_string(length) + ", more than " + std::to_string(capacity);
    }
  }
  if (check.invalid == 0) return check;
  // A text file given in place of a catalogue: say which command reads it.
  std::ifstream text_in(path, std::ios::binary);
  // The start of the file is enough for a hint: one whole set or the header names settle it, and a
  // set cut off at 64 KB does no harm.
  std::string head(64 * 1024, '\0');
  text_in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(text_in.gcount()));
  std::vector<TleSet> sets;
  std::vector<TleError> errors;
  ParseTleText(head, sets, errors);
  const ElementFormat format = DetectElementFormat(head);
  if (!sets.empty()) {
    check.hint = "it holds two-line element sets: orbtool import " + path +
                 " --objects OBJECTS.DAT makes a satellite file of them";
  } else if (format != ElementFormat::kTle && (head.find("NORAD_CAT_ID") != std::string::npos ||
                                               head.find("MEAN_MOTION") != std::string::npos)) {
    check.hint = "it holds element sets as " + std::string(ElementFormatName(format)) +
                 ": orbtool import " + path + " --objects OBJECTS.DAT makes a satellite file of "
                 "them";
  } else if (Trim(head.substr(0, head.find('\n'))) == kObserverCsvHeader) {
    check.hint = "it holds observers as CSV: orbtool import-observers " + path +
                 " --observers OBSERVER.DAT makes an observer file of them";
  }
  return check;
}

bool ReportRecordCheck(std::ostream& err, const std::string& path, const RecordCheck& check,
                       const core::LoadNotes& notes, const CatalogueKind& catalogue) {
  const char* kind = catalogue.record;
  if (check.invalid > 0) {
    err << path << ": " << check.invalid << " of " << check.records << " records are not "
        << kind << " records as ORB21 writes them (record " << check.first_invalid << ": "
        << check.first_reason << ")\n";
  }
  if (!check.hint.empty()) err << path << ": " << check.hint << "\n";
  const bool empty = check.records == 0 && notes.partial_bytes == 0;
  // One valid record is enough for true here; LoadForUpdate refuses a mixed file itself by testing
  // check.invalid. A file of a partial record alone has 0 records and 0 invalid but is not empty,
  // so it goes on to the refusal.
  if (empty || check.invalid < check.records) return true;
  err << path << ": holds no valid " << kind << " record\n";
  return false;
}

}  // namespace orb::elements
