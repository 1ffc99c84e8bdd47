/*
 * Turns element data in four forms (two-line sets and OMM as JSON, CSV or XML) into the same
 * TleSet list. The form is detected from the first filled lines, and a reader for it fills an
 * ElementParse. The three OMM readers reduce each entry to a list of OmmField, from which
 * OmmEntryToSet checks the values, writes element lines and reads them back. Two-line text can
 * also be read in blocks by a caller's task runner. While reading, error_count holds the errors
 * dropped from the list; FinishParse, called last, makes it the total.
 */
#include "elements/element_formats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "elements/csv_records.h"
#include "elements/text_fields.h"

namespace orb::elements {
namespace {

// Numbers from 340000 up to this one are imported too, but without element lines: OmmEntryToSet
// clears them and adds a note.
constexpr long kMaxCatalogueNumber = 999999;
constexpr long kMaxLineCatalogueNumber = 339999;  // Z9999, the last letter-first form
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Changes the ASCII letters alone, whatever the locale, so the bytes of UTF-8 characters pass
// unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view SkipByteOrderMark(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  return text;
}

// Line numbers of byte offsets, and the lines themselves.
class LineIndex {
 public:
  // The index keeps a view, so the text must outlive it. There is at least one line, even in an
  // empty text, and a text ending in a line break has an empty last line.
  explicit LineIndex(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }
  int LineOf(std::size_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<int>(it - starts_.begin());
  }
  std::size_t StartOf(int line) const { return starts_[static_cast<std::size_t>(line - 1)]; }
  int Count() const { return static_cast<int>(starts_.size()); }
  std::string_view Line(int line) const {
    if (line < 1 || line > Count()) return {};
    const std::size_t start = StartOf(line);
    // The next line's start less one is the line break itself, which is left out; the last line
    // has none and runs to the end of the text.
    const std::size_t end = line < Count() ? StartOf(line + 1) - 1 : text_.size();
    std::string_view l = text_.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// A header line of OMM CSV: comma-separated names among which the catalogue number or the mean
// motion (a header that lacks one of them is still one, and its rows say what is missing).
bool IsOmmCsvHeader(std::string_view line) {
  const std::string upper = Upper(line);
  return upper.find(',') != std::string::npos &&
         (upper.find("NORAD_CAT_ID") != std::string::npos ||
          upper.find("MEAN_MOTION") != std::string::npos);
}

// The form of element data a line starts, when it plainly starts one: an element line 1, the
// opening of a JSON or XML document, or an OMM CSV header.
std::optional<ElementFormat> FormatStartedBy(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty()) return std::nullopt;
  if (t.front() == '[' || t.front() == '{') return ElementFormat::kOmmJson;
  if (t.front() == '<') return ElementFormat::kOmmXml;
  if (IsOmmCsvHeader(t)) return ElementFormat::kOmmCsv;
  if (t.size() >= 60 && t[0] == '1' && t[1] == ' ') return ElementFormat::kTle;
  return std::nullopt;
}

// The same for line l of a text, where a name line followed by an element line 1 starts
// two-line sets.
std::optional<ElementFormat> FormatStartedAt(const LineIndex& lines, int l) {
  const std::optional<ElementFormat> f = FormatStartedBy(lines.Line(l));
  if (f == ElementFormat::kTle || Trim(lines.Line(l)).empty()) return f;
  int next = l + 1;
  while (next <= lines.Count() && Trim(lines.Line(next)).empty()) ++next;
  if (next > lines.Count()) return std::nullopt;
  const std::string_view following = lines.Line(next);
  if (following.size() >= 60 && following[0] == '1' && following[1] == ' ') {
    return ElementFormat::kTle;
  }
  return f;
}

// The end (after its line break) of the first filled line after the one at offset `from`, or
// the text's end when there is none.
std::size_t EndOfNextFilledLine(std::string_view text, std::size_t from) {
  // Traced on \"A\\n\\nB\\nC\" from offset 0: the first line ends at 1, the empty line at 2 is
  // passed over, B ends at 4, and the result is 5, the start of C.
  std::size_t end = text.find('\n', from);
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, (end == std::string_view::npos ? text.size() : end) - start);
    if (!Trim(line).empty()) break;
  }
  return end == std::string_view::npos ? text.size() : end + 1;
}

std::string MixedFormatMessage(ElementFormat found, ElementFormat file) {
  std::string found_name(ElementFormatName(found));
  const bool plural = found == ElementFormat::kTle;
  return found_name + (plural ? " start" : " starts") + " here, in a file of " +
         std::string(ElementFormatName(file)) +
         ": give each form of element data a file of its own";
}

// ---- OMM values ------------------------------------------------------------------------

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Digits at text[pos, pos + count), or nothing.
std::optional<long> DigitsAt(std::string_view text, std::size_t pos, std::size_t count) {
  // Callers ask for positions without checking the length first, so a range reaching past the end
  // is simply no number. Signs and blanks are refused as well.
  if (pos + count > text.size()) return std::nullopt;
  long v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

struct Epoch {
  int year = 0;
  long day_e8 = 0;  // the day of the year in units of 1e-8 day, 1.0 = 00:00 on 1 January
};

// YYYY-MM-DDThh:mm:ss[.f...][Z] or YYYY-DDDThh:mm:ss[.f...][Z] (a blank may stand for the T),
// UTC, to the nearest 1e-8 day the element lines hold. Seconds may be left out (hh:mm).
std::optional<Epoch> ParseEpoch(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text.remove_suffix(1);
  const std::optional<long> year = DigitsAt(text, 0, 4);
  // The shortest date accepted is YYYY-DDD, eight characters, which also makes the look at index 7
  // below valid.
  if (!year || text.size() < 8 || text[4] != '-') return std::nullopt;
  long day_of_year = 0;
  std::size_t pos = 0;
  // A hyphen at index 7 tells a calendar date from a day of the year: 2024-02-10 has one there,
  // 2024-041 has a digit.
  if (text.size() > 7 && text[7] == '-') {
    const std::optional<long> month = DigitsAt(text, 5, 2);
    const std::optional<long> day = DigitsAt(text, 8, 2);
    if (!month || !day || *month < 1 || *month > 12) return std::nullopt;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = IsLeap(static_cast<int>(*year));
    const long in_month = kDays[*month - 1] + (*month == 2 && leap ? 1 : 0);
    if (*day < 1 || *day > in_month) return std::nullopt;
    // Adds the full months before this one, with the leap day when February is among them:
    // 2024-03-01 gives 31 + 29 + 1 = 61.
    for (long m = 1; m < *month; ++m) day_of_year += kDays[m - 1] + (m == 2 && leap ? 1 : 0);
    day_of_year += *day;
    pos = 10;
  } else {
    const std::optional<long> doy = DigitsAt(text, 5, 3);
    if (!doy || *doy < 1 || *doy > (IsLeap(static_cast<int>(*year)) ? 366 : 365)) {
      return std::nullopt;
    }
    day_of_year = *doy;
    pos = 8;
  }
  // Counted in whole nanoseconds so that the rounding below is integer arithmetic. A date without
  // a time stays at 0, which is 00:00. Noon is 43200000000000 ns, or 50000000 units of 1e-8 day.
  long long seconds_ns = 0;  // of the day
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
    const std::optional<long> hour = DigitsAt(text, pos + 1, 2);
    const std::optional<long> minute = DigitsAt(text, pos + 4, 2);
    // The order of the tests matters: a minute that was read proves the text reaches past pos + 3,
    // so the colon can be looked at.
    if (!hour || !minute || text[pos + 3] != ':' || *hour > 23 || *minute > 59) {
      return std::nullopt;
    }
    long second = 0;
    long long fraction_ns = 0;
    std::size_t end = pos + 6;
    if (end < text.size()) {
      const std::optional<long> s = DigitsAt(text, end + 1, 2);
      // Seconds end at 59, so a leap second written as 60 is refused.
      if (text[end] != ':' || !s || *s > 59) return std::nullopt;
      second = *s;
      end += 3;
      if (end < text.size()) {
        if (text[end] != '.' || end + 1 >= text.size()) return std::nullopt;
        // The scale falls to 0 after nine digits, and from then on the tenth digit alone can add
        // one nanosecond: .1234567895 gives 123456789 + 1 = 123456790.
        long long scale = 100000000;  // the first digit's worth in ns
        int digits = 0;
        for (std::size_t i = end + 1; i < text.size(); ++i) {
          const char c = text[i];
          if (c < '0' || c > '9' || ++digits > 30) return std::nullopt;
          // Digits beyond the ninth only round the nanoseconds.
          if (scale > 0) {
            fraction_ns += (c - '0') * scale;
            scale /= 10;
          } else if (digits == 10 && c >= '5') {
            ++fraction_ns;
          }
        }
      }
    }
    seconds_ns = ((*hour * 60 + *minute) * 60 + second) * 1000000000LL + fraction_ns;
  }
  // 1e-8 day is 864000 ns; halves round up.
  long long day_e8 = (day_of_year * 100000000LL) + (seconds_ns + 432000) / 864000;
  int y = static_cast<int>(*year);
  const long long year_days = IsLeap(y) ? 366 : 365;
  // Day numbers start at 1.0, so a 365-day year ends just below 366.0. 2023-12-31T23:59:59.9999
  // rounds to 366.0; less 365 days it becomes day 1.0 of 2024.
  if (day_e8 >= (year_days + 1) * 100000000LL) {  // rounded into the next year
    day_e8 -= year_days * 100000000LL;
    ++y;
  }
  return Epoch{y, static_cast<long>(day_e8)};
}

// Makes a value fit for a one-line message: long ones are cut to 37 characters and three dots, and
// control characters become blanks so that a line break in a quoted field cannot split the
// message. The cast keeps UTF-8 bytes, negative where char is signed, from being blanked too.
std::string FieldShown(std::string_view value) {
  std::string shown(Trim(value));
  if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return shown;
}

std::string Quoted(std::string_view value) { return "\"" + FieldShown(value) + "\""; }

// The fields of one entry, each read once and checked; every fault is listed at its line.
class EntryReader {
 public:
  // Keeps references to the fields, the prefix and the error list, so these must outlive the
  // reader; it is meant for one entry.
  EntryReader(const std::vector<OmmField>& fields, int entry_line, const std::string& where,
              std::vector<TleError>& errors)
      : fields_(fields), entry_line_(entry_line), where_(where), errors_(errors) {}

  bool ok() const { return ok_; }

  // The comparison is exact: the JSON, CSV and XML readers have put the field names in upper case,
  // and the names asked for are in upper case as well.
  const OmmField* Find(std::string_view name) const {
    const OmmField* found = nullptr;
    for (const OmmField& f : fields_) {
      if (f.name == name) found = &f;  // the last one given counts, as in JSON
    }
    return found;
  }

  // Records the fault and lets the reading go on, so one pass lists the faults of an entry
  // together. Once ok_ is false it stays so. A missing field has no line of its own and gets the
  // entry's.
  void Fail(const OmmField* field, const std::string& message) {
    errors_.push_back({field && field->line_number > 0 ? field->line_number : entry_line_,
                       where_ + message});
    ok_ = false;
  }

  // A null result means the fault is already recorded. Number and Whole pass null on as nothing
  // without a word, so calls can be nested and a missing field is still reported once.
  const OmmField* Required(std::string_view name) {
    const OmmField* f = Find(name);
    if (!f) {
      Fail(nullptr, std::string(name) + " is missing");
    } else if (!f->single) {
      Fail(f, std::string(name) + " is not a single value");
      return nullptr;
    }
    return f;
  }

  // Null has two meanings: an absent field is no fault, a nested one is. The caller keeps its
  // default in both cases, and ok() tells them apart at the end.
  const OmmField* Optional(std::string_view name) {
    const OmmField* f = Find(name);
    if (f && !f->single) {
      Fail(f, std::string(name) + " is not a single value");
      return nullptr;
    }
    return f;
  }

  // A number within [low, high] (or [low, high) when high_open); nothing after saying why.
  std::optional<double> Number(const OmmField* f, double low, double high, bool high_open,
                               const char* range) {
    if (!f) return std::nullopt;
    const std::optional<double> v = ParseOmmNumber(f->value);
    if (!v) {
      Fail(f, f->name + " " + Quoted(f->value) + " is not a number");
      return std::nullopt;
    }
    // With high_open the upper limit itself is refused: 360 is out of range for an angle given as
    // \"below 360\", while 180 is allowed for the inclination.
    if (*v < low || *v > high || (high_open && *v == high)) {
      Fail(f, f->name + " " + FieldShown(f->value) + " is out of range (" + range + ")");
      return std::nullopt;
    }
    // Negative zero compares equal to 0.0 and would print with a minus sign; for the eccentricity
    // that sign would fail the test of the leading digit in FormatElementLines.
    return *v == 0.0 ? 0.0 : *v;  // no negative zero
  }

  std::optional<long> Whole(const OmmField* f, long high, const char* range) {
    if (!f) return std::nullopt;
    const std::string_view t = Trim(f->value);
    // Nine digits at most, so that the value fits a long of 32 bits; this is also as far as the
    // largest limit given here, 999999999, goes.
    const std::optional<long> v = t.empty() || t.size() > 9 ? std::nullopt : ParseDigits(t);
    if (!v) {
      // "25544.0" and "1e3" are numbers, but not the whole numbers these fields hold.
      Fail(f, f->name + " " + Quoted(f->value) +
                  (ParseOmmNumber(t) ? " is not a whole number" : " is not a number"));
      return std::nullopt;
    }
    if (*v > high) {
      Fail(f, f->name + " " + std::string(t) + " is out of range (" + range + ")");
      return std::nullopt;
    }
    return *v;
  }

 private:
  const std::vector<OmmField>& fields_;
  int entry_line_;
  const std::string& where_;
  std::vector<TleError>& errors_;
  bool ok_ = true;
};

// "1998-067A" -> "98067A"; blanks for anything that is not an international designator.
std::string DesignatorColumns(std::string_view object_id) {
  object_id = Trim(object_id);
  // Eight characters for the year, hyphen and launch number, then one to three letters for the
  // piece. The result is thus at most 2 + 3 + 3 = 8 characters, the width of its columns.
  if (object_id.size() < 9 || object_id.size() > 11 || object_id[4] != '-' ||
      !DigitsAt(object_id, 0, 4) || !DigitsAt(object_id, 5, 3)) {
    return "";
  }
  const std::string_view piece = object_id.substr(8);
  for (char c : piece) {
    if (c < 'A' || c > 'Z') return "";
  }
  return std::string(object_id.substr(2, 2)) + std::string(object_id.substr(5, 3)) +
         std::string(piece);
}

bool SameText(std::string_view a, std::string_view b) { return Upper(Trim(a)) == Upper(b); }

// Whether text, in upper case, is upper (which is upper case already).
bool SameUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A')
                                                     : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view ElementFormatName(ElementFormat format) {
  switch (format) {
    case ElementFormat::kTle: return "two-line element sets";
    case ElementFormat::kOmmJson: return "OMM JSON";
    case ElementFormat::kOmmCsv: return "OMM CSV";
    case ElementFormat::kOmmXml: return "OMM XML";
  }
  return "element data";
}

ElementFormat DetectElementFormat(std::string_view text) {
  text = SkipByteOrderMark(text);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text, like text of no known form further down, is handed to the reader of two-line sets.
  if (first == std::string_view::npos) return ElementFormat::kTle;
  // A name line followed by an element line 1 starts two-line sets, whatever the name is. Only
  // the first filled line and the next one matter: the index holds the lines up to there.
  const LineIndex lines(text.substr(0, EndOfNextFilledLine(text, first)));
  const int first_line = lines.LineOf(first);
  if (FormatStartedAt(lines, first_line) == ElementFormat::kTle) return ElementFormat::kTle;
  // FormatStartedAt gives nothing when no filled line follows, as in a JSON document written on
  // one line, so the first character is looked at again here.
  const char c = text[first];
  if (c == '[' || c == '{') return ElementFormat::kOmmJson;
  if (c == '<') return ElementFormat::kOmmXml;
  return IsOmmCsvHeader(lines.Line(first_line)) ? ElementFormat::kOmmCsv : ElementFormat::kTle;
}

std::optional<double> ParseOmmNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // This scan checks the whole spelling before the conversion: a sign, digits with at most one
  // point, and an exponent. Words such as inf and nan, which from_chars would take, have no digits
  // and are refused.
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 40) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    int exponent_digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) ++exponent_digits;
    if (exponent_digits == 0 || exponent_digits > 4) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // The scan lets 1e999 through because its exponent has just three digits; from_chars then
  // reports it as out of range and it counts as no number.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Writes a number as a sign, five digits after an implied point, and a signed power of ten in one
// digit, eight characters in all. 3.4123e-5 is printed as 3.4123e-05, giving the digits 34123 and
// the power -5 + 1 = -4: \" 34123-4\".
std::optional<std::string> ImpliedExponentText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const char sign = value < 0 ? '-' : ' ';
  const double magnitude = std::fabs(value);
  long mantissa = 0;
  int exponent = 0;
  if (magnitude > 0) {
    // d.dddde+XX, rounded as printf rounds: the five digits and the power of the leading one.
    char text[32];
    std::snprintf(text, sizeof text, "%.4e", magnitude);
    const std::string_view t(text);
    const std::size_t e = t.find('e');
    // from_chars takes a minus sign but no plus, so a plus is stepped over.
    const char* power = t.data() + e + 1 + (t[e + 1] == '+' ? 1 : 0);
    std::from_chars(power, t.data() + t.size(), exponent);
    mantissa = (t[0] - '0') * 10000L + DigitsAt(t, 2, 4).value_or(0);
    // The implied point stands before the first digit, not after it, so the power goes up by one:
    // 3.4123e-5 is 0.34123e-4.
    exponent += 1;
    // The power has one column. A value of 999999999 passes the reader's limit of 1e9 but is
    // rounded to 1.0000e+09, which would need the power 10, and is refused here.
    if (exponent > 9) return std::nullopt;
    // Small values lose leading digits instead of being refused. For 2.5e-12 the power would be
    // -11, so the mantissa becomes 2.5e-12 * 1e14 = 250 and the text ends in 00250-9.
    if (exponent < -9) {
      // Below what the columns can show at full precision: the digits that remain at 10^-9.
      mantissa = std::lround(magnitude * 1e14);
      exponent = -9;
    }
  }
  // A value too small for even one digit at 10^-9 comes here as well, so a tiny negative number
  // loses its sign.
  if (mantissa == 0) return std::string(" 00000+0");  // as the catalogues write zero today
  char out[48];
  std::snprintf(out, sizeof out, "%c%05ld%c%d", sign, mantissa, exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return std::string(out);
}

// Builds both lines from pieces of fixed width; a piece one character too wide would shift the
// columns after it, so each width is checked or forced. On false the error names the field, and
// line1 may already hold text without its checksum, so the lines count only when the result is
// true.
bool FormatElementLines(const ElementLineValues& v, std::string& line1, std::string& line2,
                        std::string& error) {
  const auto fixed = [&error](double value, int width, int decimals, const char* what,
                              std::string& out) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    out = text;
    // The width given to printf pads but does not cut, so the length shows an overflow. A mean
    // motion of 99.999999999 is in range, yet rounds to 100.00000000, twelve characters for eleven
    // columns.
    if (static_cast<int>(out.size()) != width) {
      error = std::string(what) + " does not fit its columns";
      return false;
    }
    return true;
  };
  // An angle that rounds up to 360 is 0.
  const auto angle = [&fixed](double deg, const char* what, std::string& out) {
    if (!fixed(deg, 8, 4, what, out)) return false;
    if (out == "360.0000") out = "  0.0000";
    return true;
  };
  if (v.catalogue_number < 0 || v.catalogue_number > kMaxLineCatalogueNumber) {
    error = "the catalogue number does not fit element lines";
    return false;
  }
  // The lines hold two digits of the year: 57 to 99 stand for 1957 to 1999 and 00 to 56 for 2000
  // to 2056, so years outside this span would read back as others.
  if (v.epoch_year < 1957 || v.epoch_year > 2056) {
    error = "the epoch year does not fit element lines";
    return false;
  }
  const std::string number = CatalogueNumberText(v.catalogue_number);
  // Cut and then padded to eight characters, so that an empty designator becomes blanks and the
  // epoch keeps its place.
  std::string designator = v.international_designator.substr(0, 8);
  designator.resize(8, ' ');

  char epoch[64];
  // Splits the integer into day and fraction without a double between them: day_e8 4150000000 of
  // 2024 gives 24, 041 and 50000000, written 24041.50000000.
  std::snprintf(epoch, sizeof epoch, "%02d%03ld.%08ld", v.epoch_year % 100,
                v.epoch_day_e8 / 100000000L, v.epoch_day_e8 % 100000000L);

  char dot[32];
  std::snprintf(dot, sizeof dot, "%.8f", std::fabs(v.mean_motion_dot));
  // The column has no digit before the point. A magnitude such as 0.999999999 is below 1 but
  // rounds to 1.00000000, so the printed text is tested and not the value.
  if (dot[0] != '0' || dot[1] != '.') {
    error = "MEAN_MOTION_DOT does not fit its columns";
    return false;
  }
  // A negative value that rounds to zero gets a blank, not a minus. The zero before the point is
  // dropped next: -0.00001234 becomes \"-.00001234\".
  const bool dot_negative = v.mean_motion_dot < 0 && std::string_view(dot) != "0.00000000";
  const std::string dot_text = std::string(1, dot_negative ? '-' : ' ') + (dot + 1);

  const std::optional<std::string> ddot = ImpliedExponentText(v.mean_motion_ddot);
  const std::optional<std::string> bstar = ImpliedExponentText(v.bstar);
  if (!ddot || !bstar) {
    // When both values fail, the message names MEAN_MOTION_DDOT.
    error = std::string(ddot ? "BSTAR" : "MEAN_MOTION_DDOT") + " does not fit its columns";
    return false;
  }
  if (v.ephemeris_type < 0 || v.ephemeris_type > 9) {
    error = "EPHEMERIS_TYPE does not fit its column";
    return false;
  }
  char tail[48];
  // Four columns hold the element set number, so 12345 is written as 2345.
  std::snprintf(tail, sizeof tail, " %d %4ld", v.ephemeris_type, v.element_set_number % 10000);

  line1 = "1 " + number + v.classification + " " + designator + " " + epoch + " " + dot_text +
          " " + *ddot + " " + *bstar + tail;

  std::string inclination, node, perigee, anomaly, motion;
  if (!fixed(v.inclination_deg, 8, 4, "INCLINATION", inclination) ||
      !angle(v.right_ascension_deg, "RA_OF_ASC_NODE", node) ||
      !angle(v.argument_of_perigee_deg, "ARG_OF_PERICENTER", perigee) ||
      !angle(v.mean_anomaly_deg, "MEAN_ANOMALY", anomaly) ||
      !fixed(v.mean_motion_rev_per_day, 11, 8, "MEAN_MOTION", motion)) {
    return false;
  }
  char eccentricity[32];
  std::snprintf(eccentricity, sizeof eccentricity, "%.7f", v.eccentricity);
  // The line holds the seven decimals with the point left out: 0.0006703 is written 0006703. A
  // value that rounds up to 1.0000000 has no such form and is refused.
  if (eccentricity[0] != '0' || eccentricity[1] != '.') {
    error = "ECCENTRICITY does not fit its columns";
    return false;
  }
  char revolution[48];
  std::snprintf(revolution, sizeof revolution, "%5ld", v.revolution_number % 100000);
  line2 = "2 " + number + " " + inclination + " " + node + " " + (eccentricity + 2) + " " +
          perigee + " " + anomaly + " " + motion + revolution;
  // The checksum covers the finished line, so it comes last; a column changed after this would no
  // longer agree with it.
  line1 += static_cast<char>('0' + TleChecksum(line1));
  line2 += static_cast<char>('0' + TleChecksum(line2));
  return true;
}

// Checks the fields through an EntryReader, has FormatElementLines write them as element lines and
// takes the set that ParseTleText reads from those. The set is assigned after that has succeeded;
// on false it is untouched and at least one error has been added. Notes are for entries that are
// accepted with something left out.
bool OmmEntryToSet(const std::vector<OmmField>& fields, int entry_line, const std::string& where,
                   TleSet& set, std::vector<TleError>& errors, std::vector<TleError>& notes) {
  EntryReader r(fields, entry_line, where, errors);
  // An entry of something else (a catalogue of launches, say) gets one message, not ten.
  constexpr const char* kRequired[] = {"NORAD_CAT_ID",   "EPOCH",        "MEAN_MOTION",
                                       "ECCENTRICITY",   "INCLINATION",  "RA_OF_ASC_NODE",
                                       "ARG_OF_PERICENTER", "MEAN_ANOMALY", "BSTAR",
                                       "MEAN_MOTION_DOT"};
  if (std::none_of(std::begin(kRequired), std::end(kRequired),
                   [&r](const char* name) { return r.Find(name) != nullptr; })) {
    r.Fail(nullptr, "holds no OMM mean elements (NORAD_CAT_ID, EPOCH, MEAN_MOTION, ... are "
                    "missing)");
    return false;
  }
  // Only SGP4 mean elements make a two-line set; other theories' elements mean other things.
  if (const OmmField* f = r.Optional("MEAN_ELEMENT_THEORY")) {
    const std::string theory = Upper(Trim(f->value));
    if (theory != "SGP4" && theory != "SGP/SGP4" && theory != "SDP4" && theory != "SGP") {
      r.Fail(f, "MEAN_ELEMENT_THEORY " + FieldShown(f->value) +
                    ": only SGP4 mean elements can be imported");
    }
  }
  const struct {
    const char* name;
    const char* wanted;
  } kFixedMetadata[] = {{"REF_FRAME", "TEME"}, {"CENTER_NAME", "EARTH"}, {"TIME_SYSTEM", "UTC"}};
  for (const auto& m : kFixedMetadata) {
    // Metadata that is absent is accepted; a value that is given must agree, since the lines have
    // no place to say otherwise.
    if (const OmmField* f = r.Optional(m.name); f && !SameText(f->value, m.wanted)) {
      r.Fail(f, std::string(m.name) + " " + FieldShown(f->value) + ": SGP4 mean elements are " +
                    m.wanted);
    }
  }

  ElementLineValues v;
  const std::optional<long> number =
      r.Whole(r.Required("NORAD_CAT_ID"), kMaxCatalogueNumber, "0 to 999999");
  const OmmField* epoch_field = r.Required("EPOCH");
  std::optional<Epoch> epoch;
  // A null field was reported by Required already. The year is tested after rounding, so a time in
  // the last instant of 2056 that rounds into 2057 is refused here and not later by the line
  // writer.
  if (epoch_field) {
    epoch = ParseEpoch(epoch_field->value);
    if (!epoch) {
      r.Fail(epoch_field, "EPOCH " + Quoted(epoch_field->value) +
                              " is not a date and time (YYYY-MM-DDThh:mm:ss.ssssss)");
    } else if (epoch->year < 1957 || epoch->year > 2056) {
      r.Fail(epoch_field, "EPOCH " + FieldShown(epoch_field->value) +
                              " is out of range (years 1957 to 2056)");
      epoch.reset();
    }
  }
  const auto number_of = [&r](const char* name, double low, double high, bool open,
                              const char* range) {
    return r.Number(r.Required(name), low, high, open, range);
  };
  // Below 0.5e-8 the lines' eight decimals show 0.
  const std::optional<double> motion =
      number_of("MEAN_MOTION", 0.5e-8, 100.0, true, "above 0, below 100 rev/day");
  const std::optional<double> eccentricity =
      number_of("ECCENTRICITY", 0.0, 1.0, true, "0 to below 1");
  const std::optional<double> inclination =
      number_of("INCLINATION", 0.0, 180.0, false, "0 to 180 degrees");
  const std::optional<double> node =
      number_of("RA_OF_ASC_NODE", 0.0, 360.0, true, "0 to below 360 degrees");
  const std::optional<double> perigee =
      number_of("ARG_OF_PERICENTER", 0.0, 360.0, true, "0 to below 360 degrees");
  const std::optional<double> anomaly =
      number_of("MEAN_ANOMALY", 0.0, 360.0, true, "0 to below 360 degrees");
  const std::optional<double> bstar =
      number_of("BSTAR", -1e9, 1e9, true, "magnitude below 1e9");
  const std::optional<double> dot =
      number_of("MEAN_MOTION_DOT", -1.0, 1.0, true, "magnitude below 1 rev/day^2");
  // The defaults for absent fields are set first. A field that is present but wrong replaces its
  // default with nothing, and the fault it recorded stops the entry before the value is used.
  std::optional<double> ddot = 0.0;
  if (const OmmField* f = r.Optional("MEAN_MOTION_DDOT")) {
    ddot = r.Number(f, -1e9, 1e9, true, "magnitude below 1e9");
  }
  std::optional<long> revolution = 0;
  if (const OmmField* f = r.Optional("REV_AT_EPOCH")) {
    revolution = r.Whole(f, 999999999, "0 to 999999999");
  }
  std::optional<long> element_set = 999;
  if (const OmmField* f = r.Optional("ELEMENT_SET_NO")) {
    element_set = r.Whole(f, 999999999, "0 to 999999999");
  }
  std::optional<long> ephemeris_type = 0;
  if (const OmmField* f = r.Optional("EPHEMERIS_TYPE")) {
    ephemeris_type = r.Whole(f, 9, "0 to 9");
  }
  char classification = 'U';
  if (const OmmField* f = r.Optional("CLASSIFICATION_TYPE")) {
    const std::string_view c = Trim(f->value);
    if (c.size() != 1 || c[0] < 'A' || c[0] > 'Z') {
      r.Fail(f, "CLASSIFICATION_TYPE " + Quoted(f->value) + " is not one letter (U, C or S)");
    } else {
      classification = c[0];
    }
  }
  std::string name;
  if (const OmmField* f = r.Optional("OBJECT_NAME")) {
    name = std::string(Trim(f->value));
    // Read as unsigned char so that UTF-8 bytes are not taken for control characters. One message
    // for the name is enough, hence the break.
    for (unsigned char c : name) {
      if (c < 0x20 || c == 0x7F) {
        r.Fail(f, "OBJECT_NAME holds control characters");
        break;
      }
    }
  }
  std::string designator;
  // An identifier of another shape is no fault: it gives an empty designator, and the columns stay
  // blank.
  if (const OmmField* f = r.Optional("OBJECT_ID")) designator = DesignatorColumns(f->value);
  // The dereferences below rest on this return: each value that ended as nothing recorded a fault
  // on its way, so with ok() true they are all set. A new field must keep to this rule.
  if (!r.ok()) return false;

  // A number above 339999 is replaced by 0 in the lines, so that the other values take the same
  // way through the columns. The true number is put back into the set below, and the lines with
  // the 0 in them are cleared.
  const bool has_lines = *number <= kMaxLineCatalogueNumber;
  v.catalogue_number = has_lines ? *number : 0;
  v.classification = classification;
  v.international_designator = designator;
  v.epoch_year = epoch->year;
  v.epoch_day_e8 = epoch->day_e8;
  v.mean_motion_dot = *dot;
  v.mean_motion_ddot = *ddot;
  v.bstar = *bstar;
  v.ephemeris_type = static_cast<int>(*ephemeris_type);
  v.element_set_number = *element_set;
  v.inclination_deg = *inclination;
  v.right_ascension_deg = *node;
  v.eccentricity = *eccentricity;
  v.argument_of_perigee_deg = *perigee;
  v.mean_anomaly_deg = *anomaly;
  v.mean_motion_rev_per_day = *motion;
  v.revolution_number = *revolution;
  std::string line1, line2, error;
  if (!FormatElementLines(v, line1, line2, error)) {
    r.Fail(nullptr, error);
    return false;
  }
  // The lines read back as any two-line set does: the record of an OMM entry is the record of
  // the same set given as lines.
  std::vector<TleSet> parsed;
  std::vector<TleError> line_errors;
  if (!ParseTleText(line1 + "\n" + line2 + "\n", parsed, line_errors) || parsed.size() != 1) {
    r.Fail(nullptr, "its values make no valid element lines (" +
                        (line_errors.empty() ? std::string("no set") : line_errors[0].message) +
                        ")");
    return false;
  }
  // The copied set knows just the two lines made here, with no name and with line numbers counted
  // within them, so the name, the full numbers and the entry's own line are filled in after the
  // copy.
  set = parsed[0];
  set.name = name;
  set.catalogue_number = *number;
  set.revolution_number = *revolution;  // the lines keep only its last five digits
  set.line_number = entry_line;
  if (!has_lines) {
    set.line1.clear();
    set.line2.clear();
    notes.push_back({entry_line, where + "catalogue number " + std::to_string(*number) +
                                     " does not fit element lines: the side file keeps no set "
                                     "for it, so the sgp4 model takes the secular model for it"});
  }
  return true;
}

namespace {

// ---- JSON ------------------------------------------------------------------------------

// Where the entries of a JSON text and their keys are: the parser gives values, not places.
struct JsonLayout {
  struct Entry {
    std::size_t offset = 0;
    // The names are views into the source with escapes left as written. A key spelled with an
    // escape does not match the parser's decoded name, and its field then keeps the entry's line.
    std::vector<std::pair<std::string_view, std::size_t>> keys;  // name as written, offset
  };
  std::vector<Entry> entries;
  std::size_t end = std::string_view::npos;  // just past the top-level value, when it closes
};

// Walks the text before the parser has judged it, following strings, brackets and commas alone and
// leaving faults to the parser. It must count entries as EntryCollector does, because ParseJson
// joins the two by entry number. The start must be the offset of the opening bracket or brace.
JsonLayout ScanJson(std::string_view text, std::size_t start) {
  JsonLayout layout;
  const bool array = text[start] == '[';
  const int entry_depth = array ? 2 : 1;  // depth inside an entry object
  int depth = 0;
  bool expect_value = false;              // in the top array, before an element
  bool in_entry_object = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    // The first visible character after the opening bracket or a comma begins an entry, whatever
    // its kind: [{...}, 5] has two, the second not an object. This comes before the test for
    // strings, so that a bare string counts as an entry too.
    if (array && depth == 1 && expect_value && c != ' ' && c != '\t' && c != '\r' &&
        c != '\n' && c != ']' && c != ',') {
      layout.entries.push_back({i, {}});
      expect_value = false;
      in_entry_object = c == '{';
    }
    if (c == '"') {
      const std::size_t open = i;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Steps over the character after a backslash, so an escaped quote does not end the string
        // and the brackets inside it are not counted.
        if (text[i] == '\\') ++i;
      }
      if (i >= text.size()) break;
      if (depth == entry_depth && in_entry_object && !layout.entries.empty()) {
        std::size_t next = i + 1;
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' ||
                                      text[next] == '\r' || text[next] == '\n')) {
          ++next;
        }
        // A string at this depth may be a key or a value; the colon after it marks the key.
        if (next < text.size() && text[next] == ':') {
          layout.entries.back().keys.emplace_back(text.substr(open + 1, i - open - 1), open);
        }
      }
      continue;
    }
    if (c == '{' || c == '[') {
      // Without a top array the outermost object is the one entry.
      if (!array && depth == 0) {
        layout.entries.push_back({i, {}});
        in_entry_object = true;
      }
      ++depth;
      if (array && depth == 1) expect_value = true;
    } else if (c == '}' || c == ']') {
      // Both kinds of closing bracket count alike; a mismatch is for the parser to report. An
      // unclosed document leaves end at npos.
      if (--depth == 0) {
        layout.end = i + 1;
        break;
      }
    } else if (c == ',' && array && depth == 1) {
      expect_value = true;
    }
  }
  return layout;
}

// Gives each entry's fields as the parser's events close it: every value of the top array (or
// the single top object) is an entry; a number keeps its text as written.
class EntryCollector : public nlohmann::json_sax<nlohmann::json> {
 public:
  // number: from 1; object: whether the entry is an object (else it has no fields).
  using Finish = std::function<void(std::size_t number, bool object, std::vector<OmmField>&)>;
  explicit EntryCollector(Finish finish) : finish_(std::move(finish)) {}

  std::size_t error_position = 0;
  std::string error_message;

  // A null inside an entry adds no field, so it reads as an absent one. As an element of the top
  // array it still counts as an entry, one that is not an object.
  bool null() override { return Scalar(std::nullopt); }
  bool boolean(bool v) override { return Scalar(std::string(v ? "true" : "false")); }
  bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return Scalar(s); }
  bool string(string_t& v) override { return Scalar(v); }
  bool binary(binary_t&) override { return Scalar(std::string()); }
  bool key(string_t& k) override {
    // Keys of deeper objects are passed over, so key_ stays the name of the entry's own field.
    if (depth_ == EntryDepth()) key_ = Upper(k);
    return true;
  }
  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  // Keeps the place and the message for ParseJson; returning false ends the parse with failure.
  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    error_position = position;
    error_message = ex.what();
    return false;
  }

 private:
  Finish finish_;
  bool top_array_ = false;
  // The number of open objects and arrays. Begin runs before the entry's own bracket is counted,
  // End after it has been taken off again.
  int depth_ = 0;
  std::size_t count_ = 0;
  bool object_ = false;  // the open entry is an object
  std::string key_;
  std::vector<OmmField> fields_;

  int EntryDepth() const { return top_array_ ? 2 : 1; }
  void Begin(bool object) {
    ++count_;
    object_ = object;
    fields_.clear();
  }
  void End() { finish_(count_, object_, fields_); }

  // Judges the opening bracket by the depth before it: at 0 it is the document, at 1 in a top
  // array a new entry. Directly inside an entry object it is a nested value, kept as a field with
  // single false so that EntryReader can report it; deeper ones are just counted.
  bool Open(bool object) {
    if (depth_ == 0) {
      top_array_ = !object;
      if (object) Begin(true);
    } else if (top_array_ && depth_ == 1) {
      Begin(object);
    } else if (depth_ == EntryDepth() && object_) {
      fields_.push_back({key_, "", 0, false});
    }
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    // Under a top array an entry closes when the depth falls from 2 to 1, and the array's own end
    // at 0 does not match. A single top object closes from 1 to 0.
    if (depth_ == EntryDepth() - 1) End();  // an entry closed (not the top array)
    return true;
  }
  bool Scalar(std::optional<std::string> value) {
    // A bare value in the top array opens and closes no bracket, so it is begun and ended here;
    // otherwise the count would fall behind that of ScanJson.
    if (top_array_ && depth_ == 1) {
      Begin(false);
      End();
    } else if (depth_ == EntryDepth() && object_ && value && !Trim(*value).empty()) {
      // Blank strings do not get here, so a required field given as \"\" is reported as missing,
      // as in the CSV and XML readers.
      fields_.push_back({key_, std::move(*value), 0, true});
    }
    return true;
  }
};

std::string EntryWhere(std::size_t number, const std::vector<OmmField>& fields) {
  std::string where = "entry " + std::to_string(number);
  for (const OmmField& f : fields) {
    if (f.name == "NORAD_CAT_ID" && f.single) {
      where += " (" + FieldShown(f.value) + ")";
      break;
    }
  }
  return where + ": ";
}

// The set of one entry; number is the entry's number in its source, or 0 where the line
// alone tells which entry it is. Only the first errors are kept as they come.
void ReadEntry(const std::vector<OmmField>& fields, int line, std::size_t number,
               ElementParse& parse) {
  const std::string where = number ? EntryWhere(number, fields) : "";
  TleSet set;
  if (OmmEntryToSet(fields, line, where, set, parse.errors, parse.notes)) {
    parse.sets.push_back(std::move(set));
  }
  // Cutting the list after each entry keeps it short for a large file full of faults; error_count
  // takes up the number cut.
  KeepListedErrors(parse.errors, parse.error_count);
}

// Goes over the text twice: ScanJson notes where entries and keys stand, then the parser gives the
// values, and the entry number joins them. The text must hold a visible character, which the
// detection of JSON has made sure of.
void ParseJson(std::string_view text, const LineIndex& lines, ElementParse& parse) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  const JsonLayout layout = ScanJson(text, start);
  std::string_view document = text;
  // Anything after the closed document is reported once and kept from the parser, so the entries
  // before it are still read. A document that does not close goes to the parser whole, which says
  // what is wrong.
  if (layout.end != std::string_view::npos) {
    const std::size_t after = text.find_first_not_of(" \t\r\n", layout.end);
    if (after != std::string_view::npos) {
      const int line = lines.LineOf(after);
      const std::optional<ElementFormat> other = FormatStartedAt(lines, line);
      parse.errors.push_back(
          {line, other ? MixedFormatMessage(*other, ElementFormat::kOmmJson)
                       : std::string("text after the end of the JSON document")});
      document = text.substr(0, layout.end);
    }
  }
  // The entries' results count only when the whole text is JSON.
  ElementParse read;
  EntryCollector collector([&](std::size_t number, bool object, std::vector<OmmField>& fields) {
    // Should the parser count an entry that the scan did not place, its faults get the line where
    // the document starts.
    const JsonLayout::Entry* place =
        number <= layout.entries.size() ? &layout.entries[number - 1] : nullptr;
    const int entry_line = lines.LineOf(place ? place->offset : start);
    if (!object) {
      read.errors.push_back(
          {entry_line, "entry " + std::to_string(number) + " is not an object of OMM fields"});
      KeepListedErrors(read.errors, read.error_count);
      return;
    }
    for (OmmField& f : fields) {
      f.line_number = entry_line;
      if (!place) continue;
      for (const auto& [name, offset] : place->keys) {
        // The loop runs on after a match, so a key given twice leaves the line of its last place,
        // which is also the value that Find takes.
        if (SameUpper(name, f.name)) f.line_number = lines.LineOf(offset);
      }
    }
    ReadEntry(fields, entry_line, number, read);
  });
  if (!nlohmann::json::sax_parse(document.begin(), document.end(), &collector)) {
    std::string message = collector.error_message;
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error ..."
    // says its place; the line goes before the message as for every other source.
    const std::size_t column = message.find("column ");
    const std::size_t colon = column == std::string::npos ? column : message.find(": ", column);
    if (colon != std::string::npos) message = message.substr(colon + 2);
    // The parser counts the characters it has read, so the one at fault is at the position less 1;
    // 0 stays 0. The document starts where the text does, so the offset holds for the line index
    // too.
    const std::size_t position = collector.error_position > 0 ? collector.error_position - 1 : 0;
    parse.errors.push_back({lines.LineOf(std::min(position, text.size())),
                            "not valid JSON: " + message});
    return;
  }
  parse.sets = std::move(read.sets);
  parse.notes = std::move(read.notes);
  // Added behind an error about trailing text, if there is one, and the counts of dropped errors
  // are summed likewise.
  parse.errors.insert(parse.errors.end(), read.errors.begin(), read.errors.end());
  parse.error_count += read.error_count;
}

// ---- CSV -------------------------------------------------------------------------------

void ParseCsv(std::string_view text, const LineIndex& lines, ElementParse& parse) {
  std::vector<CsvRecord> records;
  CsvReadError read_error;
  // A fault in the CSV itself does not end the work: the records before it are in the list and are
  // read below.
  if (!ReadCsvRecords(text, records, read_error)) {
    parse.errors.push_back({read_error.line_number, read_error.message});
  }
  if (records.empty()) return;
  std::vector<std::string> header;
  for (const std::string& name : records[0].fields) header.push_back(Upper(Trim(name)));
  // With a name given twice it would be unclear which column counts, so the file is refused before
  // a row is read. Columns without a name may repeat; their values are skipped.
  for (std::size_t a = 0; a < header.size(); ++a) {
    for (std::size_t b = a + 1; b < header.size(); ++b) {
      if (!header[a].empty() && header[a] == header[b]) {
        parse.errors.push_back({records[0].line_number,
                                "the header names " + header[a] + " twice"});
        return;
      }
    }
  }
  for (std::size_t r = 1; r < records.size(); ++r) {
    CsvRecord& record = records[r];
    // The wrong number of fields is also how element lines pasted after the rows show up, so such
    // a row is tested for another form first. That fault goes to the head of the list and ends the
    // reading; an ordinary bad row costs just itself.
    if (record.fields.size() != header.size()) {
      const std::optional<ElementFormat> other = FormatStartedAt(lines, record.line_number);
      if (other && *other != ElementFormat::kOmmCsv) {
        parse.errors.insert(parse.errors.begin(), {record.line_number,
                            MixedFormatMessage(*other, ElementFormat::kOmmCsv)});
        break;
      }
      parse.errors.push_back({record.line_number,
                              std::to_string(record.fields.size()) + " fields, the header has " +
                                  std::to_string(header.size())});
      KeepListedErrors(parse.errors, parse.error_count);
      continue;
    }
    std::vector<OmmField> fields;
    for (std::size_t c = 0; c < header.size(); ++c) {
      if (header[c].empty() || Trim(record.fields[c]).empty()) continue;
      // The values are moved out since the record is not used again. Each gets the line its record
      // starts on, even where a quoted field runs over several lines.
      fields.push_back({header[c], std::move(record.fields[c]), record.line_number, true});
    }
    ReadEntry(fields, record.line_number, 0, parse);
  }
}

// ---- XML -------------------------------------------------------------------------------

std::string_view LocalName(const pugi::xml_node& node) {
  // Drops a namespace prefix, so that ndm:omm and omm are the same name.
  std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& node, std::string_view local_name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && LocalName(c) == local_name) return c;
  }
  // An empty node stands for a missing child. pugixml lets such a node be asked for children and
  // gives none, so the lookups in ParseXml can be chained without tests.
  return {};
}

// Finds the one document element, collects the omm messages in it, and reads each body's segments
// as entries. A fault in the document's outer form ends the reading at once; a message without a
// segment costs just itself.
void ParseXml(std::string_view text, const LineIndex& lines, ElementParse& parse) {
  pugi::xml_document document;
  // A fragment keeps text outside the root element, so that another form after the document
  // is seen. Entities beyond the five predefined ones are never expanded, no DTD is read.
  const pugi::xml_parse_result result = document.load_buffer(
      text.data(), text.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8);
  const auto line_of = [&lines, &text](const pugi::xml_node& node) {
    const std::ptrdiff_t offset = node.offset_debug();
    return offset < 0 ? 1
                      : lines.LineOf(std::min(static_cast<std::size_t>(offset), text.size()));
  };
  if (!result) {
    parse.errors.push_back(
        {lines.LineOf(std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0)),
                               text.size())),
         std::string("not valid XML: ") + result.description()});
    return;
  }
  pugi::xml_node root;
  for (pugi::xml_node c = document.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      if (Trim(c.value()).empty()) continue;
      // The text's first visible character, in the source (the node's value is normalised).
      const std::ptrdiff_t offset = c.offset_debug();
      const std::size_t first = text.find_first_not_of(
          " \t\r\n", offset < 0 ? 0 : std::min(static_cast<std::size_t>(offset), text.size()));
      const int line = first == std::string_view::npos ? line_of(c) : lines.LineOf(first);
      const std::optional<ElementFormat> other = FormatStartedAt(lines, line);
      parse.errors.push_back({line, other && *other != ElementFormat::kOmmXml
                                              ? MixedFormatMessage(*other, ElementFormat::kOmmXml)
                                              : std::string("text outside the XML document")});
      return;
    }
    if (c.type() != pugi::node_element) continue;
    // Fragment parsing accepts several elements side by side, so the rule of one document element
    // has to be kept here.
    if (root) {
      parse.errors.push_back({line_of(c), "a second document element <" +
                                              std::string(c.name()) + ">"});
      return;
    }
    root = c;
  }
  if (!root) {
    parse.errors.push_back({1, "the XML holds no document element"});
    return;
  }
  std::vector<pugi::xml_node> messages;
  if (LocalName(root) == "omm") {
    messages.push_back(root);
  } else if (LocalName(root) == "ndm") {
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_element && LocalName(c) == "omm") messages.push_back(c);
    }
  } else {
    parse.errors.push_back({line_of(root), "the document element <" + std::string(root.name()) +
                                               "> is neither <ndm> nor <omm>"});
    return;
  }
  // Runs on through the messages, so entry numbers are unique within the file and do not restart
  // at each omm.
  std::size_t number = 0;
  for (const pugi::xml_node& omm : messages) {
    const pugi::xml_node body = Child(omm, "body");
    bool any_segment = false;
    for (pugi::xml_node segment = body.first_child(); segment; segment = segment.next_sibling()) {
      if (segment.type() != pugi::node_element || LocalName(segment) != "segment") continue;
      any_segment = true;
      const pugi::xml_node data = Child(segment, "data");
      std::vector<OmmField> fields;
      // Fields of the three parts go into one list in this order. Missing parts are empty nodes
      // and add nothing; a name found in two parts counts as given in the later one, since Find
      // takes the last.
      for (const pugi::xml_node& part : {Child(segment, "metadata"), Child(data, "meanElements"),
                                         Child(data, "tleParameters")}) {
        for (pugi::xml_node f = part.first_child(); f; f = f.next_sibling()) {
          if (f.type() != pugi::node_element) continue;
          const bool single = !f.find_child([](const pugi::xml_node& n) {
            return n.type() == pugi::node_element;
          });
          const std::string value = f.text().get();
          // An element without text is treated as absent. One with elements inside is kept even
          // so, marked as not single, so that its use is reported.
          if (single && Trim(value).empty()) continue;
          fields.push_back({Upper(LocalName(f)), value, line_of(f), single});
        }
      }
      ReadEntry(fields, line_of(segment), ++number, parse);
    }
    if (!any_segment) {
      parse.errors.push_back({line_of(omm), "<omm> holds no <body><segment>"});
      KeepListedErrors(parse.errors, parse.error_count);
    }
  }
}

// ---- two-line sets ----------------------------------------------------------------------

// The sets read, with count the number of errors (listed or not); then another form's start,
// when there is one, leads the errors.
void FinishTle(ElementParse& parse, std::size_t count, int other_line, ElementFormat other) {
  // The subtraction has to come before the insertion below: the leading error is not part of count
  // and would make the number of dropped errors one too small.
  parse.error_count = count - parse.errors.size();  // those not listed
  if (other_line) {
    // The other form's start is the fault that matters: it leads the list.
    parse.errors.insert(parse.errors.begin(),
                        {other_line, MixedFormatMessage(other, ElementFormat::kTle)});
  }
}

// Another form starting on a line that is no name line of a set ends what is read as sets:
// whether the line `line` (its text without the line break) starts one, where `after` is the
// offset of the next line in text.
std::optional<ElementFormat> OtherFormAt(std::string_view text, std::string_view line,
                                         std::size_t after) {
  // Applies the rule of the loop in ParseTle to a single line without needing a LineIndex, so that
  // a block can be searched on its own. The two must agree, or reading in blocks would end at
  // another line than reading in one go.
  const std::optional<ElementFormat> f = FormatStartedBy(line);
  if (!f || *f == ElementFormat::kTle) return std::nullopt;
  // The next filled line, if any.
  std::string_view following;
  // A start equal to the text's size is the empty line after a last line break; substr allows it
  // and the next step ends the loop. When `line` was the last one, after is already beyond that
  // and the loop does not run.
  for (std::size_t start = after; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view next = text.substr(start, end - start);
    if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
    if (!Trim(next).empty()) {
      following = next;
      break;
    }
    start = end + 1;
  }
  if (following.size() >= 2 && following[0] == '1' && following[1] == ' ') return std::nullopt;
  return f;
}

void ParseTle(std::string_view text, const LineIndex& lines, ElementParse& parse) {
  int other_line = 0;
  ElementFormat other = ElementFormat::kTle;
  // Looks for the first line that starts another form and is not a set's name; 0 in other_line
  // means none was found, as lines count from 1.
  for (int l = 1; l <= lines.Count() && other_line == 0; ++l) {
    const std::optional<ElementFormat> f = FormatStartedBy(lines.Line(l));
    if (!f || *f == ElementFormat::kTle) continue;
    int next = l + 1;
    while (next <= lines.Count() && Trim(lines.Line(next)).empty()) ++next;
    const std::string_view following = next <= lines.Count() ? lines.Line(next) : "";
    if (following.size() >= 2 && following[0] == '1' && following[1] == ' ') continue;
    other_line = l;
    other = *f;
  }
  // The sets before the other form are still read; its first line and what follows are left out,
  // so they do not bring a flood of bad lines.
  const std::string_view sets_text = other_line ? text.substr(0, lines.StartOf(other_line)) : text;
  std::size_t count = 0;
  ParseTleText(sets_text, parse.sets, parse.errors, count);
  FinishTle(parse, count, other_line, other);
}

// Where blocks of two-line sets of about block_bytes may start: each right after an element
// line 2, where the reading of sets starts afresh (whatever came before, no name and no line 1
// wait for their set), so that the blocks read on their own read as the whole text does.
std::vector<std::size_t> TleBlockStarts(std::string_view text, std::size_t block_bytes) {
  std::vector<std::size_t> starts{0};
  std::size_t from = block_bytes;
  while (from < text.size()) {
    std::size_t boundary = std::string_view::npos;
    std::size_t start = text.find('\n', from);
    while (start != std::string_view::npos && ++start < text.size()) {
      const std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) break;  // the last line has nothing after it
      std::string_view raw = text.substr(start, end - start);
      while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' ' || raw.back() == '\t')) {
        raw.remove_suffix(1);
      }
      if (raw.size() >= 2 && raw[0] == '2' && raw[1] == ' ') {
        boundary = end + 1;
        break;
      }
      start = end;
    }
    if (boundary == std::string_view::npos || boundary >= text.size()) break;
    starts.push_back(boundary);
    from = boundary + block_bytes;
  }
  return starts;
}

// ParseTle of text in blocks given to run: first each block's lines are counted and searched
// for another form's start, then the blocks up to the first such start are read.
void ParseTleInBlocks(std::string_view text, const std::vector<std::size_t>& starts,
                      const RunTasksFunction& run, ElementParse& parse) {
  // What the tasks find out about one block. Each task writes to its own Block alone, so the tasks
  // need no lock, but run must not return before its tasks are done, since the steps between the
  // two passes read the results.
  struct Block {
    std::size_t begin = 0, end = 0;
    std::size_t line_breaks = 0;
    std::size_t other_offset = std::string_view::npos;  // where another form starts
    int other_line = 0;                                 // its line within the block, from 1
    ElementFormat other = ElementFormat::kTle;
    int lines_before = 0;
    std::vector<TleSet> sets;
    std::vector<TleError> errors;
    std::size_t count = 0;
  };
  std::vector<Block> blocks(starts.size());
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    blocks[b].begin = starts[b];
    blocks[b].end = b + 1 < starts.size() ? starts[b + 1] : text.size();
  }
  run(blocks.size(), [&](std::size_t b) {
    Block& block = blocks[b];
    int line = 0;
    for (std::size_t start = block.begin; start < block.end;) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++line;
      if (block.other_offset == std::string_view::npos) {
        std::string_view l = text.substr(start, end - start);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        // Given the whole text and not just the block, because the line after a block's last one,
        // which decides whether this is a name, may be in the next block.
        if (const std::optional<ElementFormat> f = OtherFormAt(text, l, end + 1)) {
          block.other_offset = start;
          block.other_line = line;
          block.other = *f;
        }
      }
      // Breaks are counted, not lines, so a last line without a break adds nothing and the sum is
      // the number of lines before the next block.
      if (end < text.size()) ++block.line_breaks;
      start = end + 1;
    }
  });
  std::size_t cut = text.size();
  int other_line = 0;
  ElementFormat other = ElementFormat::kTle;
  int lines_before = 0;
  for (Block& block : blocks) {
    block.lines_before = lines_before;
    if (other_line == 0 && block.other_offset != std::string_view::npos) {
      cut = block.other_offset;
      other_line = lines_before + block.other_line;
      other = block.other;
    }
    lines_before += static_cast<int>(block.line_breaks);
  }
  run(blocks.size(), [&](std::size_t b) {
    Block& block = blocks[b];
    // Blocks at or past the other form are left empty. The block it lies in is read up to it, and
    // lines_before makes the error lines those of the whole text.
    if (block.begin >= cut) return;
    const std::string_view part = text.substr(block.begin, std::min(block.end, cut) - block.begin);
    ParseTleText(part, block.sets, block.errors, block.count, block.lines_before);
  });
  std::size_t sets = 0, count = 0, dropped = 0;
  for (const Block& block : blocks) sets += block.sets.size();
  parse.sets.reserve(sets);
  // Joining the blocks in their order gives sets and errors the order of the text, however the
  // tasks were run.
  for (Block& block : blocks) {
    std::move(block.sets.begin(), block.sets.end(), std::back_inserter(parse.sets));
    std::move(block.errors.begin(), block.errors.end(), std::back_inserter(parse.errors));
    // Moving the elements leaves the vector's size as it was, so it can still be used here.
    // dropped serves KeepListedErrors; FinishTle works out the final number from count.
    dropped += block.count - block.errors.size();
    count += block.count;
    KeepListedErrors(parse.errors, dropped);
  }
  FinishTle(parse, count, other_line, other);
}

// error_count holds the errors left out of the list so far: the list cut to its first ones and
// the count made the count of all.
bool FinishParse(ElementParse& parse) {
  // Until here error_count means the dropped errors, from here on the total: with 3 listed and 7
  // dropped it becomes 10. The result is false as soon as one error is listed, even though sets
  // may have been read.
  std::size_t dropped = parse.error_count;
  KeepListedErrors(parse.errors, dropped);
  parse.error_count = parse.errors.size() + dropped;
  return parse.errors.empty();
}

}  // namespace

bool ParseElementText(std::string_view text, ElementParse& parse) {
  parse = ElementParse{};
  // The mark goes before the line index is built, so that offsets from the parsers, which get the
  // same view, agree with the index.
  text = SkipByteOrderMark(text);
  parse.format = DetectElementFormat(text);
  const LineIndex lines(text);
  switch (parse.format) {
    case ElementFormat::kTle: ParseTle(text, lines, parse); break;
    case ElementFormat::kOmmJson: ParseJson(text, lines, parse); break;
    case ElementFormat::kOmmCsv: ParseCsv(text, lines, parse); break;
    case ElementFormat::kOmmXml: ParseXml(text, lines, parse); break;
  }
  return FinishParse(parse);
}

bool ParseElementTextInBlocks(std::string_view text, ElementParse& parse,
                              const RunTasksFunction& run, std::size_t block_bytes) {
  const std::string_view body = SkipByteOrderMark(text);
  // Entries of the OMM forms are not split into blocks. The original text is passed on, since
  // ParseElementText drops the byte order mark itself.
  if (DetectElementFormat(body) != ElementFormat::kTle) return ParseElementText(text, parse);
  const std::vector<std::size_t> starts =
      TleBlockStarts(body, std::max<std::size_t>(1, block_bytes));
  // A single block gains nothing from the task runner, so run is not called at all.
  if (starts.size() < 2) return ParseElementText(text, parse);
  parse = ElementParse{};
  parse.format = ElementFormat::kTle;
  ParseTleInBlocks(body, starts, run, parse);
  return FinishParse(parse);
}

}  // namespace orb::elements
