// Element data in the forms the element catalogues serve: two- and three-line sets, and the
// Orbit Mean-Elements Message (OMM) as JSON, CSV or XML. Every form is read into TleSets; an
// OMM entry gets the element lines that hold its values, so that the satellite record and the
// side file of an OMM entry are those of the same set given as two lines.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/tle_import.h"

namespace orb::elements {

enum class ElementFormat { kTle, kOmmJson, kOmmCsv, kOmmXml };

// "two-line element sets", "OMM JSON", "OMM CSV", "OMM XML".
std::string_view ElementFormatName(ElementFormat format);

// The form of a text, from its first non-blank character (after a UTF-8 byte order mark): '['
// or '{' JSON, '<' XML, a first line naming NORAD_CAT_ID among comma-separated names CSV, else
// two-line sets.
ElementFormat DetectElementFormat(std::string_view text);

struct ElementParse {
  ElementFormat format = ElementFormat::kTle;
  std::vector<TleSet> sets;
  std::vector<TleError> errors;  // the first kMaxListedErrors of them
  std::size_t error_count = 0;   // all of them
  std::vector<TleError> notes;   // what is kept differently from the source, not an error
};

// Reads every element set of a text in its detected form. A text holds one form: where another
// form starts (OMM JSON after two-line sets, say) that is an error at its line. False when any
// entry is bad; the sets that did read are still given.
bool ParseElementText(std::string_view text, ElementParse& parse);

// Runs task(i) for every i below count, on as many threads as it likes, and returns when all
// have run.
using RunTasksFunction =
    std::function<void(std::size_t count, const std::function<void(std::size_t)>& task)>;

// ParseElementText for large texts: two-line sets are read in blocks of about block_bytes,
// each block a task given to run, with the same outcome (the same sets, errors, counts and
// lines). The other forms are read in one piece.
bool ParseElementTextInBlocks(std::string_view text, ElementParse& parse,
                              const RunTasksFunction& run, std::size_t block_bytes = 65536);

// The numbers of the OMM fields: a decimal with an optional exponent ("-.11606E-4", "1e-5").
std::optional<double> ParseOmmNumber(std::string_view text);

// One OMM entry: its fields by name (upper case) with the text of each value and the line it
// is on. A field given as null or as an empty text is absent.
struct OmmField {
  std::string name;
  std::string value;
  int line_number = 0;
  bool single = true;  // false for a field that holds an object, an array or child elements
};

// The element set of one OMM entry; false with the reasons added to errors ("MEAN_MOTION is
// missing", "ECCENTRICITY \"0.0x\" is not a number", ...), each at the line of its field and
// starting with where (for example "entry 3: "). A catalogue number beyond 339999 has no
// element lines: the set's lines stay empty and a note says so.
bool OmmEntryToSet(const std::vector<OmmField>& fields, int entry_line, const std::string& where,
                   TleSet& set, std::vector<TleError>& errors, std::vector<TleError>& notes);

// The two element lines of the values, checksums included, as the catalogues write them; false
// with the reason when a value does not fit its columns. Used for OMM entries.
struct ElementLineValues {
  long catalogue_number = 0;            // at most 339999
  char classification = 'U';
  std::string international_designator;  // "98067A", at most 8 characters
  int epoch_year = 2000;                 // 1957-2056
  long epoch_day_e8 = 100000000;         // the epoch day in units of 1e-8 day (1.0 = 1 January)
  double mean_motion_dot = 0.0;          // as the set gives it (rev/day^2)
  double mean_motion_ddot = 0.0;         // rev/day^3
  double bstar = 0.0;                    // per Earth radius
  int ephemeris_type = 0;
  long element_set_number = 999;
  double inclination_deg = 0.0;
  double right_ascension_deg = 0.0;
  double eccentricity = 0.0;
  double argument_of_perigee_deg = 0.0;
  double mean_anomaly_deg = 0.0;
  double mean_motion_rev_per_day = 0.0;
  long revolution_number = 0;
};
bool FormatElementLines(const ElementLineValues& values, std::string& line1, std::string& line2,
                        std::string& error);

// "0.ddddd" x 10^e in the eight columns of the drag term and the second derivative
// (" 12345-3" for 1.2345e-4, "-11606-4", " 00000+0" for zero); nothing when the value is
// beyond what they hold.
std::optional<std::string> ImpliedExponentText(double value);

}  // namespace orb::elements
