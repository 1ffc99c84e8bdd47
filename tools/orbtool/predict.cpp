// orbtool predict: one line per time step for one satellite seen from one observer, computed
// with exactly the calls a track makes.

#include "predict.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "core/record_codec.h"
#include "core/records.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/real6.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"
#include "platform/platform.h"
#include "track/print.h"
#include "track/track.h"
#include "ui/clock_time.h"
#include "ui/ui.h"

namespace orb::tools {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitBadUsage = 2;

// Steps beyond a year would leave the day number out of range after the one correction a
// normalisation makes.
constexpr double kMaxStepSeconds = 365.0 * 86400.0;

struct PredictOptions {
  std::string objects_path;
  std::string observers_path;
  std::string satellite_name;
  std::string observer_name;
  std::string start_text;
  std::string step_text;
  std::string count_text;
  bool local = false;
  bool print = false;         // --format=print: the printed table of the tracks
  bool control_codes = true;  // --codes=escp (the settings' printer codes) or none
  bool all_points = false;    // --all: every point, as "print all points" YES
};

// The clock's own form, so the start goes into a time record as a track's clock reading does.
using StartTime = platform::DateTime;

int UsageError(const std::string& message) {
  std::fprintf(stderr, "orbtool predict: %s\n%s", message.c_str(), PredictUsage().c_str());
  return kExitBadUsage;
}

int InputError(const std::string& message) {
  std::fprintf(stderr, "orbtool predict: %s\n", message.c_str());
  return kExitBadInput;
}

// Digits of text[pos, pos + count) as a number, or nothing when they are not all digits.
std::optional<int> Digits(const std::string& text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// YYYY-MM-DDTHH:MM:SS with an optional .h or .hh (hundredths), a real calendar date (every
// year divisible by 4 a leap year, as the program counts).
std::optional<StartTime> ParseStart(const std::string& text) {
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
             hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
  StartTime t{*year, *month, *day, *hour, *minute, *second, 0};
  if (text.size() > 19) {
    const std::size_t fraction_digits = text.size() - 20;
    if (text[19] != '.' || fraction_digits < 1 || fraction_digits > 2) return std::nullopt;
    const auto fraction = Digits(text, 20, fraction_digits);
    if (!fraction) return std::nullopt;
    t.hundredths = fraction_digits == 1 ? *fraction * 10 : *fraction;
  }
  static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12) return std::nullopt;
  const int month_days = kDaysInMonth[t.month - 1] + (t.month == 2 && orbit::IsLeapYear(t.year) ? 1 : 0);
  if (t.day < 1 || t.day > month_days || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return std::nullopt;
  }
  return t;
}

std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long long> ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Parses "--name VALUE" and "--name=VALUE"; false on a malformed command line.
bool ParseArguments(const std::vector<std::string>& args, PredictOptions& options,
                    std::string& error) {
  struct ValueFlag {
    const char* name;
    std::string* target;
  } const value_flags[] = {
      {"--objects", &options.objects_path},   {"--observers", &options.observers_path},
      {"--sat", &options.satellite_name},     {"--observer", &options.observer_name},
      {"--start", &options.start_text},       {"--step", &options.step_text},
      {"--count", &options.count_text},
  };
  std::vector<bool> seen(std::size(value_flags), false);
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--local") {
      options.local = true;
      continue;
    }
    if (arg == "--all") {
      options.all_points = true;
      continue;
    }
    if (arg == "--format" || arg.rfind("--format=", 0) == 0 || arg == "--codes" ||
        arg.rfind("--codes=", 0) == 0) {
      const bool is_format = arg.rfind("--format", 0) == 0;
      std::string value;
      if (arg == "--format" || arg == "--codes") {
        if (i + 1 >= args.size()) {
          error = arg + " needs a value";
          return false;
        }
        value = args[++i];
      } else {
        value = arg.substr(arg.find('=') + 1);
      }
      if (is_format && (value == "csv" || value == "print")) {
        options.print = value == "print";
      } else if (!is_format && (value == "none" || value == "escp")) {
        options.control_codes = value == "escp";
      } else {
        error = is_format ? "unknown format \"" + value + "\" (csv or print)"
                          : "unknown codes \"" + value + "\" (none or escp)";
        return false;
      }
      continue;
    }
    bool matched = false;
    for (std::size_t f = 0; f < std::size(value_flags); ++f) {
      const std::string name = value_flags[f].name;
      std::string value;
      if (arg == name) {
        if (i + 1 >= args.size()) {
          error = name + " needs a value";
          return false;
        }
        value = args[++i];
      } else if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
                 arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
      } else {
        continue;
      }
      if (seen[f]) {
        error = name + " given twice";
        return false;
      }
      seen[f] = true;
      *value_flags[f].target = value;
      matched = true;
      break;
    }
    if (!matched) {
      error = "unknown argument \"" + arg + "\"";
      return false;
    }
  }
  for (std::size_t f = 0; f < std::size(value_flags); ++f) {
    if (!seen[f]) {
      error = std::string(value_flags[f].name) + " is missing";
      return false;
    }
  }
  return true;
}

void PrintRow(const orbit::GroundPoint& point, const orbit::SatelliteState& state,
              double base_frequency_mhz) {
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(point.time, date);
  const double deg = orbit::DegreesPerRadian;
  std::printf("%d,%.12g,%04d-%02d-%02d,%02d:%02d:%02d,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g\n",
              point.time.year, static_cast<double>(point.time.day), date.year, date.month, date.day,
              date.hour, date.minute, date.second, point.longitude_rad * deg, point.latitude_rad * deg,
              static_cast<double>(point.altitude_km), static_cast<double>(point.revolution),
              state.azimuth_rad * deg, state.elevation_rad * deg, static_cast<double>(state.range_km),
              static_cast<double>(state.range_rate_km_s),
              orbit::DopplerFrequency(base_frequency_mhz, state.range_rate_km_s));
}

}  // namespace

std::string PredictUsage() {
  return "usage: orbtool predict --objects PATH --observers PATH --sat NAME --observer NAME\n"
         "                       --start YYYY-MM-DDTHH:MM:SS[.hh] --step SECONDS --count N\n"
         "                       [--local] [--format=csv|print] [--codes=none|escp] [--all]\n"
         "  One CSV line per step of SECONDS (negative runs backwards, at most a year), N lines.\n"
         "  --local: the start and the times shown are the observer's local time, else UTC.\n"
         "  --format=print: the printed table of the tracks (page and date headings, one line\n"
         "  per point above the observer's minimum elevation; --all: every point);\n"
         "  --codes=escp (default) sends the printer codes of ./SYSTEM.DEF or the defaults,\n"
         "  --codes=none leaves them out.\n";
}

int RunPredict(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(PredictUsage().c_str(), stdout);
      return kExitDone;
    }
  }
  PredictOptions options;
  std::string error;
  if (!ParseArguments(args, options, error)) return UsageError(error);
  const std::optional<StartTime> start = ParseStart(options.start_text);
  if (!start) {
    return UsageError("--start \"" + options.start_text +
                      "\" is not a date and time YYYY-MM-DDTHH:MM:SS[.hh]");
  }
  const std::optional<double> step_seconds = ParseSeconds(options.step_text);
  if (!step_seconds) return UsageError("--step \"" + options.step_text + "\" is not a number");
  if (std::fabs(*step_seconds) > kMaxStepSeconds) {
    return UsageError("--step must lie within -31536000..31536000 seconds (a year)");
  }
  const std::optional<long long> count = ParseCount(options.count_text);
  if (!count) return UsageError("--count \"" + options.count_text + "\" is not a whole number");

  core::ObjectTable objects;
  if (!core::LoadObjectTable(options.objects_path, objects, error)) return InputError(error);
  core::ObserverTable observers;
  if (!core::LoadObserverTable(options.observers_path, observers, error)) return InputError(error);

  // As in the track set-up, the last entry of an equal name wins.
  const core::ObjectRecord* object = nullptr;
  for (const core::ObjectRecord& r : objects) {
    if (r.name == options.satellite_name) object = &r;
  }
  if (object == nullptr) {
    return InputError("no satellite named \"" + options.satellite_name + "\" in " +
                      options.objects_path);
  }
  const core::ObserverRecord* place = nullptr;
  for (const core::ObserverRecord& r : observers) {
    if (r.description == options.observer_name) place = &r;
  }
  if (place == nullptr) {
    return InputError("no observer named \"" + options.observer_name + "\" in " +
                      options.observers_path);
  }

  const track::SatelliteCopy satellite_copy = track::WorkingCopy(*object);
  const track::ObserverCopy observer_copy = track::WorkingCopy(*place);
  const orbit::WorkingSatellite& satellite = satellite_copy.values;
  const orbit::WorkingObserver& observer = observer_copy.values;
  const orbit::OrbitStatus check = orbit::CheckOrbitElements(satellite);
  if (check != orbit::OrbitStatus::kOk) {
    return InputError("cannot compute satellite \"" + object->name + "\": " +
                      orbit::OrbitStatusText(check));
  }

  const orbit::TimeBase time_base = options.local ? orbit::TimeBase::kLocal : orbit::TimeBase::kUtc;
  orbit::TimeRecord time;
  orbit::DateToTimeRecord(ui::CalendarFromClock(*start), time);
  const Real6 increment_days = *step_seconds / orbit::kSecondsPerDay;

  orbit::StationRecord station;
  orbit::ComputeStation(observer, station);
  orbit::OrbitState orbit_state;
  orbit::PrepareOrbit(satellite, observer, time, time_base, orbit_state);
  orbit::SatelliteState state;
  state.previous_range_km = 0.0;
  Real6 revolution = 0.0;
  const double base_frequency_mhz = satellite.base_frequency_mhz;

  // The printed table goes through the tracks' own printing to a printer on standard output.
  platform::Platform machine;
  ui::Ui ui(machine);
  core::Core core(ui);
  track::TrackShared shared;
  track::PrintState print;
  if (options.print) {
    std::fflush(stdout);
    machine.printer.SetTarget("-");
    core.defaults = core::FactorySystemDefaults();
    if (options.control_codes && core::CatalogueFileExists("SYSTEM.DEF")) {
      if (!core::LoadSystemDefaults("SYSTEM.DEF", core.defaults, error)) return InputError(error);
    }
    if (!options.control_codes) {
      for (std::string* code : {&core.defaults.cpi12_on, &core.defaults.cpi12_off,
                                &core.defaults.double_width_on, &core.defaults.double_width_off,
                                &core.defaults.bold_on, &core.defaults.bold_off,
                                &core.defaults.reset, &core.defaults.form_feed}) {
        code->clear();
      }
    }
    core.defaults.utc = options.local ? 0 : 1;
    core::SetConversionFactors(core);
    shared.CurrentObserver = observer_copy;
    shared.PrintAllPoints = options.all_points;
    print.printing = true;
  } else {
    std::fputs("year,day,date,time,lon_w_deg,lat_deg,alt_km,rev,az_deg,el_deg,range_km,"
               "range_rate_km_s,doppler_mhz\n",
               stdout);
  }
  for (long long i = 0; i < *count; ++i) {
    orbit::GroundPoint point;
    const orbit::OrbitStatus status =
        orbit::ComputeSatelliteState(orbit::kRederiveEveryStep, revolution, observer, satellite,
                                     time, time_base, station, orbit_state, point, state);
    if (status != orbit::OrbitStatus::kOk) {
      std::fflush(stdout);
      orbit::CalendarTime at;
      orbit::TimeRecordToDate(time, at);
      char when[64];
      std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", at.year, at.month, at.day,
                    at.hour, at.minute, at.second);
      return InputError("cannot compute satellite \"" + object->name + "\" at " + when + ": " +
                        orbit::OrbitStatusText(status));
    }
    if (options.print) {
      track::PrintPredictionPoint(core, shared, print, increment_days, satellite_copy,
                                  observer_copy, point, state);
      track::ApplyPageRule(core, print);
      if (print.printer_error) return InputError("cannot write the printed table");
    } else {
      PrintRow(point, state, base_frequency_mhz);
    }
    time.day = static_cast<double>(time.day) + static_cast<double>(increment_days);
    orbit::NormaliseTime(time);
  }
  std::fflush(stdout);
  return kExitDone;
}

}  // namespace orb::tools
