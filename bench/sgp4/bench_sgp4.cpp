// Cost of one SGP4 step for a low and a deep-space orbit (TEME position and velocity), of the
// same step with the observer geometry a track makes (ground point and look angles), and of the
// secular model's step on the same element sets. run.sh runs this and satellite.js on the same
// sets and prints the comparison.

#include <benchmark/benchmark.h>

#include "orbit/constants.h"
#include "orbit/propagation.h"
#include "orbit/sgp4/sgp4.h"
#include "orbit/sgp4/sgp4_step.h"

namespace {

using namespace orb::orbit;
using orb::Real6;

struct Set {
  const char* name;
  const char* line1;
  const char* line2;
};
// The sets of run.sh's satellite.js half: a low orbit, and a 12-hour resonant Molniya orbit
// (deep space: lunar-solar terms and the resonance integration).
constexpr Set kSets[] = {
    {"low", "1 25544U 98067A   25350.51892361  .00016717  00000+0  29964-3 0  9994",
     "2 25544  51.6312 145.2786 0003915 310.5481  49.5218 15.49815437539129"},
    {"deep", "1 08195U 75081A   06176.33215444  .00000099  00000-0  11873-3 0   813",
     "2 08195  64.1586 279.0717 6877146 264.7651  20.2257  2.00491383225656"},
};
constexpr int kSteps = 1440;        // one day of one-minute steps, then round again
constexpr double kStepMinutes = 1.0;

const Set& Chosen(const benchmark::State& state) { return kSets[state.range(0)]; }

void BM_Sgp4Step(benchmark::State& state) {
  sgp4::ElementSet set;
  sgp4::ParseElementLines(Chosen(state).line1, Chosen(state).line2, set);
  sgp4::Sgp4Orbit orbit;
  sgp4::InitOrbit(set, orbit);
  int i = 0;
  for (auto _ : state) {
    sgp4::TemeState s;
    benchmark::DoNotOptimize(sgp4::Propagate(orbit, i * kStepMinutes, s));
    benchmark::DoNotOptimize(s);
    if (++i == kSteps) i = 0;
  }
  state.SetLabel(Chosen(state).name);
}

WorkingSatellite Working(const sgp4::ElementSet& set) {
  WorkingSatellite s;
  s.epoch_year = static_cast<std::int16_t>(set.epoch_year);
  s.epoch_day = set.epoch_day;
  s.inclination_rad = set.inclination_rad;
  s.right_ascension_rad = set.right_ascension_rad;
  s.eccentricity = set.eccentricity;
  s.argument_of_perigee_rad = set.argument_of_perigee_rad;
  s.mean_anomaly_rad = set.mean_anomaly_rad;
  s.mean_motion_rev_per_day = set.mean_motion_rev_per_day;
  s.revolution_number = 1000.0;
  return s;
}

WorkingObserver Observer() {
  WorkingObserver o;
  o.longitude_rad = 77.0 * RadiansPerDegree;
  o.latitude_rad = 38.9 * RadiansPerDegree;
  return o;
}

// The step of a track: SGP4, the Earth-fixed turn, ground point and look angles.
void BM_Sgp4TrackStep(benchmark::State& state) {
  sgp4::PreparedSet prepared;
  sgp4::ParseElementLines(Chosen(state).line1, Chosen(state).line2, prepared.set);
  sgp4::InitOrbit(prepared.set, prepared.orbit);
  const WorkingSatellite satellite = Working(prepared.set);
  const WorkingObserver observer = Observer();
  StationRecord station;
  ComputeStation(observer, station);
  SatelliteState look;
  TimeRecord time{satellite.epoch_year, satellite.epoch_day};
  int i = 0;
  for (auto _ : state) {
    TimeRecord at = time;
    at.day = static_cast<double>(time.day) + i * kStepMinutes / 1440.0;
    NormaliseTime(at);
    Real6 revolution = 0.0;
    GroundPoint point;
    benchmark::DoNotOptimize(sgp4::ComputeSgp4SatelliteState(
        prepared, revolution, observer, satellite, at, TimeBase::kUtc, station, point, look));
    if (++i == kSteps) i = 0;
  }
  state.SetLabel(Chosen(state).name);
}

// The secular model's step of a track on the same elements.
void BM_SecularTrackStep(benchmark::State& state) {
  sgp4::ElementSet set;
  sgp4::ParseElementLines(Chosen(state).line1, Chosen(state).line2, set);
  const WorkingSatellite satellite = Working(set);
  const WorkingObserver observer = Observer();
  StationRecord station;
  ComputeStation(observer, station);
  SatelliteState look;
  TimeRecord time{satellite.epoch_year, satellite.epoch_day};
  OrbitState orbit;
  PrepareOrbit(satellite, observer, time, TimeBase::kUtc, orbit);
  int i = 0;
  for (auto _ : state) {
    TimeRecord at = time;
    at.day = static_cast<double>(time.day) + i * kStepMinutes / 1440.0;
    NormaliseTime(at);
    Real6 revolution = 0.0;
    GroundPoint point;
    benchmark::DoNotOptimize(ComputeSatelliteState(kRederiveEveryStep, revolution, observer,
                                                   satellite, at, TimeBase::kUtc, station,
                                                   orbit, point, look));
    if (++i == kSteps) i = 0;
  }
  state.SetLabel(Chosen(state).name);
}

BENCHMARK(BM_Sgp4Step)->Arg(0)->Arg(1);
BENCHMARK(BM_Sgp4TrackStep)->Arg(0)->Arg(1);
BENCHMARK(BM_SecularTrackStep)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
