// A seven-day pass list for 100 satellites over one observer, against a one-second scan of the
// same model (the scan is what the search replaces).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/passes.h"
#include "orbit/working_records.h"

namespace orb::orbit {
namespace {

// Times two ways of counting passes over a fixed, repeatable set of orbits. Both benchmarks build
// the same catalogue and observer outside the timed loop, then make a look-angle model and a
// request for each satellite inside it. One hands them to the pass search, the other steps through
// the interval counting rises above the minimum elevation. Each reports its count as "passes", so
// the two results can be compared.
constexpr int kSatellites = 100;
constexpr double kDays = 7.0;

// A mixed catalogue: mostly low orbits of every inclination, some medium and eccentric ones,
// a few geostationary.
std::vector<WorkingSatellite> Catalogue() {
  std::vector<WorkingSatellite> list;
  for (int i = 0; i < kSatellites; ++i) {
    WorkingSatellite s;
    s.epoch_year = 2026;
    // Epochs run from day 350 to 356, so none is later than the requested start on day 356.
    s.epoch_day = 350.0 + (i % 7);
    // 37 shares no factor with 100, so the 100 low-orbit values of n are all different, from 14.0
    // to 15.584.
    double n = 14.0 + 1.6 * ((i * 37) % 100) / 100.0, e = 0.0005 + 0.002 * (i % 5);
    double inc = 20.0 + (i * 53) % 80;
    if (i % 10 == 7) {
      n = 2.00563;  // Molniya
      e = 0.72;
      inc = 63.4;
    } else if (i % 10 == 3) {
      n = 6.0 + i % 4;  // medium and eccentric
      e = 0.1 + 0.05 * (i % 3);
    } else if (i % 25 == 11) {
      n = 1.00273791;  // geostationary
      e = 0.0002;
      inc = 0.05;
    }
    s.mean_motion_rev_per_day = n;
    s.eccentricity = e;
    s.inclination_rad = inc * RadiansPerDegree;
    s.right_ascension_rad = ((i * 71) % 360) * RadiansPerDegree;
    s.argument_of_perigee_rad = (i % 10 == 7 ? 270.0 : (i * 29) % 360) * RadiansPerDegree;
    s.mean_anomaly_rad = ((i * 97) % 360) * RadiansPerDegree;
    s.base_frequency_mhz = 145.8;
    list.push_back(s);
  }
  return list;
}

WorkingObserver Greenwich() {
  WorkingObserver o;
  o.latitude_rad = 51.4769 * RadiansPerDegree;
  o.longitude_rad = 0.0015 * RadiansPerDegree;
  o.minimum_elevation_rad = 5.0 * RadiansPerDegree;
  o.height_m = 46.0;
  return o;
}

PassRequest Request(const WorkingObserver& observer, const WorkingSatellite& s) {
  StationRecord station;
  ComputeStation(observer, station);
  PassRequest r;
  r.start_day = PassDay(TimeRecord{2026, 356.0});
  r.end_day = r.start_day + kDays;
  r.minimum_elevation_rad = observer.minimum_elevation_rad.ToDouble();
  r.observer_radius_km = ObserverRadiusKm(station);
  // The bounds depend on the satellite's own mean motion and eccentricity, so a request can't be
  // shared across the catalogue.
  r.bounds = PassBoundsFor(s.mean_motion_rev_per_day.ToDouble(), s.eccentricity.ToDouble());
  return r;
}

void BM_PassListSearch(benchmark::State& state) {
  const std::vector<WorkingSatellite> catalogue = Catalogue();
  const WorkingObserver observer = Greenwich();
  std::size_t passes = 0;
  long long evaluations = 0;
  for (auto _ : state) {
    // Both totals restart here, so the counters describe one pass over the catalogue however many
    // iterations run.
    passes = 0;
    evaluations = 0;
    for (const WorkingSatellite& s : catalogue) {
      const LookAngleFunction model = SecularLookAngles(s, observer);
      const LookAngleFunction counted = [&](double day, bool rate, LookAngles& look) {
        // A call that also asks for the rate counts as two, so model_steps can exceed the number
        // of calls.
        evaluations += rate ? 2 : 1;
        return model(day, rate, look);
      };
      const PassSearch found = FindPasses(Request(observer, s), counted);
      passes += found.passes.size();
    }
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = static_cast<double>(passes);
  state.counters["model_steps"] = static_cast<double>(evaluations);
}
BENCHMARK(BM_PassListSearch)->Unit(benchmark::kMillisecond);

void BM_PassListOneSecondScan(benchmark::State& state) {
  const std::vector<WorkingSatellite> catalogue = Catalogue();
  const WorkingObserver observer = Greenwich();
  std::size_t passes = 0;
  for (auto _ : state) {
    passes = 0;
    for (const WorkingSatellite& s : catalogue) {
      const LookAngleFunction model = SecularLookAngles(s, observer);
      const PassRequest r = Request(observer, s);
      // Seven days give 604800 seconds; with both ends included, that is 604801 samples per
      // satellite.
      const long long seconds = std::llround((r.end_day - r.start_day) * 86400.0);
      // Starting as not up makes a satellite already above the limit at the first sample count as
      // one pass.
      bool up = false;
      for (long long i = 0; i <= seconds; ++i) {
        LookAngles look;
        // Deriving the time from i avoids the rounding error that repeated addition would build
        // up.
        model(r.start_day + static_cast<double>(i) / 86400.0, false, look);
        const bool above = look.elevation_rad >= r.minimum_elevation_rad;
        if (above && !up) ++passes;
        up = above;
      }
    }
    benchmark::DoNotOptimize(passes);
  }
  state.counters["passes"] = static_cast<double>(passes);
}
// One iteration already makes about 60 million model calls, so the count is fixed at one.
BENCHMARK(BM_PassListOneSecondScan)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace orb::orbit

BENCHMARK_MAIN();
