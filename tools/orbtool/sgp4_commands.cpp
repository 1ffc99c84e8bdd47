/*
 * Prints two kinds of SGP4 table: the model's own TEME states for the element sets of a file, and
 * the distance between its positions and the secular model's for one satellite. Both commands
 * check their options before they open a file. TemeCommand pairs the lines, picks a span for the
 * set and sends the times from RowTimes through Propagate to Row, going on to the next set after a
 * failure. CompareModelsCommand runs both models through ComputeModelState at the same times and
 * stops at the first failure.
 */
#include "sgp4_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "catalogue_commands.h"
#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/sgp4/sgp4.h"
#include "orbit/sgp4/sgp4_step.h"
#include "platform/display/cp437.h"
#include "elements/satellite_names.h"
#include "elements/text_fields.h"
#include "track/track.h"

namespace orb::tools {

using namespace elements;
namespace {

namespace sgp4 = orbit::sgp4;

// The most rows one element set gives.
constexpr double kMaxRows = 1e6;

// Reads a whole decimal (no trailing text).
std::optional<double> Number(const std::string& text) {
  // Blanks around the number pass, since >> skips them. "60m" fails on the m, and empty text on
  // the first read, which is how a missing --days is caught.
  std::istringstream in(text);
  double v = 0.0;
  if (!(in >> v) || !std::isfinite(v)) return std::nullopt;
  char rest = 0;
  if (in >> rest) return std::nullopt;
  return v;
}

struct Span {
  double from = 0.0, to = 1440.0, step = 120.0;
};

// The rows of one set: the epoch, then from..to by step, the last step cut to `to`.
std::vector<double> RowTimes(const Span& span) {
  std::vector<double> times{0.0};
  double t = span.from;
  // The loop adds a step before it stores, so t starts one step early: from 100 by 120 starts at
  // -20 and stores 100 first. A start of 0 is not moved back, because the epoch row is already in
  // the list and would come twice.
  if (std::fabs(t) > 1e-8) t -= span.step;
  // The size bound also holds for a span read from the file, which TemeCommand's own row check
  // does not see.
  while (t < span.to && times.size() < kMaxRows) {
    t += span.step;
    if (t > span.to) t = span.to;
    times.push_back(t);
  }
  return times;
}

// A verification-style line 2 carries the set's own start, stop and step after column 69.
std::optional<Span> OwnSpan(const std::string& line2) {
  if (line2.size() <= 69) return std::nullopt;
  std::istringstream in(line2.substr(69));
  Span s;
  // All three numbers must read and the step be above 0; otherwise the half-filled span is dropped
  // and the caller falls back to the defaults.
  if (!(in >> s.from >> s.to >> s.step) || !(s.step > 0.0)) return std::nullopt;
  return s;
}

// Four columns of 17 and three of 13 make 107 characters and the line end; snprintf cuts a longer
// row at the buffer.
void Row(std::ostream& out, double t, const sgp4::TemeState& s) {
  char row[160];
  std::snprintf(row, sizeof row, "%17.8f%17.8f%17.8f%17.8f%13.9f%13.9f%13.9f\n", t, s.x_km,
                s.y_km, s.z_km, s.vx_km_s, s.vy_km_s, s.vz_km_s);
  out << row;
}

}  // namespace

// Compares the whole argument, so a bare --model is refused like an unknown name; model changes
// only on success.
bool TakeModelOption(const Argument& arg, observation::OrbitModel& model, std::string& error) {
  if (arg.text == "--model=secular" || arg.text == "--model=sgp4") {
    model = arg.text == "--model=sgp4" ? observation::OrbitModel::kSgp4 : observation::OrbitModel::kSecular;
    return true;
  }
  error = "unknown model \"" + arg.text + "\" (--model=secular or --model=sgp4)";
  return false;
}

bool TakeModelEnvironment(observation::OrbitModel& model, std::string& error) {
  return observation::ModelFromEnvironment(std::getenv(observation::kModelVariable), model, error);
}

// The defaults quoted here are set in Span, objects_path and step_text, and have to change
// together with them.
std::string Sgp4Usage() {
  return "  orbtool teme FILE.tle [--from MIN] [--to MIN] [--step MIN]\n"
         "      SGP4/SDP4 positions (km) and velocities (km/s) in the TEME frame of every\n"
         "      element set of the file, in the layout of the published verification\n"
         "      (tcppver.out): a line \"NUMBER xx\", then rows of minutes since epoch,\n"
         "      x y z vx vy vz; the epoch first, then FROM..TO by STEP (default 0..1440\n"
         "      by 120, or the three numbers a verification line carries after column\n"
         "      69). A set that fails says why on standard error (exit 1 at the end).\n"
         "  orbtool compare-models --sat NAME --days D [--objects PATH] [--step MIN]\n"
         "                         [--format=table|csv]\n"
         "      The distance between the secular model's and SGP4's positions of a\n"
         "      satellite from its epoch over D days (default step 60 minutes), from PATH\n"
         "      (default OBJECTS.DAT) and its element sets in the side file\n"
         "      (OBJECTS.TLE).\n";
}

int TemeCommand(const std::vector<Argument>& args, std::ostream& out, std::ostream& err) {
  std::string file;
  Span given;
  // given starts out holding the defaults, so its values cannot show whether an option was typed.
  // The flags can, and let only typed options override a set's own span.
  bool from_given = false, to_given = false, step_given = false;
  for (const Argument& arg : args) {
    if (arg.kind != ArgumentKind::kOption) {
      if (arg.kind == ArgumentKind::kUnknownOption || !file.empty()) {
        err << "orbtool teme: unexpected " << arg.text << "\n" << Sgp4Usage();
        return kExitBadUsage;
      }
      file = arg.text;
      continue;
    }
    const bool from = arg.name == "--from", to = arg.name == "--to";
    // The last arm takes any other name as --step, so an option added to kTemeOptions needs an arm
    // of its own here.
    double* target = from ? &given.from : to ? &given.to : &given.step;
    bool* flag = from ? &from_given : to ? &to_given : &step_given;
    const std::optional<double> v = arg.value_missing ? std::nullopt : Number(arg.value);
    if (!v) {
      err << "orbtool teme: " << arg.name << " wants a number of minutes\n";
      return kExitBadUsage;
    }
    *target = *v;
    *flag = true;
  }
  if (file.empty()) {
    err << "orbtool teme: give the element file\n" << Sgp4Usage();
    return kExitBadUsage;
  }
  if (step_given && !(given.step > 0.0)) {
    err << "orbtool teme: --step must be above 0\n";
    return kExitBadUsage;
  }
  // Has to follow the step test, which keeps 0 out of the divisor. With the default range, --step
  // 0.001 would mean 1,440,000 rows and is refused.
  if ((given.to - given.from) / given.step > kMaxRows) {
    err << "orbtool teme: more than 1000000 rows a set\n";
    return kExitBadUsage;
  }
  std::string text, error;
  if (!core::LoadTextFile(file, text, error)) {
    err << "orbtool: " << error << "\n";
    return kExitBadInput;
  }
  std::vector<std::string> lines;
  {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Drops the carriage return of a CRLF file, so that it does not count in the line length
      // OwnSpan tests.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  int sets = 0;
  bool failed = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("1 ", 0) != 0 || lines[i + 1].rfind("2 ", 0) != 0) continue;
    sgp4::ElementSet set;
    if (!sgp4::ParseElementLines(lines[i], lines[i + 1], set)) {
      err << file << ":" << i + 1 << ": the element lines do not read\n";
      failed = true;
      ++i;
      continue;
    }
    // Typed options win over the set's own span, and that over the defaults, number by number: a
    // line carrying 0 2880 120 with --step 60 runs 0..2880 by 60.
    Span span = OwnSpan(lines[i + 1]).value_or(Span{});
    if (from_given) span.from = given.from;
    if (to_given) span.to = given.to;
    if (step_given) span.step = given.step;
    ++i;
    ++sets;
    // Written before InitOrbit, so a set that cannot be started still has its heading in the
    // table.
    out << set.catalogue_number << " xx\n";
    sgp4::Sgp4Orbit orbit;
    sgp4::Sgp4Status status = sgp4::InitOrbit(set, orbit);
    // Stays 0 when InitOrbit itself fails, so that failure is reported at the epoch.
    double t_failed = 0.0;
    if (status == sgp4::Sgp4Status::kOk) {
      for (double t : RowTimes(span)) {
        sgp4::TemeState state;
        status = sgp4::Propagate(orbit, t, state);
        if (status != sgp4::Sgp4Status::kOk) {
          t_failed = t;
          break;
        }
        Row(out, t, state);
      }
    }
    if (status != sgp4::Sgp4Status::kOk) {
      char when[64];
      std::snprintf(when, sizeof when, "%.10g", t_failed);
      err << "orbtool teme: " << set.catalogue_number << " at " << when << " min: error "
          << sgp4::Sgp4StatusCode(status) << ", " << sgp4::Sgp4StatusText(status) << "\n";
      failed = true;
    }
  }
  // With failed set, the unreadable lines have already been reported, and the return below gives
  // the same exit code without a second message.
  if (sets == 0 && !failed) {
    err << file << ": holds no element sets\n";
    return kExitBadInput;
  }
  return failed ? kExitBadInput : kExitOk;
}

namespace {

// The Earth-fixed position of a ground point (both models' points are turned back the same
// way, so the difference is the models' own).
void PointPosition(const orbit::GroundPoint& p, double xyz[3]) {
  const double r = static_cast<double>(p.altitude_km) + orbit::kEarthRadiusKm;
  const double lat = p.latitude_rad.ToDouble();
  // The ground point's longitude counts positive to the west, so its sign is turned for axes that
  // take east as positive.
  const double lon_east = -static_cast<double>(p.longitude_rad);
  xyz[0] = r * std::cos(lat) * std::cos(lon_east);
  xyz[1] = r * std::cos(lat) * std::sin(lon_east);
  xyz[2] = r * std::sin(lat);
}

}  // namespace

int CompareModelsCommand(const std::vector<Argument>& args, std::ostream& out,
                         std::ostream& err) {
  // The numbers stay text until all arguments are read, so the default step passes the same checks
  // as a typed one.
  std::string objects_path = "OBJECTS.DAT", sat, days_text, step_text = "60";
  bool csv = false;
  for (const Argument& arg : args) {
    if (arg.kind != ArgumentKind::kOption) {
      err << "orbtool compare-models: unexpected " << arg.text << "\n" << Sgp4Usage();
      return kExitBadUsage;
    }
    if (arg.name == "--format") {
      if (arg.value_missing || (arg.value != "table" && arg.value != "csv")) {
        err << "orbtool compare-models: --format is table or csv\n";
        return kExitBadUsage;
      }
      csv = arg.value == "csv";
      continue;
    }
    if (arg.value_missing) {
      err << "orbtool compare-models: " << arg.text << " needs a value\n";
      return kExitBadUsage;
    }
    std::string& target = arg.name == "--objects" ? objects_path
                          : arg.name == "--sat"   ? sat
                          : arg.name == "--days"  ? days_text
                                                  : step_text;
    target = arg.value;
  }
  const std::optional<double> days = Number(days_text);
  const std::optional<double> step_min = Number(step_text);
  if (sat.empty() || !days || *days < 0.0 || *days > 3660.0) {
    err << "orbtool compare-models: give --sat NAME and --days D (0 to 3660)\n" << Sgp4Usage();
    return kExitBadUsage;
  }
  // The step is tested before it divides. 3660 days are 5,270,400 minutes: a step of 6 gives
  // 878,400 steps and passes, a step of 5 gives 1,054,080 and is refused.
  if (!step_min || !(*step_min > 0.0) || *days * 1440.0 / *step_min > kMaxRows) {
    err << "orbtool compare-models: --step wants minutes above 0, at most 1000000 rows\n";
    return kExitBadUsage;
  }
  core::ObjectTable objects;
  std::string error;
  if (!core::LoadObjectTable(objects_path, objects, error)) {
    err << "orbtool: " << error << "\n";
    return kExitBadInput;
  }
  const SatelliteLookup lookup = FindSatellite(objects, sat);
  if (lookup.record == nullptr) {
    err << "orbtool: " << objects_path << ": " << lookup.error << "\n";
    return kExitBadInput;
  }
  const orbit::WorkingSatellite copy = track::WorkingCopy(*lookup.record);
  const std::string shown = platform::Cp437ToUtf8(lookup.record->name);
  track::TrackShared shared;
  shared.Model = observation::OrbitModel::kSgp4;
  track::LoadElementSets(objects_path, shared);
  const observation::SatelliteModel model =
      observation::ChooseModel(observation::OrbitModel::kSgp4, shared.ElementSets, copy);
  // Without an SGP4 orbit there is nothing to set against the secular model, so the run stops
  // before a heading is written.
  if (!model.sgp4) {
    err << "orbtool compare-models: " << core::ElementSideFileName(objects_path)
        << " holds no element set of \"" << shown
        << "\" with its epoch that SGP4 can compute (orbtool import writes it)\n";
    return kExitBadInput;
  }
  if (orbit::CheckOrbitElements(copy) != orbit::OrbitStatus::kOk) {
    err << "orbtool compare-models: the secular model cannot compute \"" << shown << "\"\n";
    return kExitBadInput;
  }

  const orbit::WorkingObserver observer;  // positions only: any observer will do
  orbit::StationRecord station;
  orbit::ComputeStation(observer, station);
  // Left as constructed, with no SGP4 orbit chosen for it, this serves as the secular side; the
  // two ComputeModelState calls below differ only in the model and the outputs they fill.
  const observation::SatelliteModel secular;
  orbit::TimeRecord epoch{copy.epoch_year, copy.epoch_day};
  orbit::OrbitState orbit_state;
  orbit::PrepareOrbit(copy, observer, epoch, orbit::TimeBase::kUtc, orbit_state);

  char line[256];
  if (csv) {
    out << "minutes,date,time,distance_km,secular_alt_km,sgp4_alt_km\n";
  } else {
    std::snprintf(line, sizeof line, "%s (%ld), epoch %d day %.8f: secular model against SGP4\n",
                  shown.c_str(), static_cast<long>(static_cast<double>(copy.catalogue_number)),
                  static_cast<int>(copy.epoch_year), static_cast<double>(copy.epoch_day));
    out << line << "   minutes  date        time      distance_km  secular_alt_km  sgp4_alt_km\n";
  }
  double largest = 0.0, largest_at = 0.0;
  const double last_min = *days * 1440.0;
  // The end test sits at the bottom so that the last row falls exactly on last_min: one day by
  // 1000 minutes gives 0, 1000 and 1440. With --days 0 the epoch row alone is written.
  for (double t = 0.0;; t += *step_min) {
    if (t > last_min) t = last_min;
    orbit::TimeRecord at = epoch;
    // Counted from the epoch each time, not from the previous row, so normalising does not add up
    // rounding; 90 minutes add 0.0625 day.
    at.day = static_cast<double>(epoch.day) + t / 1440.0;
    orbit::NormaliseTime(at);
    orbit::GroundPoint p_secular, p_sgp4;
    orbit::SatelliteState look_secular, look_sgp4;
    Real6 revolution = 0.0;
    const orbit::OrbitStatus a = observation::ComputeModelState(
        secular, orbit::kRederiveEveryStep, revolution, observer, copy, at, orbit::TimeBase::kUtc,
        station, orbit_state, p_secular, look_secular);
    const orbit::OrbitStatus b = observation::ComputeModelState(
        model, orbit::kRederiveEveryStep, revolution, observer, copy, at, orbit::TimeBase::kUtc,
        station, orbit_state, p_sgp4, look_sgp4);
    // When both models fail, the secular one is named. Rows already written stay in the output.
    if (a != orbit::OrbitStatus::kOk || b != orbit::OrbitStatus::kOk) {
      err << "orbtool compare-models: at " << t << " minutes the "
          << (a != orbit::OrbitStatus::kOk ? "secular model" : "SGP4 model") << " fails: "
          << orbit::OrbitStatusText(a != orbit::OrbitStatus::kOk ? a : b) << "\n";
      return kExitBadInput;
    }
    double u[3], v[3];
    PointPosition(p_secular, u);
    PointPosition(p_sgp4, v);
    // The straight line between the two points, not the way along the ground: differences of 3, 4
    // and 12 km give 13 km.
    const double distance = std::hypot(u[0] - v[0], u[1] - v[1], u[2] - v[2]);
    if (distance > largest) largest = distance, largest_at = t;
    orbit::CalendarTime date;
    orbit::TimeRecordToDate(at, date);
    // Both formats read the same argument list, so a column added or moved in one has to change in
    // the other too.
    std::snprintf(line, sizeof line,
                  csv ? "%.4f,%04d-%02d-%02d,%02d:%02d:%02d,%.4f,%.4f,%.4f\n"
                      : "%10.1f  %04d-%02d-%02d  %02d:%02d:%02d %12.3f %15.3f %12.3f\n",
                  t, date.year, date.month, date.day, date.hour, date.minute, date.second,
                  distance, static_cast<double>(p_secular.altitude_km),
                  static_cast<double>(p_sgp4.altitude_km));
    out << line;
    if (t >= last_min) break;
  }
  // Left out of CSV, where a line of prose would break the columns.
  if (!csv) {
    std::snprintf(line, sizeof line, "largest distance %.3f km at %.1f minutes\n", largest,
                  largest_at);
    out << line;
  }
  return kExitOk;
}

}  // namespace orb::tools
