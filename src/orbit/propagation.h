// Secular orbit propagation: a Keplerian ellipse whose size follows from the mean motion, whose
// node and perigee drift linearly with the Earth's oblateness, and whose mean anomaly grows with
// the mean motion and a quadratic decay term. One step gives the Earth-fixed position, the
// sub-satellite point, the revolution number and (through the observer geometry) the look angles.
#pragma once

#include <cstdint>

#include "orbit/geometry.h"
#include "orbit/real6.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::orbit {

enum class OrbitStatus : std::uint8_t {
  kOk,
  kMeanMotionNotPositive,   // n <= 0
  kEccentricityOutOfRange,  // e >= 1 or 1 - e^2 <= 0
  kNoConvergence,           // Kepler's equation not solved within the bounded passes
  kDecayed,                 // SGP4: the orbit has decayed
};

// A short English description of a status, for messages.
const char* OrbitStatusText(OrbitStatus status);

// The derived orbit.
struct OrbitState {
  Real6 semi_major_axis_km = 0.0;
  Real6 mean_anomaly_rad = 0.0;  // of the current step; set by the step in its own copy only
  Real6 px = 0.0;                // P (towards perigee) and Q (90 deg further along the orbit),
  Real6 qx = 0.0;                // unit vectors in the equatorial frame whose x axis points to
  Real6 py = 0.0;                // the vernal equinox
  Real6 qy = 0.0;
  Real6 pz = 0.0;
  Real6 qz = 0.0;
  Real6 sqrt_one_minus_e2 = 0.0;
  // The per-satellite constants of the last derivation, with the mean motion, eccentricity
  // and inclination they were derived from, so that a step re-deriving the orbit of the same
  // satellite reuses them (the values are the same ones it would compute). A mean motion of 0
  // means none.
  double drift_deg_per_day = 0.0;
  double derived_mean_motion = 0.0;
  double derived_eccentricity = 0.0;
  double derived_inclination = 0.0;
  double cos_inclination = 1.0;
  double sin_inclination = 0.0;
};

// The sub-satellite output of a step.
struct GroundPoint {
  TimeRecord time;                // in the time base of the input time, normalised
  Real6 longitude_rad = 0.0;      // positive west, 0 < longitude <= 2 pi
  Real6 latitude_rad = 0.0;       // geocentric, positive north
  Real6 altitude_km = 0.0;        // distance from the Earth's centre minus 6378.16 km
  Real6 revolution = 0.0;         // revolution number with fraction
};

// Whether the model can compute the satellite's elements (0 <= e < 1, n > 0). The tracks call
// it before they start and leave a satellite out when it fails.
OrbitStatus CheckOrbitElements(const WorkingSatellite& satellite);

// Derives the orbit at `time` (leaving mean_anomaly_rad as it was). When the elements fail the
// check, the orbit is reset and the status says why.
OrbitStatus PrepareOrbit(const WorkingSatellite& satellite, const WorkingObserver& observer,
                         const TimeRecord& time, TimeBase time_base, OrbitState& orbit);

// The last pass of the Kepler iteration: sine and cosine of the eccentric anomaly and
// 1 - e cos E, taken before the pass's final correction, and the number of passes.
struct KeplerSolution {
  double sin_e = 0.0;
  double cos_e = 1.0;
  double d = 1.0;
  int passes = 0;
};

// Solves Kepler's equation for the mean anomaly by Newton passes from a second-order start,
// until the residual is below 1e-6 rad; false when kKeplerMaxPasses do not get there.
bool SolveKepler(double mean_anomaly_rad, double eccentricity, KeplerSolution& solution);

// One prediction step. valid_revolution: the orbit is derived again when the revolution number
// of the step differs from it (the tracks pass 99999.0, so every step re-derives it). On a
// status other than kOk nothing is written.
OrbitStatus ComputeSatelliteState(Real6 valid_revolution, Real6& revolution,
                                  const WorkingObserver& observer,
                                  const WorkingSatellite& satellite, const TimeRecord& time,
                                  TimeBase time_base, const StationRecord& station,
                                  OrbitState orbit, GroundPoint& point, SatelliteState& state);

namespace detail {
// The same step with the C library's sines, cosines and arctangents throughout (the step as it
// was before it had functions of its own), for the tests and the benchmark that compare the two.
OrbitStatus ComputeSatelliteStateWithLibrary(Real6 valid_revolution, Real6& revolution,
                                             const WorkingObserver& observer,
                                             const WorkingSatellite& satellite,
                                             const TimeRecord& time, TimeBase time_base,
                                             const StationRecord& station, OrbitState orbit,
                                             GroundPoint& point, SatelliteState& state);
}  // namespace detail

}  // namespace orb::orbit
