// orbtool passes: the passes of one or all satellites over one observer between two times,
// found with the program's own orbit model, as text, CSV or JSON.

#include "passes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iostream>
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
constexpr int kLastYear = 2099;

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
  if (!t || t->year < kFirstYear || t->year > kLastYear) return std::nullopt;
  orbit::TimeRecord midnight;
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
  bool has_frequency = false;
  double aos_frequency_mhz = 0.0;
  double los_frequency_mhz = 0.0;
  bool sunlit = false;
  double sun_elevation_deg = 0.0;
};

// A satellite that never crosses the minimum elevation in the searched time.
struct SteadyNote {
  std::string satellite;
  bool always_up = false;
  double highest_elevation_deg = 0.0;
};

struct TimeFormat {
  double shift_days = 0.0;  // added to UTC: the observer's time zone with --local
};

// A search day as YYYY-MM-DDTHH:MM:SS, rounded to the nearest second.
std::string TimeText(double pass_day, const TimeFormat& format) {
  const long long total = std::llround((pass_day + format.shift_days) * orbit::kSecondsPerDay);
  long long days = total / 86400;
  long long seconds = total % 86400;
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

long long WholeSecond(double pass_day, const TimeFormat& format) {
  return std::llround((pass_day + format.shift_days) * orbit::kSecondsPerDay);
}

long long DurationSeconds(const orbit::Pass& pass, const TimeFormat& format) {
  return WholeSecond(pass.los_day, format) - WholeSecond(pass.aos_day, format);
}

// The tables show the angles in degrees as the tracks do.
double Deg(double rad) {
  return observation::Degrees(rad);
}

std::string FlagWords(const orbit::Pass& pass) {
  std::string words;
  if (pass.started) words = "started";
  if (pass.unfinished) words += words.empty() ? "unfinished" : " unfinished";
  return words;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The rows of a list in their order, pointing into the searches' outcomes.
using RowList = std::vector<const PassRow*>;

// The lines of the rows, each made by `line`, joined in their order; made in blocks on the
// pool, as a list of a whole catalogue has some hundred thousand of them.
std::string JoinLines(const RowList& rows, unsigned jobs,
                      const std::function<std::string(const PassRow&)>& line) {
  constexpr std::size_t kBlock = 2048;
  std::vector<std::string> blocks((rows.size() + kBlock - 1) / kBlock);
  RunTasks(
      blocks.size(), jobs,
      [&](std::size_t b) {
        const std::size_t end = std::min(rows.size(), (b + 1) * kBlock);
        for (std::size_t i = b * kBlock; i < end; ++i) blocks[b] += line(*rows[i]);
      },
      [](std::size_t) {});
  std::size_t size = 0;
  for (const std::string& block : blocks) size += block.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string& block : blocks) joined += block;
  return joined;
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

std::string CsvText(const RowList& rows, const TimeFormat& format, unsigned jobs) {
  return "satellite,aos,aos_az_deg,tca,tca_el_deg,tca_az_deg,los,los_az_deg,duration_s,"
         "aos_freq_mhz,los_freq_mhz,sunlit,sun_el_deg,flags\n" +
         JoinLines(rows, jobs, [&](const PassRow& row) { return CsvLine(row, format); });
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

std::string SteadyLine(const SteadyNote& note, double min_el_deg, const std::string& from,
                       const std::string& to) {
  return note.satellite + (note.always_up ? ": never sets: above " : ": never rises: below ") +
         Fixed(min_el_deg, 1) + " deg the whole time from " + from + " to " + to + " (highest " +
         Fixed(note.highest_elevation_deg, 1) + " deg)\n";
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

std::string TextList(const RowList& rows, const std::vector<SteadyNote>& notes,
                     const TimeFormat& format, const std::string& observer, double start_day,
                     double end_day, double min_el_deg, bool local, bool visible,
                     unsigned jobs) {
  const std::string from = TimeText(start_day, format), to = TimeText(end_day, format);
  std::string out = std::string(visible ? "Visible passes" : "Passes") + " over " + observer +
                    " from " + from + " to " + to + (local ? " local time" : " UTC") +
                    ", minimum elevation " + Fixed(min_el_deg, 1) + " deg\n";
  for (const SteadyNote& note : notes) out += SteadyLine(note, min_el_deg, from, to);
  if (rows.empty()) return out + "No passes.\n";
  char line[320];
  std::snprintf(line, sizeof line,
                "%-10s  %-19s %5s  %-19s %5s %5s  %-19s %5s %8s  %11s %11s %6s %3s  %s\n",
                "SATELLITE", "AOS", "AZ", "TCA", "EL", "AZ", "LOS", "AZ", "DURATION", "AOS MHZ",
                "LOS MHZ", "SUN", "LIT", "FLAGS");
  out += line;
  return out + JoinLines(rows, jobs, [&](const PassRow& row) { return TextLine(row, format); });
}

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
  const TleSet* set = nullptr;  // with --elements
  std::string where;            // FILE:LINE of the set, for messages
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
  messages += "orbtool passes: warning: " + candidate.where + ": \"" + candidate.name +
              "\": " + reason + "; the secular model is used\n";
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

// The whole text of an element file, or why not.
bool ReadElementFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  text.clear();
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

// Every element set of the files, in their order; false (the faults said on err) when a file
// cannot be read or holds anything but good element sets.
bool ReadElementFiles(const std::vector<std::string>& paths, std::vector<TleSet>& sets,
                      std::vector<std::string>& where, std::ostream& err) {
  bool good = true;
  for (const std::string& path : paths) {
    std::string text, error;
    if (!ReadElementFile(path, text, error)) {
      err << "orbtool passes: " << error << "\n";
      good = false;
      continue;
    }
    std::vector<TleSet> file_sets;
    if (!ParseElementSource(ElementSource{path, text}, file_sets, err, false)) good = false;
    for (TleSet& set : file_sets) {
      where.push_back(path + ":" + std::to_string(set.line_number));
      sets.push_back(std::move(set));
    }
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

  // The satellites: from the catalogue, or every element set of the files given.
  core::ObjectTable objects;
  std::vector<TleSet> sets;
  std::vector<std::string> set_places;
  if (options.element_paths.empty()) {
    if (!core::LoadObjectTable(options.objects_path, objects, error)) return InputError(err, error);
  } else {
    if (!ReadElementFiles(options.element_paths, sets, set_places, err)) {
      err << "orbtool passes: nothing searched\n";
      return kExitBadInput;
    }
    objects.reserve(sets.size());
    for (const TleSet& set : sets) objects.push_back(ToObjectRecord(set));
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
    for (std::size_t i = 0; i < objects.size(); ++i) chosen.push_back(i);
    if (chosen.empty()) return InputError(err, source + ": no satellites");
  } else {
    for (const std::string& given : options.satellites) {
      const SatelliteLookup lookup = FindSatellite(objects, given);
      if (lookup.record == nullptr) return InputError(err, source + ": " + lookup.error);
      const auto index = static_cast<std::size_t>(lookup.record - objects.data());
      if (std::find(chosen.begin(), chosen.end(), index) == chosen.end()) chosen.push_back(index);
    }
  }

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

  std::vector<Candidate> candidates(chosen.size());
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    Candidate& c = candidates[i];
    c.satellite = track::WorkingCopy(objects[chosen[i]]);
    if (options.element_paths.empty()) {
      c.name = TrimmedName(objects[chosen[i]].name);
    } else {
      c.set = &sets[chosen[i]];
      c.where = set_places[chosen[i]];
      c.name = c.set->name.empty() ? CatalogueNumberText(c.set->catalogue_number) : c.set->name;
    }
  }

  // The searches run on the pool; each fills its own slot, and the slots are gathered in the
  // satellites' order, so the list is the same whatever the number of threads.
  const SearchContext context{options, request, observer, station, format, model_choice.ElementSets,
                              start_day, end_day, observer.latitude_rad.ToDouble(),
                              -static_cast<double>(observer.longitude_rad)};
  const unsigned jobs = options.jobs > 0 ? options.jobs : DefaultJobs();
  std::vector<SatelliteOutcome> outcomes(candidates.size());
  const bool show_progress =
      err.rdbuf() == std::cerr.rdbuf() && platform::StandardErrorIsTerminal();
  ProgressBar progress(err, show_progress, candidates.size(), "satellites");
  try {
    RunTasks(
        candidates.size(), jobs,
        [&](std::size_t i) { outcomes[i] = SearchSatellite(context, candidates[i], i); },
        [&](std::size_t done) { progress.Update(done); });
  } catch (...) {
    progress.Finish();  // the terminal's line left clean whatever stopped the search
    throw;
  }
  progress.Finish();

  RowList rows;
  std::vector<SteadyNote> notes;
  for (const SatelliteOutcome& outcome : outcomes) {
    err << outcome.messages;
    if (outcome.failure) {
      if (!options.all) return InputError(err, *outcome.failure);
      err << "orbtool passes: " << *outcome.failure << "; left out\n";
      continue;
    }
    if (outcome.note) notes.push_back(*outcome.note);
    for (const PassRow& row : outcome.rows) rows.push_back(&row);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const PassRow* a, const PassRow* b) {
    return a->pass.aos_day < b->pass.aos_day;
  });

  std::string text;
  if (options.format == Format::kCsv) {
    text = CsvText(rows, format, jobs);
    const std::string from = TimeText(start_day, format), to = TimeText(end_day, format);
    for (const SteadyNote& note : notes) {
      if (!note.always_up) {
        err << "orbtool passes: " << SteadyLine(note, shown_min_el_deg, from, to);
      }
    }
  } else if (options.format == Format::kJson) {
    text = JsonText(rows, notes, format);
  } else {
    text = TextList(rows, notes, format, TrimmedName(place->description), start_day, end_day,
                    shown_min_el_deg, options.local, options.visible, jobs);
  }
  if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
    return InputError(err, "cannot write the output: " + WriteFailureReason(out));
  }
  return kExitOk;
}

}  // namespace orb::tools
