// orbtool passes: the passes of one or all satellites over one observer between two times,
// found with the program's own orbit model, as text, CSV or JSON.

#include "passes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/record_codec.h"
#include "core/records.h"
#include "observation/observation.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/passes.h"
#include "orbit/propagation.h"
#include "orbit/sgp4/sgp4.h"
#include "orbit/sun.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"
#include "platform/display/cp437.h"
#include "platform/dos/terminal_check.h"
#include "command_line.h"
#include "command_output.h"
#include "exit_codes.h"
#include "elements/element_age.h"
#include "elements/element_formats.h"
#include "elements/element_import.h"
#include "elements/satellite_names.h"
#include "sgp4_commands.h"
#include "elements/text_fields.h"
#include "elements/tle_import.h"
#include "track/track.h"
#include "work_pool.h"

namespace orb::tools {

using namespace elements;
namespace {

// A satellite counts as visible when it is lit at its highest point while the Sun stands at
// least this far below the observer's horizon (civil twilight or darker).
constexpr double kVisibleSunElevationDeg = -6.0;
// The years the calendar (every fourth year a leap year) and the Sun's formulas hold for.
constexpr int kFirstYear = 1901;
// 1900 and 2100 are divisible by four yet not leap years, while 2000 is one, so 1901 to 2099 is
// the span around 2000 in which the every-fourth-year rule gives real dates.
constexpr int kLastYear = 2099;

// Besides the layout, the format decides where a satellite without a rise or set is told: text
// puts a line above the table, CSV sends those that stay down to standard error, and JSON lists
// them under "steady".
enum class Format : std::uint8_t { kText, kCsv, kJson };

// The largest element file --elements reads (a whole public catalogue as OMM JSON is some
// tens of megabytes).
constexpr std::uintmax_t kMaxElementFileBytes = std::uintmax_t{1} << 30;
// The most threads --jobs asks for.
constexpr long kMaxJobs = 1024;

struct PassesOptions {
  std::string objects_path;
  std::vector<std::string> element_paths;  // --elements FILE...
  unsigned jobs = 0;                       // --jobs=N; 0: one per core
  std::string observers_path;
  std::vector<std::string> satellites;
  bool all = false;
  std::string observer_name;
  std::string start_text;
  std::string days_text;
  std::string end_text;
  std::string min_el_text;
  bool local = false;
  bool visible = false;
  Format format = Format::kText;
  observation::OrbitModel model = observation::OrbitModel::kSecular;  // --model=secular|sgp4
};

int UsageError(std::ostream& err, const std::string& message) {
  err << "orbtool passes: " << message << "\n" << PassesUsage();
  return kExitBadUsage;
}

int InputError(std::ostream& err, const std::string& message) {
  err << "orbtool passes: " << message << "\n";
  return kExitBadInput;
}

// YYYY-MM-DDTHH:MM:SS, a real calendar date in the years the search holds for, as a day on the
// search's scale (not yet moved from local time).
std::optional<double> ParseTime(const std::string& text) {
  const std::optional<platform::DateTime> t = ParseDateTime(text);
  // The year limits are checked here for --start and --end alike, and the caller gets the same
  // empty result as for a malformed text.
  if (!t || t->year < kFirstYear || t->year > kLastYear) return std::nullopt;
  orbit::TimeRecord midnight;
  // The record is made for midnight and the time of day is added afterwards in double, so just
  // whole days pass through the record. For 18:30:00 the added part is 66600 / 86400 = 0.7708 of a
  // day.
  orbit::DateToTimeRecord(orbit::CalendarTime{static_cast<std::int16_t>(t->year),
                                              static_cast<std::int16_t>(t->month),
                                              static_cast<std::int16_t>(t->day), 0, 0, 0, 0},
                          midnight);
  return orbit::PassDay(midnight) +
         (t->hour * 3600.0 + t->minute * 60.0 + t->second + t->hundredths / 100.0) /
             orbit::kSecondsPerDay;
}

bool ParseArguments(const std::vector<Argument>& args, PassesOptions& options,
                    std::string& error) {
  SingleValue values[] = {
      {"--objects", &options.objects_path}, {"--observers", &options.observers_path},
      {"--observer", &options.observer_name}, {"--start", &options.start_text},
      {"--days", &options.days_text},       {"--end", &options.end_text},
      {"--min-el", &options.min_el_text},
  };
  for (const Argument& arg : args) {
    // The files after --elements, up to the next option, are more element files.
    if (arg.kind == ArgumentKind::kPositional && !options.element_paths.empty()) {
      options.element_paths.push_back(arg.text);
      continue;
    }
    if (arg.kind != ArgumentKind::kOption) {
      error = "unknown argument \"" + arg.text + "\"";
      return false;
    }
    if (arg.name == "--local" || arg.name == "--all" || arg.name == "--visible") {
      (arg.name == "--local" ? options.local
       : arg.name == "--all" ? options.all
                             : options.visible) = true;
      continue;
    }
    if (arg.name == "--model") {
      if (!TakeModelOption(arg, options.model, error)) return false;
      continue;
    }
    if (arg.name == "--jobs") {
      if (arg.occurrence > 1) {
        error = "--jobs given twice";
        return false;
      }
      const long jobs = arg.value_missing ? 0 : ParseDigits(arg.value).value_or(0);
      if (jobs < 1 || jobs > kMaxJobs) {
        error = "\"" + arg.text + "\" is not --jobs=N with N in 1..1024";
        return false;
      }
      options.jobs = static_cast<unsigned>(jobs);
      continue;
    }
    if (arg.value_missing) {
      error = std::string(arg.name) + " needs a value";
      return false;
    }
    const std::string& value = arg.value;
    if (arg.name == "--sat") {
      options.satellites.push_back(value);
      continue;
    }
    if (arg.name == "--elements") {
      options.element_paths.push_back(value);
      continue;
    }
    if (arg.name == "--format") {
      if (value == "text") {
        options.format = Format::kText;
      } else if (value == "csv") {
        options.format = Format::kCsv;
      } else if (value == "json") {
        options.format = Format::kJson;
      } else {
        error = "unknown format \"" + value + "\" (text, csv or json)";
        return false;
      }
      continue;
    }
    if (!TakeSingleValue(arg, values, error)) return false;
  }
  if (!options.element_paths.empty()) {
    if (values[0].given) {
      error = "--objects and --elements exclude each other";
      return false;
    }
    // Element files: every set of them unless --sat names some.
    if (!RequireValues(std::span(values).subspan(1), 3, error)) return false;
    if (options.all && !options.satellites.empty()) {
      error = "--all and --sat exclude each other";
      return false;
    }
    if (options.satellites.empty()) options.all = true;
  } else {
    if (!RequireValues(values, 4, error)) return false;  // objects, observers, observer, start
    if (options.all == !options.satellites.empty()) {
      error = options.all ? "--all and --sat exclude each other" : "--sat NAME or --all is missing";
      return false;
    }
  }
  if (values[4].given == values[5].given) {
    error = values[4].given ? "--days and --end exclude each other" : "--days D or --end TIME is missing";
    return false;
  }
  return true;
}

// One found pass, ready to show.
struct PassRow {
  std::string satellite;
  std::size_t order = 0;  // of the satellite, for passes at the same time
  orbit::Pass pass;
  // False when the satellite has no base frequency above zero. The two frequencies below then
  // carry no meaning, and the outputs show an empty field (CSV), null (JSON) or a dash (text).
  bool has_frequency = false;
  double aos_frequency_mhz = 0.0;
  double los_frequency_mhz = 0.0;
  // Whether the satellite is in sunlight, and below it how high the Sun stands for the observer,
  // both at the moment of the highest point and not at rise or set.
  bool sunlit = false;
  double sun_elevation_deg = 0.0;
};

// A satellite that never crosses the minimum elevation in the searched time.
struct SteadyNote {
  std::string satellite;
  // Chooses the wording: true for a satellite above the minimum elevation during the whole search,
  // false for one below it throughout.
  bool always_up = false;
  double highest_elevation_deg = 0.0;
};

struct TimeFormat {
  // RunPasses subtracts the same shift from the typed times to get UTC, so adding it here brings
  // back the times as the user gave them.
  double shift_days = 0.0;  // added to UTC: the observer's time zone with --local
};

// A search day as YYYY-MM-DDTHH:MM:SS, rounded to the nearest second.
std::string TimeText(double pass_day, const TimeFormat& format) {
  // Rounding to whole seconds comes before the split into fields, so a carry reaches the minutes,
  // hours and date. Day 0.9999999 is 86399.99 seconds, becomes 86400 and is shown as 00:00:00 of
  // the next day, not as 23:59:60.
  const long long total = std::llround((pass_day + format.shift_days) * orbit::kSecondsPerDay);
  long long days = total / 86400;
  long long seconds = total % 86400;
  // Integer division in C++ truncates towards zero, so times before day 0 give a negative
  // remainder. For -1 second, days is 0 and seconds is -1; the correction makes that day -1 with
  // 86399 seconds, which is 23:59:59.
  if (seconds < 0) {
    seconds += 86400;
    --days;
  }
  const orbit::TimeRecord midnight = orbit::PassTimeRecord(static_cast<double>(days));
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(midnight, date);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02lld:%02lld:%02lld", date.year, date.month,
                date.day, seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

// Must round exactly as TimeText does, because DurationSeconds relies on it to agree with the
// times shown.
long long WholeSecond(double pass_day, const TimeFormat& format) {
  return std::llround((pass_day + format.shift_days) * orbit::kSecondsPerDay);
}

// The difference of the two rounded times, not the rounded difference, so that a reader who
// subtracts the columns gets the same number. With a rise at 10.4 s and a set at 20.6 s the list
// shows 10 and 21 and a duration of 11, where the exact 10.2 would give 10.
long long DurationSeconds(const orbit::Pass& pass, const TimeFormat& format) {
  return WholeSecond(pass.los_day, format) - WholeSecond(pass.aos_day, format);
}

// The items a task of the pool takes at a time where each is quick (a record made of a set, a
// row's place): enough that taking one costs nothing beside its work.
constexpr std::size_t kBlockItems = 2048;
// The same for the lines of the list (some microseconds each): few enough that the threads end
// the last blocks together.
constexpr std::size_t kLinesAtATime = 512;
// The bytes of a line of the list kept free beforehand.
constexpr std::size_t kRoomPerLine = 256;

// The tables show the angles in degrees as the tracks do.
double Deg(double rad) {
  return observation::Degrees(rad);
}

// Gives an empty text for a pass that rises and sets within the search, and "started unfinished"
// when it covers the whole of it.
std::string FlagWords(const orbit::Pass& pass) {
  std::string words;
  if (pass.started) words = "started";
  if (pass.unfinished) words += words.empty() ? "unfinished" : " unfinished";
  return words;
}

// A text longer than 63 characters is cut at the buffer's end by snprintf.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The time of each step of a run, when asked for.
class StepClock {
 public:
  explicit StepClock(PassesPhases* phases) : phases_(phases) {}
  // The step that has just ended.
  void Mark(const char* step) {
    if (phases_ == nullptr) return;
    const std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    phases_->steps.push_back({step, std::chrono::duration<double>(now - last_).count()});
    last_ = now;
  }

 private:
  PassesPhases* phases_;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The rows of a list in their order, pointing into the searches' outcomes.
using RowList = std::span<const PassRow* const>;

// The text of a list in pieces, written one after the other.
using TextPieces = std::vector<std::string>;

// The lines of the rows, each added by `line`, in their order, after `first`: made in blocks on
// the pool, as a list of a whole catalogue has some hundred thousand of them.
TextPieces LineBlocks(std::string first, const RowList& rows, WorkPool& pool,
                      const std::function<void(const PassRow&, std::string&)>& line) {
  TextPieces pieces(1 + (rows.size() + kLinesAtATime - 1) / kLinesAtATime);
  pieces[0] = std::move(first);
  pool.RunInBlocks(rows.size(), kLinesAtATime, [&](std::size_t begin, std::size_t end) {
    std::string& block = pieces[1 + begin / kLinesAtATime];
    // Room for lines longer than most at once: what is not used is never touched.
    block.reserve((end - begin) * kRoomPerLine);
    for (std::size_t i = begin; i < end; ++i) line(*rows[i], block);
  });
  return pieces;
}

std::string CsvLine(const PassRow& row, const TimeFormat& format) {
  const orbit::Pass& p = row.pass;
  std::string name = row.satellite;
  if (name.find_first_of(",\"\n") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    name = quoted + "\"";
  }
  return name + "," + TimeText(p.aos_day, format) + "," + Fixed(Deg(p.aos.azimuth_rad), 1) +
         "," + TimeText(p.tca_day, format) + "," + Fixed(Deg(p.tca.elevation_rad), 2) + "," +
         Fixed(Deg(p.tca.azimuth_rad), 1) + "," + TimeText(p.los_day, format) + "," +
         Fixed(Deg(p.los.azimuth_rad), 1) + "," + std::to_string(DurationSeconds(p, format)) +
         "," + (row.has_frequency ? Fixed(row.aos_frequency_mhz, 6) : "") + "," +
         (row.has_frequency ? Fixed(row.los_frequency_mhz, 6) : "") + "," +
         (row.sunlit ? "yes" : "no") + "," + Fixed(row.sun_elevation_deg, 1) + "," +
         FlagWords(p) + "\n";
}

TextPieces CsvText(const RowList& rows, const TimeFormat& format, WorkPool& pool) {
  return LineBlocks(
      "satellite,aos,aos_az_deg,tca,tca_el_deg,tca_az_deg,los,los_az_deg,duration_s,"
      "aos_freq_mhz,los_freq_mhz,sunlit,sun_el_deg,flags\n",
      rows, pool, [&](const PassRow& row, std::string& text) { text += CsvLine(row, format); });
}

std::string JsonText(const RowList& rows, const std::vector<SteadyNote>& notes,
                     const TimeFormat& format) {
  nlohmann::ordered_json passes = nlohmann::ordered_json::array();
  for (const PassRow* each : rows) {
    const PassRow& row = *each;
    const orbit::Pass& p = row.pass;
    nlohmann::ordered_json flags = nlohmann::ordered_json::array();
    if (p.started) flags.push_back("started");
    if (p.unfinished) flags.push_back("unfinished");
    nlohmann::ordered_json entry = {
        {"satellite", row.satellite},
        {"aos", TimeText(p.aos_day, format)},
        {"aos_az_deg", std::round(Deg(p.aos.azimuth_rad) * 10.0) / 10.0},
        {"tca", TimeText(p.tca_day, format)},
        {"tca_el_deg", std::round(Deg(p.tca.elevation_rad) * 100.0) / 100.0},
        {"tca_az_deg", std::round(Deg(p.tca.azimuth_rad) * 10.0) / 10.0},
        {"los", TimeText(p.los_day, format)},
        {"los_az_deg", std::round(Deg(p.los.azimuth_rad) * 10.0) / 10.0},
        {"duration_s", DurationSeconds(p, format)},
        {"aos_freq_mhz", nullptr},
        {"los_freq_mhz", nullptr},
        {"sunlit", row.sunlit},
        {"sun_el_deg", std::round(row.sun_elevation_deg * 10.0) / 10.0},
        {"flags", flags},
    };
    if (row.has_frequency) {
      entry["aos_freq_mhz"] = std::round(row.aos_frequency_mhz * 1e6) / 1e6;
      entry["los_freq_mhz"] = std::round(row.los_frequency_mhz * 1e6) / 1e6;
    }
    passes.push_back(entry);
  }
  nlohmann::ordered_json steady = nlohmann::ordered_json::array();
  for (const SteadyNote& note : notes) {
    steady.push_back({{"satellite", note.satellite},
                      {"never", note.always_up ? "sets" : "rises"},
                      {"highest_el_deg", std::round(note.highest_elevation_deg * 100.0) / 100.0}});
  }
  nlohmann::ordered_json all = {{"passes", passes}, {"steady", steady}};
  return all.dump(2) + "\n";
}

// Shared by the text list and the CSV case's messages. The line ends with a newline of its own, so
// callers add none.
std::string SteadyLine(const SteadyNote& note, double min_el_deg, const std::string& from,
                       const std::string& to) {
  return note.satellite + (note.always_up ? ": never sets: above " : ": never rises: below ") +
         Fixed(min_el_deg, 1) + " deg the whole time from " + from + " to " + to + " (highest " +
         Fixed(note.highest_elevation_deg, 1) + " deg)\n";
}

// The lines of the notes (all, or only those of satellites that never rise), each after lead,
// in their order: made in blocks on the pool, as a whole catalogue has thousands of them.
std::string SteadyLines(const std::vector<SteadyNote>& notes, bool only_never_rising,
                        const std::string& lead, double min_el_deg, const std::string& from,
                        const std::string& to, WorkPool& pool) {
  std::vector<std::string> blocks((notes.size() + kLinesAtATime - 1) / kLinesAtATime);
  pool.RunInBlocks(notes.size(), kLinesAtATime, [&](std::size_t begin, std::size_t end) {
    std::string& block = blocks[begin / kLinesAtATime];
    for (std::size_t i = begin; i < end; ++i) {
      if (only_never_rising && notes[i].always_up) continue;
      block += lead;
      block += SteadyLine(notes[i], min_el_deg, from, to);
    }
  });
  std::string lines;
  for (const std::string& block : blocks) lines += block;
  return lines;
}

std::string TextLine(const PassRow& row, const TimeFormat& format) {
  const orbit::Pass& p = row.pass;
  const long long duration = DurationSeconds(p, format);
  char duration_text[32];
  std::snprintf(duration_text, sizeof duration_text, "%lld:%02lld:%02lld", duration / 3600,
                duration / 60 % 60, duration % 60);
  char line[320];
  std::snprintf(line, sizeof line,
                "%-10s  %-19s %5.1f  %-19s %5.1f %5.1f  %-19s %5.1f %8s  %11s %11s %6.1f %3s  %s\n",
                row.satellite.c_str(), TimeText(p.aos_day, format).c_str(),
                Deg(p.aos.azimuth_rad), TimeText(p.tca_day, format).c_str(),
                Deg(p.tca.elevation_rad), Deg(p.tca.azimuth_rad),
                TimeText(p.los_day, format).c_str(), Deg(p.los.azimuth_rad), duration_text,
                row.has_frequency ? Fixed(row.aos_frequency_mhz, 6).c_str() : "-",
                row.has_frequency ? Fixed(row.los_frequency_mhz, 6).c_str() : "-",
                row.sun_elevation_deg, row.sunlit ? "yes" : "no", FlagWords(p).c_str());
  return line;
}

TextPieces TextList(const RowList& rows, const std::vector<SteadyNote>& notes,
                    const TimeFormat& format, const std::string& observer, double start_day,
                    double end_day, double min_el_deg, bool local, bool visible, WorkPool& pool) {
  const std::string from = TimeText(start_day, format), to = TimeText(end_day, format);
  std::string out = std::string(visible ? "Visible passes" : "Passes") + " over " + observer +
                    " from " + from + " to " + to + (local ? " local time" : " UTC") +
                    ", minimum elevation " + Fixed(min_el_deg, 1) + " deg\n";
  out += SteadyLines(notes, false, "", min_el_deg, from, to, pool);
  if (rows.empty()) return {out + "No passes.\n"};
  char line[320];
  std::snprintf(line, sizeof line,
                "%-10s  %-19s %5s  %-19s %5s %5s  %-19s %5s %8s  %11s %11s %6s %3s  %s\n",
                "SATELLITE", "AOS", "AZ", "TCA", "EL", "AZ", "LOS", "AZ", "DURATION", "AOS MHZ",
                "LOS MHZ", "SUN", "LIT", "FLAGS");
  out += line;
  return LineBlocks(std::move(out), rows, pool,
                    [&](const PassRow& row, std::string& text) { text += TextLine(row, format); });
}

// Converts the stored CP437 bytes to UTF-8 and removes trailing blanks, so that padding does not
// show inside quotes or ahead of a colon. A name of blanks alone becomes empty.
std::string TrimmedName(const std::string& stored) {
  std::string name = platform::Cp437ToUtf8(stored);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// One satellite to search: from the catalogue (its model chosen from the side file), or an
// element set of a file given with --elements (its model from the set itself).
struct Candidate {
  orbit::WorkingSatellite satellite;
  std::string name;
  const TleSet* set = nullptr;        // with --elements
  const std::string* file = nullptr;  // the file of the set, for messages
};

// What the search of one satellite gives: the messages it says on standard error before its
// passes, a failure that leaves it out, and its rows and note.
struct SatelliteOutcome {
  std::string messages;
  std::optional<std::string> failure;
  std::vector<PassRow> rows;
  std::optional<SteadyNote> note;
};

// What every satellite's search shares; read only while the threads run.
struct SearchContext {
  const PassesOptions& options;
  const orbit::PassRequest& request;
  const orbit::WorkingObserver& observer;
  const orbit::StationRecord& station;
  const TimeFormat& format;
  const std::vector<orbit::sgp4::ElementSet>& side_sets;  // of the catalogue's side file
  double start_day = 0.0, end_day = 0.0;
  double latitude_rad = 0.0, east_longitude_rad = 0.0;
};

// The model of a satellite: SGP4 when it is asked for and the satellite's own set starts,
// else the secular model (with a warning added to messages).
observation::SatelliteModel ModelOf(const SearchContext& context, const Candidate& candidate,
                                    std::string& messages) {
  const PassesOptions& options = context.options;
  if (options.model != observation::OrbitModel::kSgp4) return {};
  if (candidate.set == nullptr) {
    observation::SatelliteModel model =
        observation::ChooseModel(options.model, context.side_sets, candidate.satellite);
    if (!model.sgp4) {
      messages += "orbtool passes: warning: " + core::ElementSideFileName(options.objects_path) +
                  " holds no element set of \"" + candidate.name +
                  "\" with its epoch; the secular model is used\n";
    }
    return model;
  }
  observation::SatelliteModel model;
  const TleSet& set = *candidate.set;
  std::string reason = "it has no element lines";
  if (!set.line1.empty() &&
      orbit::sgp4::ParseElementLines(set.line1, set.line2, model.prepared.set)) {
    const orbit::sgp4::Sgp4Status status =
        orbit::sgp4::InitOrbit(model.prepared.set, model.prepared.orbit);
    if (status == orbit::sgp4::Sgp4Status::kOk) {
      model.sgp4 = true;
      return model;
    }
    reason = std::string("SGP4 cannot start: ") + orbit::sgp4::Sgp4StatusText(status);
  } else if (!set.line1.empty()) {
    reason = "its element lines do not read";
  }
  messages += "orbtool passes: warning: " + *candidate.file + ":" +
              std::to_string(set.line_number) + ": \"" + candidate.name + "\": " + reason +
              "; the secular model is used\n";
  return {};
}

SatelliteOutcome SearchSatellite(const SearchContext& context, const Candidate& candidate,
                                 std::size_t index) {
  SatelliteOutcome outcome;
  const PassesOptions& options = context.options;
  const orbit::WorkingSatellite& satellite = candidate.satellite;
  const std::string& name = candidate.name;
  const orbit::OrbitStatus check = orbit::CheckOrbitElements(satellite);
  if (check != orbit::OrbitStatus::kOk) {
    outcome.failure = "cannot compute satellite \"" + name + "\": " + orbit::OrbitStatusText(check);
    return outcome;
  }
  const double epoch = orbit::PassDay(orbit::TimeRecord{satellite.epoch_year, satellite.epoch_day});
  const double age =
      std::max(std::fabs(context.start_day - epoch), std::fabs(context.end_day - epoch));
  if (age > kElementAgeWarningDays) {
    outcome.messages += "orbtool passes: warning: the elements of \"" + name + "\" are " +
                        Fixed(age, 0) + " days from the searched times; beyond " +
                        Fixed(kElementAgeWarningDays, 0) + " days the predictions lose accuracy\n";
  }
  orbit::PassRequest request = context.request;
  request.bounds = orbit::PassBoundsFor(satellite.mean_motion_rev_per_day.ToDouble(),
                                        satellite.eccentricity.ToDouble());
  const observation::SatelliteModel model = ModelOf(context, candidate, outcome.messages);
  const orbit::PassSearch found = orbit::FindPasses(
      request, model.sgp4 ? orbit::sgp4::Sgp4LookAngles(model.prepared, satellite, context.observer)
                          : orbit::SecularLookAngles(satellite, context.observer));
  if (found.status != orbit::PassSearchStatus::kOk) {
    outcome.failure = "cannot compute satellite \"" + name + "\" at " +
                      TimeText(found.failed_day, context.format);
    return outcome;
  }
  if (found.passes.empty() ||
      (found.passes.size() == 1 && found.passes[0].started && found.passes[0].unfinished)) {
    outcome.note = SteadyNote{name, !found.passes.empty(),
                              Deg(found.passes.empty() ? found.highest_elevation_rad
                                                       : found.passes[0].tca.elevation_rad)};
    if (found.passes.empty() || options.format == Format::kText) return outcome;
  }
  const double base_mhz = satellite.base_frequency_mhz.ToDouble();
  outcome.rows.reserve(found.passes.size());
  for (const orbit::Pass& pass : found.passes) {
    PassRow row;
    row.satellite = name;
    row.order = index;
    row.pass = pass;
    row.has_frequency = base_mhz > 0.0;
    row.aos_frequency_mhz = orbit::DopplerFrequency(base_mhz, pass.aos.range_rate_km_s);
    row.los_frequency_mhz = orbit::DopplerFrequency(base_mhz, pass.los.range_rate_km_s);
    const double jd = orbit::PassDayToJulianDate(pass.tca_day);
    const orbit::EarthFixedPosition at =
        orbit::PositionFromLookAngles(context.observer, context.station, pass.tca);
    row.sunlit = orbit::IsSunlit(at.x_km, at.y_km, at.z_km, orbit::SunEarthFixedDirection(jd));
    row.sun_elevation_deg =
        Deg(orbit::SunElevation(jd, context.latitude_rad, context.east_longitude_rad));
    if (options.visible && !(row.sunlit && row.sun_elevation_deg <= kVisibleSunElevationDeg)) {
      continue;
    }
    outcome.rows.push_back(row);
  }
  return outcome;
}

// The rows of a list in their order, and where they are kept.
struct RowOrder {
  std::unique_ptr<const PassRow*[]> rows;
  std::size_t count = 0;
  RowList List() const { return {rows.get(), count}; }
};

// The rows of the outcomes sorted by their rise, those rising at the same time in the order of
// the satellites and of their passes; first_row[i] is the place of outcome i's first row in
// that order of all rows (first_row.back() their number). Sorted on the pool by (rise, place),
// an order without ties, so the outcome is that of a stable sort. The lists are made by the
// pool's threads, their memory first touched there.
RowOrder SortedByRise(const std::vector<SatelliteOutcome>& outcomes,
                      const std::vector<std::size_t>& first_row, WorkPool& pool) {
  struct Key {
    double aos_day;
    std::size_t place;
    const PassRow* row;
  };
  const std::size_t count = first_row.back();
  auto keys = std::make_unique_for_overwrite<Key[]>(count);
  constexpr std::size_t kOutcomesAtATime = 256;
  pool.RunInBlocks(outcomes.size(), kOutcomesAtATime, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::size_t first = first_row[i];
      for (std::size_t k = 0; k < first_row[i + 1] - first; ++k) {
        const PassRow& row = outcomes[i].rows[k];
        keys[first + k] = {row.pass.aos_day, first + k, &row};
      }
    }
  });
  SortOnPool(keys, count, pool, [](const Key& a, const Key& b) {
    return a.aos_day < b.aos_day || (!(b.aos_day < a.aos_day) && a.place < b.place);
  });
  RowOrder order{std::make_unique_for_overwrite<const PassRow*[]>(count), count};
  pool.RunInBlocks(count, kBlockItems, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) order.rows[i] = keys[i].row;
  });
  return order;
}

// The whole text of an element file, or why not.
bool ReadElementFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  text.clear();
  // Room for a file of known size at once (a pipe has none).
  const std::streamoff size = in.tellg();
  if (size > 0 && static_cast<std::uintmax_t>(size) <= kMaxElementFileBytes) {
    text.reserve(static_cast<std::size_t>(size));
  }
  in.seekg(0);
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxElementFileBytes) {
      error = path + ": larger than 1 GB, not an element file";
      return false;
    }
  }
  if (in.bad()) {
    error = path + ": read error";
    return false;
  }
  return true;
}

// Every element set of the files, in their order, with the file of each (an index of paths);
// false (the faults said on err) when a file cannot be read or holds anything but good element
// sets. Two-line sets are read in blocks on `run`.
bool ReadElementFiles(const std::vector<std::string>& paths, const RunTasksFunction& run,
                      std::vector<TleSet>& sets, std::vector<std::size_t>& files, std::ostream& err,
                      StepClock& clock) {
  bool good = true;
  for (std::size_t f = 0; f < paths.size(); ++f) {
    const std::string& path = paths[f];
    std::string text, error;
    if (!ReadElementFile(path, text, error)) {
      err << "orbtool passes: " << error << "\n";
      good = false;
      continue;
    }
    clock.Mark("read");
    std::vector<TleSet> file_sets;
    if (!ParseElementSource(ElementSource{path, std::move(text)}, file_sets, err, false, run)) {
      good = false;
    }
    clock.Mark("parse");
    if (sets.empty()) {
      sets = std::move(file_sets);
    } else {
      std::move(file_sets.begin(), file_sets.end(), std::back_inserter(sets));
    }
    files.resize(sets.size(), f);
  }
  return good;
}

}  // namespace

std::string PassesUsage() {
  return "usage: orbtool passes --objects PATH --observers PATH (--sat NAME|NUMBER)... |\n"
         "                      --all --observer NAME --start YYYY-MM-DDTHH:MM:SS\n"
         "                      (--days D | --end YYYY-MM-DDTHH:MM:SS) [--min-el DEG]\n"
         "                      [--local] [--visible] [--format=text|csv|json]\n"
         "                      [--model=secular|sgp4] [--jobs=N]\n"
         "       orbtool passes --elements FILE... --observers PATH [--sat NAME]...\n"
         "                      (and the other options as above)\n"
         "  Every pass of the satellites (--sat, as often as needed, or --all of the\n"
         "  catalogue) over the observer, sorted by its rise: rise (AOS), highest point\n"
         "  (TCA) and set (LOS) with azimuths, the duration and the Doppler-shifted\n"
         "  frequency at rise and set. A pass under way at the start is marked started,\n"
         "  one not over at the end unfinished; satellites that stay up or stay down the\n"
         "  whole time are said so. At most 366 days.\n"
         "  --min-el: the minimum elevation in degrees (default: the observer's own).\n"
         "  --local: the times given and shown are the observer's local time, else UTC.\n"
         "  --visible: only passes with the satellite in sunlight at its highest point\n"
         "  while the Sun is 6 degrees or more below the horizon.\n"
         "  --model=sgp4: SGP4/SDP4 for the satellites whose element set of the same\n"
         "  epoch is in the side file of the satellite file (OBJECTS.TLE); else the\n"
         "  secular model, with a warning for each. Without --model: $ORB21_MODEL\n"
         "  (secular or sgp4), else secular.\n"
         "  --elements: the satellites are every element set of the files (two- and\n"
         "  three-line sets, OMM JSON, CSV or XML; any number of them) instead of a\n"
         "  satellite file, or those --sat names; --model=sgp4 takes each set itself.\n"
         "  --jobs=N: search on N threads (default: one per core); the list is the same.\n"
         "  A search longer than a second shows its progress on standard error when\n"
         "  that is a terminal.\n";
}

int PassesCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err) {
  return PassesCommand(args, out, err, nullptr);
}

int PassesCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err,
                  PassesPhases* phases) {
  StepClock clock(phases);
  PassesOptions options;
  std::string error;
  if (!TakeModelEnvironment(options.model, error)) return UsageError(err, error);
  if (!ParseArguments(args, options, error)) return UsageError(err, error);
  const std::optional<double> start = ParseTime(options.start_text);
  if (!start) {
    return UsageError(err, "--start \"" + options.start_text +
                      "\" is not a date and time YYYY-MM-DDTHH:MM:SS of the years 1901 to 2099");
  }
  double end = 0.0;
  if (!options.end_text.empty()) {
    const std::optional<double> given_end = ParseTime(options.end_text);
    if (!given_end) {
      return UsageError(err, "--end \"" + options.end_text +
                        "\" is not a date and time YYYY-MM-DDTHH:MM:SS of the years 1901 to 2099");
    }
    end = *given_end;
  } else {
    const std::optional<double> days = ParseDecimal(options.days_text);
    if (!days || !(*days > 0.0)) {
      return UsageError(err, "--days \"" + options.days_text + "\" is not a number of days above 0");
    }
    end = *start + *days;
  }
  if (!(end > *start)) return UsageError(err, "--end must be later than --start");
  if (end - *start > kMaxPassDays) return UsageError(err, "at most 366 days can be searched");
  std::optional<double> min_el_deg;
  if (!options.min_el_text.empty()) {
    min_el_deg = ParseDecimal(options.min_el_text);
    if (!min_el_deg || *min_el_deg < -89.0 || *min_el_deg > 89.0) {
      return UsageError(err, "--min-el \"" + options.min_el_text +
                        "\" is not a number of degrees in -89..89");
    }
  }

  // One pool for every step that runs on all cores.
  WorkPool pool(options.jobs > 0 ? options.jobs : DefaultJobs());
  // The satellites: from the catalogue, or every element set of the files given.
  core::ObjectTable objects;
  std::vector<TleSet> sets;
  std::vector<std::size_t> set_files;
  if (options.element_paths.empty()) {
    if (!core::LoadObjectTable(options.objects_path, objects, error)) return InputError(err, error);
  } else {
    const RunTasksFunction on_pool = [&pool](std::size_t count,
                                             const std::function<void(std::size_t)>& task) {
      pool.Run(count, task);
    };
    if (!ReadElementFiles(options.element_paths, on_pool, sets, set_files, err, clock)) {
      err << "orbtool passes: nothing searched\n";
      return kExitBadInput;
    }
    // The records are looked up by --sat; else each search makes its own.
    if (!options.all) {
      objects.resize(sets.size());
      pool.RunInBlocks(sets.size(), kBlockItems, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) objects[i] = ToObjectRecord(sets[i]);
      });
    }
  }
  core::ObserverTable observers;
  if (!core::LoadObserverTable(options.observers_path, observers, error)) return InputError(err, error);
  const core::ObserverRecord* place = FindObserver(observers, options.observer_name);
  if (place == nullptr) {
    return InputError(err, "no observer named \"" + options.observer_name + "\" in " +
                      options.observers_path);
  }
  const std::string source =
      options.element_paths.empty() ? options.objects_path : "the element files";
  std::vector<std::size_t> chosen;
  if (options.all) {
    const std::size_t count = options.element_paths.empty() ? objects.size() : sets.size();
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(i);
    if (chosen.empty()) return InputError(err, source + ": no satellites");
  } else {
    for (const std::string& given : options.satellites) {
      const SatelliteLookup lookup = FindSatellite(objects, given);
      if (lookup.record == nullptr) return InputError(err, source + ": " + lookup.error);
      const auto index = static_cast<std::size_t>(lookup.record - objects.data());
      if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    }
  }
  clock.Mark("records");

  const orbit::WorkingObserver observer = track::WorkingCopy(*place);
  const double zone_days = observer.time_zone_days.ToDouble();
  const TimeFormat format{options.local ? zone_days : 0.0};
  const double start_day = *start - format.shift_days;
  const double end_day = end - format.shift_days;
  orbit::StationRecord station;
  orbit::ComputeStation(observer, station);
  orbit::PassRequest request;
  request.start_day = start_day;
  request.end_day = end_day;
  request.minimum_elevation_rad =
      min_el_deg ? *min_el_deg * orbit::RadiansPerDegree
                 : static_cast<double>(observer.minimum_elevation_rad);
  request.observer_radius_km = orbit::ObserverRadiusKm(station);
  const double shown_min_el_deg = min_el_deg ? *min_el_deg : Deg(request.minimum_elevation_rad);

  track::TrackShared model_choice;
  model_choice.Model = options.model;
  if (options.element_paths.empty()) track::LoadElementSets(options.objects_path, model_choice);

  // The i-th satellite to search, made by the search that takes it.
  const auto candidate = [&](std::size_t i) {
    Candidate c;
    if (options.element_paths.empty()) {
      c.satellite = track::WorkingCopy(objects[chosen[i]]);
      c.name = TrimmedName(objects[chosen[i]].name);
    } else {
      c.satellite = track::WorkingCopy(ToObjectRecord(sets[chosen[i]]));
      c.set = &sets[chosen[i]];
      c.file = &options.element_paths[set_files[chosen[i]]];
      c.name = c.set->name.empty() ? CatalogueNumberText(c.set->catalogue_number) : c.set->name;
    }
    return c;
  };

  // The searches run on the pool; each fills its own slot, and the slots are gathered in the
  // satellites' order, so the list is the same whatever the number of threads.
  const SearchContext context{options, request, observer, station, format, model_choice.ElementSets,
                              start_day, end_day, observer.latitude_rad.ToDouble(),
                              -static_cast<double>(observer.longitude_rad)};
  std::vector<SatelliteOutcome> outcomes(chosen.size());
  const bool show_progress =
      err.rdbuf() == std::cerr.rdbuf() && platform::StandardErrorIsTerminal();
  ProgressBar progress(err, show_progress, chosen.size(), "satellites");
  try {
    pool.Run(
        chosen.size(),
        [&](std::size_t i) { outcomes[i] = SearchSatellite(context, candidate(i), i); },
        [&](std::size_t done) { progress.Update(done); });
  } catch (...) {
    progress.Finish();  // the terminal's line left clean whatever stopped the search
    throw;
  }
  progress.Finish();

  clock.Mark("search");
  std::vector<SteadyNote> notes;
  std::vector<std::size_t> first_row(outcomes.size() + 1);
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    const SatelliteOutcome& outcome = outcomes[i];
    first_row[i + 1] = first_row[i];
    err << outcome.messages;
    if (outcome.failure) {
      if (!options.all) return InputError(err, *outcome.failure);
      err << "orbtool passes: " << *outcome.failure << "; left out\n";
      continue;
    }
    if (outcome.note) notes.push_back(*outcome.note);
    first_row[i + 1] += outcome.rows.size();
  }
  const RowOrder order = SortedByRise(outcomes, first_row, pool);
  const RowList rows = order.List();
  clock.Mark("sort");

  std::vector<std::string> text;
  if (options.format == Format::kCsv) {
    text = CsvText(rows, format, pool);
    const std::string from = TimeText(start_day, format), to = TimeText(end_day, format);
    err << SteadyLines(notes, true, "orbtool passes: ", shown_min_el_deg, from, to, pool);
  } else if (options.format == Format::kJson) {
    text.push_back(JsonText(rows, notes, format));
  } else {
    text = TextList(rows, notes, format, TrimmedName(place->description), start_day, end_day,
                    shown_min_el_deg, options.local, options.visible, pool);
  }
  clock.Mark("list");
  for (const std::string& piece : text) {
    if (!out.write(piece.data(), static_cast<std::streamsize>(piece.size()))) break;
  }
  if (!out || !out.flush()) {
    return InputError(err, "cannot write the output: " + WriteFailureReason(out));
  }
  clock.Mark("write");
  // The searches' outcomes, the sets and the list hold some hundred thousand blocks of memory:
  // freed on the pool.
  pool.Run(text.size(), [&](std::size_t i) { std::string().swap(text[i]); });
  pool.RunInBlocks(outcomes.size(), kBlockItems / 8, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) outcomes[i] = SatelliteOutcome{};
  });
  pool.RunInBlocks(sets.size(), kBlockItems, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) sets[i] = TleSet{};
  });
  clock.Mark("free");
  return kExitOk;
}

}  // namespace orb::tools
