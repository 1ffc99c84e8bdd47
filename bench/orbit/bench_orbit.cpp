// Cost of one prediction step (ComputeSatelliteState with the look angles, re-deriving the
// orbit as the tracks do) for a low, a Molniya-type and a geostationary orbit, beside the floor:
// the transcendental calls that same step makes with the C library, on the arguments it makes
// them with, and nothing else; and the step with the library's functions instead of its own.
// The closing lines give the ratio step / floor for each orbit.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/projection.h"
#include "orbit/propagation.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace {

using namespace orb::orbit;
using orb::Real6;

// The orbits' epoch is day 95.25 of the same year, so the steps run from 4.75 days after epoch to
// just under 5.75, and the drift and decay terms are never zero.
constexpr int kSteps = 8640;             // one day of 10-second steps, then round again
constexpr double kStepDays = 10.0 / 86400.0;
constexpr double kStartDay = 100.0;

struct Orbit {
  const char* name;
  double mean_motion, eccentricity, inclination_deg, perigee_deg;
};
// The name is the key that ties registration in main to the ratio lines in RatioReporter, so a row
// added here gets its benchmarks and its closing line without further change. Mean motion is in
// revolutions per day: 15.5 is a period of about 93 minutes.
constexpr Orbit kOrbits[] = {
    {"low", 15.5, 0.0006, 51.6, 90.0},
    {"molniya", 2.006, 0.72, 63.4, 270.0},
    {"geostationary", 1.0027, 0.0002, 0.05, 200.0},
};

WorkingSatellite Satellite(const Orbit& o) {
  WorkingSatellite s;
  s.epoch_year = 1992;
  s.epoch_day = 95.25;
  s.decay_rate = 1e-6;
  s.inclination_rad = o.inclination_deg * RadiansPerDegree;
  s.right_ascension_rad = 120.0 * RadiansPerDegree;
  s.eccentricity = o.eccentricity;
  s.argument_of_perigee_rad = o.perigee_deg * RadiansPerDegree;
  s.mean_anomaly_rad = 10.0 * RadiansPerDegree;
  s.mean_motion_rev_per_day = o.mean_motion;
  s.revolution_number = 1000.0;
  s.base_frequency_mhz = 145.8;
  return s;
}

WorkingObserver Observer() {
  WorkingObserver o;
  o.longitude_rad = 77.0 * RadiansPerDegree;
  o.latitude_rad = 38.9 * RadiansPerDegree;
  o.time_zone_days = -5.0 / 24.0;
  o.height_m = 100.0;
  return o;
}

TimeRecord StepTime(int i) { return TimeRecord{1992, kStartDay + (i % kSteps) * kStepDays}; }

using StepFunction = OrbitStatus (*)(Real6, Real6&, const WorkingObserver&, const WorkingSatellite&,
                                     const TimeRecord&, TimeBase, const StationRecord&, OrbitState,
                                     GroundPoint&, SatelliteState&);

// The step is a template argument, not a run-time one, so both variants share one set-up and one
// loop and the call's target is known at compile time.
template <StepFunction kStep>
void BM_StepOf(benchmark::State& bench, const Orbit& o) {
  const WorkingSatellite sat = Satellite(o);
  const WorkingObserver obs = Observer();
  StationRecord station;
  ComputeStation(obs, station);
  OrbitState orbit;
  // Prepared once, outside the timing. The step takes the orbit by value, so what it derives from
  // it cannot reach the next iteration; only revolution and state, passed by reference, carry
  // over.
  PrepareOrbit(sat, obs, StepTime(0), TimeBase::kUtc, orbit);
  SatelliteState state;
  Real6 revolution = 0.0;
  std::vector<TimeRecord> times(kSteps);
  // Times are worked out beforehand so that the loop does not pay for StepTime's remainder and
  // multiplication.
  for (int i = 0; i < kSteps; ++i) times[i] = StepTime(i);
  int i = 0;
  for (auto _ : bench) {
    GroundPoint point;
    const OrbitStatus status = kStep(kRederiveEveryStep, revolution, obs, sat, times[i],
                                     TimeBase::kUtc, station, orbit, point, state);
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(point);
    benchmark::DoNotOptimize(state);
    if (++i == kSteps) i = 0;
  }
}

// The step, and the same step with the C library's functions (as it was before it had its own).
void BM_Step(benchmark::State& bench, const Orbit& o) {
  BM_StepOf<ComputeSatelliteState>(bench, o);
}
void BM_LibraryStep(benchmark::State& bench, const Orbit& o) {
  BM_StepOf<detail::ComputeSatelliteStateWithLibrary>(bench, o);
}

// The arguments of every transcendental call of one step, recorded from the step's own values.
struct StepArguments {
  double node, perigee;             // cos and sin of each
  double mean_anomaly;              // sin M, sin 2M
  std::vector<double> ecc_anomaly;  // sin E, cos E per Kepler pass
  double theta;                     // cos, sin
  double lon_ratio;                 // atan
  double lat_sine, el_sine;         // sqrt(1 - s^2), atan(s / ...)
  double range_sq;                  // sqrt
  double az_ratio;                  // atan
};

// Gets the arguments in two ways. Node, perigee, mean anomaly, the Kepler passes and the sidereal
// angle are computed again here in double; the arguments of the closing atan and sqrt calls are
// found backwards from the results of a real ComputeSatelliteState call. Returns one entry per
// step of the day, in StepTime order.
std::vector<StepArguments> RecordArguments(const Orbit& o) {
  const WorkingSatellite sat = Satellite(o);
  const WorkingObserver obs = Observer();
  StationRecord station;
  ComputeStation(obs, station);
  OrbitState orbit;
  PrepareOrbit(sat, obs, StepTime(0), TimeBase::kUtc, orbit);
  SatelliteState state;
  Real6 revolution = 0.0;
  std::vector<StepArguments> steps(kSteps);
  const TimeRecord epoch{sat.epoch_year, sat.epoch_day};
  const double e = sat.eccentricity.ToDouble();
  for (int i = 0; i < kSteps; ++i) {
    const TimeRecord t = StepTime(i);
    GroundPoint point;
    ComputeSatelliteState(kRederiveEveryStep, revolution, obs, sat, t, TimeBase::kUtc, station,
                          orbit, point, state);
    StepArguments& a = steps[i];
    const double dt = DaysBetween(t, epoch);
    const double k = orbit.drift_deg_per_day;
    const double cos_i = std::cos(static_cast<double>(sat.inclination_rad));
    // The drift is in degrees per day, so the sum is made in degrees and turned back to radians.
    a.node = RadiansPerDegree * (DegreesPerRadian * static_cast<double>(sat.right_ascension_rad) - cos_i * k * dt);
    // The factor 2.5 cos²i - 0.5 vanishes near 63.4 degrees: the molniya orbit's perigee hardly
    // moves (factor about 0.001), while the low orbit at 51.6 degrees has about 0.46.
    a.perigee = RadiansPerDegree * ((2.5 * cos_i * cos_i - 0.5) * k * dt +
                                    DegreesPerRadian * static_cast<double>(sat.argument_of_perigee_rad));
    // Counted in revolutions. For the low orbit at step 0: 10/360 + 15.5 * 4.75 + 1e-6 * 4.75² =
    // 73.6528.
    const double m_rev = static_cast<double>(sat.mean_anomaly_rad) / TwoPi +
                         static_cast<double>(sat.mean_motion_rev_per_day) * dt +
                         static_cast<double>(sat.decay_rate) * dt * dt;
    // Only the fraction of a revolution is kept, 0.6528 giving 4.10 rad in that example. Passing
    // it through Real6 rounds it to that type's precision before the Kepler passes start from it.
    a.mean_anomaly = static_cast<double>(Real6(TwoPi * (m_rev - std::trunc(m_rev))));
    const double m = a.mean_anomaly;
    // First guess from the series in the eccentricity, up to its square; the closer it is, the
    // fewer passes get recorded.
    double ea = m + e * std::sin(m) + 0.5 * e * e * std::sin(2.0 * m);
    for (;;) {
      // Recorded before the correction, since this is the value whose sine and cosine the pass
      // takes.
      a.ecc_anomaly.push_back(ea);
      const double f = (ea - e * std::sin(ea)) - m;
      ea -= f / (1.0 - e * std::cos(ea));
      // The test looks at the residual from before the correction, so there is at least one pass,
      // and the last corrected value is not recorded because no further sine or cosine is taken of
      // it.
      if (std::fabs(f) < 1e-6) break;
    }
    // In turns, not radians: the year's starting angle plus 1.0027379 sidereal turns per day.
    // Whole turns are dropped below.
    double theta = YearStartSiderealAngle(t.year) + 1.0027379 * static_cast<double>(t.day);
    a.theta = TwoPi * (theta - std::trunc(theta));
    // The tangent repeats every half turn, so it gives the ratio whichever quadrant the longitude
    // lies in.
    a.lon_ratio = std::tan(static_cast<double>(point.longitude_rad));
    a.lat_sine = std::sin(static_cast<double>(point.latitude_rad));
    a.el_sine = std::sin(static_cast<double>(state.elevation_rad));
    a.range_sq = static_cast<double>(state.range_km) * static_cast<double>(state.range_km);
    a.az_ratio = std::tan(static_cast<double>(state.azimuth_rad));
  }
  return steps;
}

// Recording happens before the loop and is not timed. Every result goes into one sum handed to
// DoNotOptimize, so that the compiler cannot drop a call as unused.
void BM_Floor(benchmark::State& bench, const Orbit& o) {
  const std::vector<StepArguments> steps = RecordArguments(o);
  const double incl = o.inclination_deg * RadiansPerDegree;
  int i = 0;
  double passes = 0.0;
  for (auto _ : bench) {
    const StepArguments& a = steps[i];
    double sum = std::cos(incl) + std::sin(incl);
    sum += std::cos(a.node) + std::sin(a.node) + std::cos(a.perigee) + std::sin(a.perigee);
    sum += std::sin(a.mean_anomaly) + std::sin(2.0 * a.mean_anomaly);
    for (double ea : a.ecc_anomaly) sum += std::sin(ea) + std::cos(ea);
    sum += std::cos(a.theta) + std::sin(a.theta);
    sum += std::atan(a.lon_ratio);
    // The arcsine written as an arctangent: atan(s / sqrt(1 - s²)).
    sum += std::atan(a.lat_sine / std::sqrt(1.0 - a.lat_sine * a.lat_sine));
    sum += std::sqrt(a.range_sq);
    sum += std::atan(a.el_sine / std::sqrt(1.0 - a.el_sine * a.el_sine));
    sum += std::atan(a.az_ratio);
    benchmark::DoNotOptimize(sum);
    passes += static_cast<double>(a.ecc_anomaly.size());
    if (++i == kSteps) i = 0;
  }
  // The total over all iterations, divided by their number: mean Kepler passes per step.
  bench.counters["kepler_passes"] = benchmark::Counter(passes, benchmark::Counter::kAvgIterations);
}

void BM_MapProject(benchmark::State& bench) {
  ProjectionView v;
  v.area_width = 600;
  v.area_height = 300;
  v.west_edge_deg = 180.0;
  v.east_edge_deg = -180.0;
  v.north_edge_deg = 80.0;
  v.south_edge_deg = -80.0;
  v.map_scale = 60.0;
  double lat = -70.0;
  for (auto _ : bench) {
    std::int16_t x = 0, y = 0;
    MapProject(v, lat, lat * 2.0, x, y);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    // Latitude climbs by 0.37 to 70.23, then starts again at -70, staying inside the map's 80
    // degree edges; longitude, at twice that, stays within 141 degrees.
    lat = lat > 70.0 ? -70.0 : lat + 0.37;
  }
}

void BM_GlobeProject(benchmark::State& bench) {
  ProjectionView v;
  v.top = 10;
  v.left = 10;
  v.width = 300;
  v.height = 300;
  v.centre_x = 160;
  v.centre_y = 160;
  v.central_longitude_deg = 30.0F;
  v.globe_scale_km_per_px = 50.0;
  double lat = -70.0;
  for (auto _ : bench) {
    std::int16_t x = 0, y = 0;
    bool visible = false;
    // At 2.5 times the latitude, longitude sweeps nearly the full circle, so points on both the
    // near and the far side of the globe are timed.
    GlobeProject(v, lat, lat * 2.5, 7000.0, x, y, visible);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(visible);
    lat = lat > 70.0 ? -70.0 : lat + 0.37;
  }
}

// Prints the usual table and, at the end, step / floor for each orbit (the median of the
// repetitions when --benchmark_repetitions asks for several).
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // A failed run leaves no time behind, so Ns gives 0 and Finalize omits the figure.
      if (run.error_occurred) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        // The run name carries no aggregate suffix, so the median is stored under the same key as
        // the single runs.
        median_ns_[name] = run.GetAdjustedCPUTime();
      } else if (run.run_type == Run::RT_Iteration) {
        // Each repetition overwrites the one before. The time is per iteration in the benchmark's
        // own unit; the "ns" printed by Finalize relies on the default of nanoseconds.
        last_ns_[name] = run.GetAdjustedCPUTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nstep / floor (CPU time; the step with the library's functions beside it):\n");
    for (const Orbit& o : kOrbits) {
      const double step = Ns(std::string("BM_Step/") + o.name);
      const double library = Ns(std::string("BM_LibraryStep/") + o.name);
      const double floor = Ns(std::string("BM_Floor/") + o.name);
      // Zero means not measured, for instance when a filter left the benchmark out; skipping also
      // keeps the division below from a zero floor.
      if (step <= 0.0 || floor <= 0.0) continue;
      std::printf("  %-14s %8.1f ns / %8.1f ns = %.2f", o.name, step, floor, step / floor);
      if (library > 0.0) {
        std::printf("   (library functions %8.1f ns = %.2f)", library, library / floor);
      }
      std::printf("\n");
    }
  }

 private:
  // Prefers the median, falls back on the last single run, and returns 0.0 for a name with
  // neither.
  double Ns(const std::string& name) const {
    if (const auto m = median_ns_.find(name); m != median_ns_.end()) return m->second;
    if (const auto l = last_ns_.find(name); l != last_ns_.end()) return l->second;
    return 0.0;
  }
  std::map<std::string, double> median_ns_;
  std::map<std::string, double> last_ns_;
};

}  // namespace

// Benchmarks are registered at run time because their names are built from kOrbits, and the ratio
// lines need a reporter of their own. Registration must come before the run, and the names must
// match those Finalize looks up.
int main(int argc, char** argv) {
  for (const Orbit& o : kOrbits) {
    benchmark::RegisterBenchmark((std::string("BM_Step/") + o.name).c_str(), BM_Step, o);
    benchmark::RegisterBenchmark((std::string("BM_LibraryStep/") + o.name).c_str(), BM_LibraryStep,
                                 o);
    benchmark::RegisterBenchmark((std::string("BM_Floor/") + o.name).c_str(), BM_Floor, o);
  }
  benchmark::RegisterBenchmark("BM_MapProject", BM_MapProject);
  benchmark::RegisterBenchmark("BM_GlobeProject", BM_GlobeProject);
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows, so anything left is a mistyped option and ends
  // the program before measuring.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
