// orbtool predict: one line per time step for one satellite seen from one observer, computed
// with exactly the calls a track makes.

#include "predict.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/printer_codes.h"
#include "core/record_codec.h"
#include "core/records.h"
#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/real6.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"
#include "platform/display/cp437.h"
#include "command_line.h"
#include "command_output.h"
#include "exit_codes.h"
#include "elements/element_age.h"
#include "elements/satellite_names.h"
#include "sgp4_commands.h"
#include "elements/text_fields.h"
#include "track/print.h"
#include "track/track.h"
#include "ui/clock_time.h"
#include "ui/format.h"

namespace orb::tools {

using namespace elements;
namespace {

// Steps beyond a year would leave the day number out of range after the one correction a
// normalisation makes.
constexpr double kMaxStepSeconds = 365.0 * 86400.0;


// The texts stay as typed until PredictCommand reads them, so a refusal can quote the user's own
// words. The initial values here are what a run uses when the matching option is absent; model may
// also be set from the environment before the arguments are read.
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
  bool track_steps = false;   // --track-steps: each time the previous one plus the step
  observation::OrbitModel model = observation::OrbitModel::kSecular;  // --model=secular|sgp4
};

// The clock's own form, so the start goes into a time record as a track's clock reading does.
using StartTime = platform::DateTime;

// For faults in the command line itself: the usage lines follow the message, and the exit code
// differs from the one for unusable files or data.
int UsageError(std::ostream& err, const std::string& message) {
  err << "orbtool predict: " << message << "\n" << PredictUsage();
  return kExitBadUsage;
}

// For faults found after the command line was accepted, so no usage lines follow. Failed writes
// come here too, through OutputError.
int InputError(std::ostream& err, const std::string& message) {
  err << "orbtool predict: " << message << "\n";
  return kExitBadInput;
}

// A plain decimal number of seconds, blanks around it allowed.
std::optional<double> ParseSeconds(const std::string& text) { return ParseDecimal(text); }

// A whole number of steps, blanks around it allowed; larger values than the limit are kept as
// the limit + 1, so the caller can say why it refuses them.
std::optional<long long> ParseCount(const std::string& text) {
  const std::string_view digits = Trim(text);
  // Empty or blank text is no number, whereas "0" is accepted and later gives a run without rows.
  if (digits.empty()) return std::nullopt;
  long long value = 0;
  for (char c : digits) {
    // A sign, a point or an inner blank is refused, so "-5", "+5" and "1e3" give no count.
    if (c < '0' || c > '9') return std::nullopt;
    // Clamping at each digit keeps the sum small however long the text is: with a limit of
    // 1000000, value never passes 1000001, and the next step reaches at most 10000019 before it is
    // cut back. Clamping after the loop instead could overflow.
    value = std::min(value * 10 + (c - '0'), kMaxPredictCount + 1);
  }
  return value;
}

// The options read into PredictOptions; false on a malformed command line.
bool ParseArguments(const std::vector<Argument>& args, PredictOptions& options,
                    std::string& error) {
  // Each entry ties an option to the member that receives its text. The same table serves
  // TakeSingleValue during the loop and RequireValues after it, so an option added here takes part
  // in both.
  SingleValue values[] = {
      {"--objects", &options.objects_path},   {"--observers", &options.observers_path},
      {"--sat", &options.satellite_name},     {"--observer", &options.observer_name},
      {"--start", &options.start_text},       {"--step", &options.step_text},
      {"--count", &options.count_text},
  };
  for (const Argument& arg : args) {
    if (arg.kind != ArgumentKind::kOption) {
      error = "unknown argument \"" + arg.text + "\"";
      return false;
    }
    // Flags are dealt with before the check for a missing value, because they carry none. The
    // conditional below picks the member itself, not a copy, and sets it to true.
    if (arg.name == "--local" || arg.name == "--all" || arg.name == "--track-steps") {
      (arg.name == "--local" ? options.local
       : arg.name == "--all" ? options.all_points
                             : options.track_steps) = true;
      continue;
    }
    // This must stay ahead of the general check for a missing value: TakeModelOption judges the
    // argument and words its own error.
    if (arg.name == "--model") {
      if (!TakeModelOption(arg, options.model, error)) return false;
      continue;
    }
    if (arg.value_missing) {
      error = std::string(arg.name) + " needs a value";
      return false;
    }
    const std::string& value = arg.value;
    if (arg.name == "--format" || arg.name == "--codes") {
      const bool is_format = arg.name == "--format";
      // A repeated --format or --codes is no error: the later one overwrites the earlier, so
      // --format=print --format=csv gives CSV. A value that belongs to the other option, such as
      // --format=escp, falls through to the error.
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
    if (!TakeSingleValue(arg, values, error)) return false;
  }
  // Runs after the loop because the options may come in any order; what is absent is known only at
  // the end.
  return RequireValues(values, std::size(values), error);
}

// The table's output: every write is checked, and the first failure stops the run.
class Output {
 public:
  explicit Output(std::ostream& out) : out_(out) {}
  bool Write(std::string_view bytes) {
    // Once a write has failed nothing more is sent, so the output has no gap followed by later
    // rows, and callers may ignore single results and ask failed() or Flush() later.
    if (failed_) return false;
    if (!out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) failed_ = true;
    return !failed_;
  }
  bool Flush() {
    // A buffered stream may accept rows and fail only when they are pushed out, so success is not
    // known before this. After an earlier failure the stream is left alone and the result is
    // false.
    if (!failed_ && !out_.flush()) failed_ = true;
    return !failed_;
  }
  bool failed() const { return failed_; }
  std::string FailureReason() const { return WriteFailureReason(out_); }

 private:
  std::ostream& out_;
  bool failed_ = false;
};

// The printed table's printer: the output itself, CR LF after each line as the printer gets it.
class OutputPrinter final : public track::PrinterSink {
 public:
  explicit OutputPrinter(Output& out) : out_(out) {}
  void PrintLine(std::string_view text, bool& error) override {
    // The line end is not attempted when the text failed. The flag is assigned both ways, so a
    // successful line resets it to false for the caller.
    error = !out_.Write(text) || !out_.Write("\r\n");
  }
  void PrintText(std::string_view text, bool& error) override { error = !out_.Write(text); }

 private:
  Output& out_;
};

// Ends with the same exit code as bad input, with the stream's reason in the message.
int OutputError(std::ostream& err, const Output& out) {
  return InputError(err, "cannot write the output: " + out.FailureReason());
}

std::string TimeText(const orbit::TimeRecord& time) {
  orbit::CalendarTime at;
  orbit::TimeRecordToDate(time, at);
  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02dT%02d:%02d:%02d", at.year, at.month, at.day,
                at.hour, at.minute, at.second);
  return when;
}

// The order of the values must match the heading line that PredictCommand writes. Year and day
// come straight from the time record, date and time from the same record converted, so both pairs
// name one instant. The casts to double are needed because the stored number type cannot pass
// through the variable arguments of snprintf.
std::string CsvRow(const observation::Observation& seen) {
  const orbit::GroundPoint& point = seen.point;
  orbit::CalendarTime date;
  orbit::TimeRecordToDate(point.time, date);
  char row[512];
  std::snprintf(row, sizeof row,
                "%d,%.12g,%04d-%02d-%02d,%02d:%02d:%02d,%.12g,%.12g,%.12g,%.12g,%.12g,%.12g,"
                "%.12g,%.12g,%.12g\n",
                point.time.year, static_cast<double>(point.time.day), date.year, date.month,
                date.day, date.hour, date.minute, date.second, seen.west_longitude_deg,
                seen.latitude_deg, static_cast<double>(point.altitude_km),
                static_cast<double>(point.revolution), seen.azimuth_deg, seen.elevation_deg,
                static_cast<double>(seen.range_km), static_cast<double>(seen.range_rate_km_s),
                seen.frequency_mhz);
  return row;
}

// Days from the epoch of the elements to the farther of the first and the last predicted time.
double DaysFromEpoch(const orbit::WorkingSatellite& satellite,
                     const orbit::WorkingObserver& observer, const orbit::TimeRecord& start,
                     orbit::TimeBase time_base, double span_days) {
  double start_day = start.day.ToDouble();
  // Local time is UTC plus the zone, so the zone is taken off before comparing with the epoch. For
  // a zone of +6 hours (0.25 day), local day 10.5 becomes 10.25.
  if (time_base == orbit::TimeBase::kLocal) start_day -= observer.time_zone_days.ToDouble();
  const double first = orbit::DaysBetween(start.year, start_day, satellite.epoch_year,
                                          satellite.epoch_day.ToDouble());
  // The distance from the epoch is greatest at one end of the span, so the rows between need no
  // look. A start 10 days before the epoch with a span of 50 days gives max(10, 40) = 40; a
  // negative span works the same way.
  return std::max(std::fabs(first), std::fabs(first + span_days));
}

// The time offset_days after start, normalised: each row's time comes from the start, so the
// rounding of the stored day never adds up from row to row.
orbit::TimeRecord TimeAfter(const orbit::TimeRecord& start, double offset_days) {
  constexpr double kDaysPerFourYears = 4 * 365.0 + 1.0;  // every fourth year is a leap year
  double day = start.day.ToDouble() + offset_days;
  // Whole four-year blocks of 1461 days are jumped at once, so long spans need few loop turns.
  // From 2024 day 1 with offset 1461, day is 1462, cycles is 1, and the result is 2028 day 1. Day
  // numbers start at 1, hence the subtraction. Floor also serves backward steps: 2024 day 0.5
  // gives cycles -1, then 2020 day 1461.5, and the loop below walks on to 2023 day 365.5.
  const double cycles = std::floor((day - 1.0) / kDaysPerFourYears);
  int year = start.year + 4 * static_cast<int>(cycles);
  day -= cycles * kDaysPerFourYears;
  const auto year_days = [](int y) { return orbit::IsLeapYear(y) ? 366.0 : 365.0; };
  while (day >= 1.0 + year_days(year)) day -= year_days(year++);
  while (day < 1.0) day += year_days(--year);
  orbit::TimeRecord time;
  // The year fits 16 bits because PredictCommand has refused spans whose estimated last year lies
  // outside 1 to 9999.
  time.year = static_cast<std::int16_t>(year);
  time.day = day;
  orbit::NormaliseTime(time);  // the stored day may round up to the next year's first day
  return time;
}

}  // namespace

// Also printed after a usage error. The limits stated here are plain text, so a change to the step
// limit, the count limit or the age of the warning must be made here as well.
std::string PredictUsage() {
  return "usage: orbtool predict --objects PATH --observers PATH --sat NAME --observer\n"
         "                       NAME --start YYYY-MM-DDTHH:MM:SS[.hh] --step SECONDS\n"
         "                       --count N [--local] [--format=csv|print]\n"
         "                       [--codes=none|escp] [--all] [--model=secular|sgp4]\n"
         "                       [--track-steps]\n"
         "  One CSV line per step of SECONDS (a decimal; negative runs backwards, at most\n"
         "  a year), N lines (at most 1000000); line i is at start + i x SECONDS, to the\n"
         "  second over any span. The first line's range rate comes from a step before\n"
         "  the start; longitudes are degrees west in -180..180.\n"
         "  --track-steps: each time is the one before plus the step, as a track steps\n"
         "  (its stored days add up their rounding), so --format=print gives a fast\n"
         "  track's printout to the digit.\n"
         "  --sat: the satellite's name (case and trailing blanks do not matter), its\n"
         "  catalogue number, or the name before a part in brackets (ISS for \"ISS\n"
         "  (ZARYA)\") when only one satellite has it. --observer: the observer's\n"
         "  description.\n"
         "  --local: the start and the times shown are the observer's local time, else\n"
         "  UTC.\n"
         "  --format=print: the printed table of the tracks (page and date headings, one\n"
         "  line per point above the observer's minimum elevation; --all: every point);\n"
         "  --codes=escp (default) sends the printer codes of ./SYSTEM.DEF or the\n"
         "  defaults, --codes=none leaves them out.\n"
         "  --model=sgp4: SGP4/SDP4 when the side file of the satellite file\n"
         "  (OBJECTS.TLE) holds the satellite's element set of the same epoch; else the\n"
         "  secular model, with a warning. Without --model: $ORB21_MODEL (secular or\n"
         "  sgp4), else secular.\n"
         "  A warning goes to standard error when the elements are more than 30 days\n"
         "  from the predicted times; an output that cannot be written stops the run\n"
         "  (exit 1).\n";
}

// Works in stages: the command line is judged completely before a file is opened, and the
// satellite and observer are settled before a row is written. A refusal in those stages therefore
// leaves the output empty.
int PredictCommand(const std::vector<Argument>& args, std::ostream& out_file, std::ostream& err) {
  PredictOptions options;
  std::string error;
  // The environment comes first so that --model can override it. A bad value there stops the run
  // even when --model is given.
  if (!TakeModelEnvironment(options.model, error)) return UsageError(err, error);
  if (!ParseArguments(args, options, error)) return UsageError(err, error);
  const std::optional<StartTime> start = ParseDateTime(options.start_text);
  if (!start) {
    return UsageError(err, "--start \"" + options.start_text +
                      "\" is not a date and time YYYY-MM-DDTHH:MM:SS[.hh]");
  }
  const std::optional<double> step_seconds = ParseSeconds(options.step_text);
  if (!step_seconds) {
    return UsageError(err, "--step \"" + options.step_text + "\" is not a decimal number of seconds");
  }
  if (std::fabs(*step_seconds) > kMaxStepSeconds) {
    return UsageError(err, "--step must lie within -31536000..31536000 seconds (a year)");
  }
  const std::optional<long long> count = ParseCount(options.count_text);
  if (!count) return UsageError(err, "--count \"" + options.count_text + "\" is not a whole number");
  if (*count > kMaxPredictCount) return UsageError(err, "--count must be at most 1000000");
  // N rows have N - 1 steps between them: 25 rows of 3600 seconds span 24 x 3600 / 86400 = 1 day.
  // A count of 0 is treated as no span rather than minus one step, and a negative step gives a
  // negative span.
  const double span_days = static_cast<double>(*count > 0 ? *count - 1 : 0) * *step_seconds /
                           orbit::kSecondsPerDay;
  // An estimate from the start's year and the mean year length; the day within the year does not
  // enter. A start in 2024 with a span of 3652.5 days gives 2034.
  const double last_year = start->year + span_days / 365.25;
  if (last_year < 1.0 || last_year > 9999.0) {
    return UsageError(err, "the predicted times must stay within the years 1 to 9999");
  }

  core::ObjectTable objects;
  if (!core::LoadObjectTable(options.objects_path, objects, error)) return InputError(err, error);
  core::ObserverTable observers;
  if (!core::LoadObserverTable(options.observers_path, observers, error)) return InputError(err, error);

  const SatelliteLookup lookup = FindSatellite(objects, options.satellite_name);
  if (lookup.record == nullptr) return InputError(err, options.objects_path + ": " + lookup.error);
  const core::ObjectRecord* object = lookup.record;
  const core::ObserverRecord* place = FindObserver(observers, options.observer_name);
  if (place == nullptr) {
    return InputError(err, "no observer named \"" + options.observer_name + "\" in " +
                      options.observers_path);
  }

  const orbit::WorkingSatellite satellite = track::WorkingCopy(*object);
  const orbit::WorkingObserver observer = track::WorkingCopy(*place);
  // The table holds the name in code page 437; messages show it as UTF-8.
  const std::string shown_name = platform::Cp437ToUtf8(object->name);
  // Checked before the heading goes out, so elements that cannot be used give a message and no
  // partial table.
  const orbit::OrbitStatus check = orbit::CheckOrbitElements(satellite);
  if (check != orbit::OrbitStatus::kOk) {
    return InputError(err, "cannot compute satellite \"" + shown_name + "\": " +
                      orbit::OrbitStatusText(check));
  }

  const orbit::TimeBase time_base = options.local ? orbit::TimeBase::kLocal : orbit::TimeBase::kUtc;
  orbit::TimeRecord time;
  orbit::DateToTimeRecord(ui::CalendarFromClock(*start), time);
  // The step in days, in the stored number type: 60 seconds is 1/1440 day, rounded to that type.
  // It serves the step before the start, the printing and --track-steps, while the default row
  // times are computed from the seconds in double.
  const Real6 increment_days = *step_seconds / orbit::kSecondsPerDay;

  // Without rows there are no predicted times, hence no age to warn about. The warning goes to err
  // and the run continues.
  if (*count > 0) {
    const double days = DaysFromEpoch(satellite, observer, time, time_base, span_days);
    if (days > kElementAgeWarningDays) {
      char text[256];
      std::snprintf(text, sizeof text,
                    "orbtool predict: warning: the elements of \"%s\" (epoch %d, day %.8g) are "
                    "%.0f days from the predicted times; beyond %.0f days the predictions lose "
                    "accuracy\n",
                    shown_name.c_str(), static_cast<int>(satellite.epoch_year),
                    static_cast<double>(satellite.epoch_day), days, kElementAgeWarningDays);
      err << text;
    }
  }

  track::TrackShared model_choice;
  model_choice.Model = options.model;
  track::LoadElementSets(options.objects_path, model_choice);
  observation::ObservationTrack track;
  observation::BeginObservation(satellite, observer, time, time_base, track);
  // Chosen after BeginObservation has set up the track and before the first Observe, so the whole
  // run uses one model.
  track.model = observation::ChooseModel(options.model, model_choice.ElementSets, satellite);
  // Falling back to the secular model is no error, but asking for SGP4 and getting something else
  // must be told to the user.
  if (options.model == observation::OrbitModel::kSgp4 && !track.model.sgp4) {
    err << "orbtool predict: warning: " << core::ElementSideFileName(options.objects_path)
        << " holds no element set of \"" << shown_name
        << "\" with its epoch; the secular model is used\n";
  }

  Output out(out_file);
  OutputPrinter printer(out);
  // SYSTEM.DEF replaces these values only for a printed table with printer codes. With
  // --codes=none the file is not read at all, so the conversion factors below then come from the
  // factory settings too.
  core::SystemDefaults defaults = core::FactorySystemDefaults();
  track::TrackShared shared;
  track::PrintState print;
  if (options.print) {
    // The printed table goes through the tracks' own printing, with the settings' codes.
    if (options.control_codes && core::CatalogueFileExists("SYSTEM.DEF")) {
      // An absent file leaves the factory settings in force; one that exists but cannot be loaded
      // ends the run before anything is printed.
      if (!core::LoadSystemDefaults("SYSTEM.DEF", defaults, error)) return InputError(err, error);
    }
    if (!options.control_codes) {
      // Emptying the code fields through the table of members leaves the other settings as they
      // are.
      for (const core::PrinterCodeField& field : core::kPrinterCodeFields) {
        (defaults.*field.code).clear();
      }
    }
    // Set after loading, so --local decides and not the value in SYSTEM.DEF.
    defaults.utc = options.local ? 0 : 1;
    shared.CurrentObserver = observer;
    shared.PrintAllPoints = options.all_points;
    print.printing = true;
  } else {
    // Written even for a count of 0, so the output is then a valid CSV with headings and no rows.
    out.Write("year,day,date,time,lon_w_deg,lat_deg,alt_km,rev,az_deg,el_deg,range_km,"
              "range_rate_km_s,doppler_mhz\n");
    if (*count > 0) {
      // The range rate of the first row comes from the range one step before the start.
      orbit::TimeRecord before = time;
      // With a step of 60 seconds this is one minute before the start; with a negative step it
      // lies after it. The day may leave its year here, which the normalisation corrects.
      before.day = static_cast<double>(before.day) - static_cast<double>(increment_days);
      orbit::NormaliseTime(before);
      observation::Observation unused;
      // Called for what it leaves in track, which the first row's call then builds on; the
      // observation itself is dropped.
      observation::Observe(track, satellite, observer, before, time_base, unused);
    }
  }
  // Must follow the loading of SYSTEM.DEF, since the factors are derived from the settings in
  // force.
  const ui::ConversionFactors factors = core::ConversionFactorsFor(defaults);
  const track::PrintSettings print_settings{defaults, factors, printer};
  // Kept apart because time is overwritten in the loop, while each row's offset counts from the
  // start.
  const orbit::TimeRecord start_time = time;
  // A failed write ends the loop at the next test, so a full disk or closed pipe does not cost the
  // remaining computation.
  for (long long i = 0; i < *count && !out.failed(); ++i) {
    if (!options.track_steps) {
      // Row 3 with a step of 600 seconds lies 1800 / 86400 = 0.0208333 day after the start. Row 0
      // has offset 0, the start itself.
      time = TimeAfter(start_time, static_cast<double>(i) * *step_seconds / orbit::kSecondsPerDay);
    }
    observation::Observation seen;
    const orbit::OrbitStatus status =
        observation::Observe(track, satellite, observer, time, time_base, seen);
    if (status != orbit::OrbitStatus::kOk) {
      // The rows already computed are pushed out before the message. If that fails, the output
      // error is reported instead of the satellite's.
      if (!out.Flush()) return OutputError(err, out);
      return InputError(err, "cannot compute satellite \"" + shown_name + "\" at " + TimeText(time) +
                        ": " + orbit::OrbitStatusText(status));
    }
    if (options.print) {
      track::PrintPredictionPoint(print_settings, shared, print, increment_days, satellite,
                                  observer, seen);
      // Applied after each point, including those the printing may have left out.
      track::ApplyPageRule(print_settings, print);
    } else {
      out.Write(CsvRow(seen));
    }
    if (options.track_steps) {
      // Stepped after the row, so the first row stands at the start. The sum is stored again each
      // time, which carries its rounding into the next row.
      time.day = static_cast<double>(time.day) + static_cast<double>(increment_days);
      orbit::NormaliseTime(time);
    }
  }
  // Also catches a write that failed inside the loop, since Flush gives false once a failure is
  // recorded.
  if (!out.Flush()) return OutputError(err, out);
  return kExitOk;
}

}  // namespace orb::tools
