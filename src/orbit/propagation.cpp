/*
 * Carries a satellite's stored elements to a given time and reports where it stands over the Earth
 * and in the observer's sky. PrepareOrbit derives an OrbitState once; Step then takes a copy of
 * it, refreshes it when the revolution number differs, solves Kepler's equation, turns the
 * position from the orbit plane into the equatorial and then the Earth-fixed frame, and passes
 * that on for the look angles. Step, Kepler and DeriveOrientation are templates over a set of
 * mathematical functions, so the fast and the library variants share the same formulas. Nothing is
 * kept between calls except what the caller holds in its OrbitState.
 */
#include "orbit/propagation.h"

#include <cmath>
#include <type_traits>

#include "orbit/constants.h"
#include "orbit/functions.h"
#include "orbit/look_angles.h"

namespace orb::orbit {
namespace {

// The working satellite's stored values, each read once per step.
struct Elements {
  int epoch_year = 0;
  double epoch_day = 0.0;
  // Revolutions per day squared, multiplied by the square of the elapsed days with no factor of
  // one half.
  double decay = 0.0;
  double inclination = 0.0;
  double node = 0.0;
  double eccentricity = 0.0;
  double perigee = 0.0;
  double mean_anomaly = 0.0;
  double mean_motion = 0.0;
  double revolution = 0.0;
};

// The values are matched to the fields of Elements by position, so the order here must follow the
// declaration; two swapped doubles would still compile.
Elements Read(const WorkingSatellite& s) {
  return Elements{s.epoch_year,
                  s.epoch_day.ToDouble(),
                  s.decay_rate.ToDouble(),
                  s.inclination_rad.ToDouble(),
                  s.right_ascension_rad.ToDouble(),
                  s.eccentricity.ToDouble(),
                  s.argument_of_perigee_rad.ToDouble(),
                  s.mean_anomaly_rad.ToDouble(),
                  s.mean_motion_rev_per_day.ToDouble(),
                  s.revolution_number.ToDouble()};
}

// The negated comparisons also refuse NaN. The second eccentricity test catches values such as
// -1.5, which is below 1 but makes 1 - e^2 equal to -1.25; DeriveShape takes the square root of
// that quantity and divides by its square.
OrbitStatus Check(double mean_motion, double eccentricity) {
  if (!(mean_motion > 0.0)) return OrbitStatus::kMeanMotionNotPositive;
  if (!(eccentricity < 1.0) || !(1.0 - eccentricity * eccentricity > 0.0)) {
    return OrbitStatus::kEccentricityOutOfRange;
  }
  return OrbitStatus::kOk;
}

// The time in UTC, and its day as stored.
TimeRecord ToUtc(const TimeRecord& time, TimeBase time_base, const WorkingObserver& observer,
                 double& utc_day) {
  TimeRecord utc = time;
  utc_day = time.day.ToDouble();
  if (time_base == TimeBase::kLocal) {
    // Local time is UTC plus the zone, so the zone comes off here: local day 10.5 in a zone of
    // 1/24 day is UTC day 10.4583. The day is read back after normalising, and callers must pair
    // it with the year of the returned record, not with that of the input.
    utc.day = utc_day - static_cast<double>(observer.time_zone_days);
    NormaliseTime(utc);
    utc_day = utc.day.ToDouble();
  }
  return utc;
}

// The size of the orbit and its drift rate: a, sqrt(1 - e^2) and k; and the sine and cosine
// of the inclination.
void DeriveShape(double mean_motion, double eccentricity, double inclination, OrbitState& orbit) {
  // Kepler's third law: the cube of the axis goes with the inverse square of the mean motion, so
  // doubling the mean motion divides the axis by about 1.59. Check must have passed first, since a
  // mean motion of 0 would divide by zero.
  orbit.semi_major_axis_km = Power(kSemiMajorAxisFactor / (mean_motion * mean_motion), kOneThird);
  const double s = 1.0 - eccentricity * eccentricity;
  orbit.sqrt_one_minus_e2 = std::sqrt(s);
  // Read back from the stored Real6, so the drift rate rests on the same axis value that Step
  // later uses for the position.
  const double a_km = orbit.semi_major_axis_km.ToDouble();
  orbit.drift_deg_per_day = kDriftDegPerDay * Power(kEarthRadiusKm / a_km, kDriftExponent) / (s * s);
  // The inputs are recorded beside the results because SameShape judges by them whether the
  // results may be reused. Any new input to this derivation has to be recorded and compared too.
  orbit.derived_mean_motion = mean_motion;
  orbit.derived_eccentricity = eccentricity;
  const detail::SinCosValue i = StepFunctions::SinCos(inclination);
  orbit.cos_inclination = i.cos;
  orbit.sin_inclination = i.sin;
  orbit.derived_inclination = inclination;
}

// Exact equality is enough, as both sides come from the same stored elements. A fresh or reset
// OrbitState has a mean motion of 0, which Check refuses in the elements, so it never matches.
bool SameShape(const OrbitState& orbit, const Elements& el) {
  return orbit.derived_mean_motion == el.mean_motion &&
         orbit.derived_eccentricity == el.eccentricity &&
         orbit.derived_inclination == el.inclination;
}

// The node and perigee drifted over dt_days from the epoch, as the P and Q vectors. The step's
// own functions take the inclination's sine and cosine derived with the shape; the library's
// compute them each time.
template <typename Functions>
[[gnu::always_inline]] inline void DeriveOrientation(const Elements& el, double dt_days,
                                                     OrbitState& orbit) {
  const double k = orbit.drift_deg_per_day;
  constexpr bool kOwn = std::is_same_v<Functions, StepFunctions>;
  // The stored cosine and sine are valid only after DeriveShape has run for these elements, so
  // both callers see to the shape before the orientation.
  const double cos_i = kOwn ? orbit.cos_inclination : std::cos(el.inclination);
  const double sin_i = kOwn ? orbit.sin_inclination : std::sin(el.inclination);
  // The drift rate is in degrees per day, so the sum is made in degrees and turned back to
  // radians. With cos i = 0.5, a rate of 8 and 2 days, the node moves by -8 deg; beyond 90 deg of
  // inclination the cosine changes sign and so does the drift.
  const double node = RadiansPerDegree * (DegreesPerRadian * el.node - cos_i * k * dt_days);
  // The perigee stands still where the factor times cos^2 i equals the offset, and drifts the
  // opposite way on the other side of that inclination.
  const double perigee =
      RadiansPerDegree * ((kPerigeeDriftFactor * cos_i * cos_i - kPerigeeDriftOffset) * k * dt_days +
                          DegreesPerRadian * el.perigee);
  const detail::SinCosValue node_sc = Functions::SinCos(node);
  const detail::SinCosValue perigee_sc = Functions::SinCos(perigee);
  const double cos_node = node_sc.cos;
  const double sin_node = node_sc.sin;
  const double cos_perigee = perigee_sc.cos;
  const double sin_perigee = perigee_sc.sin;
  // The first two columns of the rotation by node, inclination and perigee. At zero inclination
  // they reduce to px = cos(node + perigee), py = sin(node + perigee) and pz = 0, a quick check on
  // the signs.
  orbit.px = cos_node * cos_perigee - cos_i * sin_node * sin_perigee;
  orbit.qx = -cos_node * sin_perigee - cos_i * sin_node * cos_perigee;
  orbit.py = sin_node * cos_perigee + cos_i * cos_node * sin_perigee;
  orbit.qy = cos_i * cos_node * cos_perigee - sin_node * sin_perigee;
  orbit.pz = sin_i * sin_perigee;
  orbit.qz = sin_i * cos_perigee;
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new status is left out; the last
// return serves values outside the enumeration. The texts are literals, so callers need not free
// them.
const char* OrbitStatusText(OrbitStatus status) {
  switch (status) {
    case OrbitStatus::kOk:
      return "ok";
    case OrbitStatus::kMeanMotionNotPositive:
      return "mean motion is not above 0";
    case OrbitStatus::kEccentricityOutOfRange:
      return "eccentricity is not below 1";
    case OrbitStatus::kNoConvergence:
      return "Kepler's equation does not converge";
    case OrbitStatus::kDecayed:
      return "the orbit has decayed";
  }
  return "unknown";
}

// Applies the same Check as PrepareOrbit and Step, so elements accepted here are not refused
// there; a step can still end in kNoConvergence.
OrbitStatus CheckOrbitElements(const WorkingSatellite& satellite) {
  return Check(satellite.mean_motion_rev_per_day.ToDouble(), satellite.eccentricity.ToDouble());
}

OrbitStatus PrepareOrbit(const WorkingSatellite& satellite, const WorkingObserver& observer,
                         const TimeRecord& time, TimeBase time_base, OrbitState& orbit) {
  const Elements el = Read(satellite);
  const OrbitStatus status = Check(el.mean_motion, el.eccentricity);
  if (status != OrbitStatus::kOk) {
    // The reset clears the recorded mean motion, so no later step can take an earlier satellite's
    // shape for its own.
    orbit = OrbitState{};
    return status;
  }
  double utc_day = 0.0;
  const TimeRecord utc = ToUtc(time, time_base, observer, utc_day);
  // The shape comes first because the orientation reads its drift rate and the inclination's sine
  // and cosine.
  DeriveShape(el.mean_motion, el.eccentricity, el.inclination, orbit);
  DeriveOrientation<StepFunctions>(el, DaysBetween(utc.year, utc_day, el.epoch_year, el.epoch_day),
                                   orbit);
  return OrbitStatus::kOk;
}

namespace {

// The sine and cosine of `to` from those of `from` when the two angles are near (the step
// from one to the other below 0.12 rad, exact as a difference): turned by the difference, with
// its series, which is shorter than a fresh evaluation; else evaluated afresh.
[[gnu::always_inline]] inline detail::SinCosValue SinCosNear(const detail::SinCosValue& at,
                                                             double from, double to) {
  const double d = to - from;
  const double size = std::fabs(d);
  // The sum formulas need the true difference, so a subtraction that was rounded goes to the fresh
  // evaluation, as does NaN through the negated comparison.
  if (!(size < 0.12) || from + d != to) return detail::StepSinCos(to);
  const double d2 = d * d;
  const double d4 = d2 * d2;
  // The cosine is held as cos d - 1 to keep its small digits: for d = 0.001 it is about -5e-7,
  // much of whose precision would be lost beside the 1.
  double sin_d = 0.0, cos_d_m1 = 0.0;
  if (size < 1.0 / 64.0) {
    // sin d and cos d - 1 to the 8th power: what they leave is below 1e-22.
    sin_d = d + (d * d2) * ((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0));
    cos_d_m1 = d2 * ((-0.5 + d2 * (1.0 / 24.0)) + d4 * (-1.0 / 720.0 + d2 * (1.0 / 40320.0)));
  } else {
    // To the 12th power below 0.12 rad: below 2e-20.
    const double d8 = d4 * d4;
    sin_d = d + (d * d2) * (((-1.0 / 6.0 + d2 * (1.0 / 120.0)) +
                             d4 * (-1.0 / 5040.0 + d2 * (1.0 / 362880.0))) +
                            d8 * (-1.0 / 39916800.0));
    cos_d_m1 = d2 * (((-0.5 + d2 * (1.0 / 24.0)) + d4 * (-1.0 / 720.0 + d2 * (1.0 / 40320.0))) +
                     d8 * (-1.0 / 3628800.0 + d2 * (1.0 / 479001600.0)));
  }
  // The sum formulas with the unchanged part kept apart:
  // sin(a + d) = sin a + (sin a (cos d - 1) + cos a sin d).
  return {at.sin + (at.sin * cos_d_m1 + at.cos * sin_d),
          at.cos + (at.cos * cos_d_m1 - at.sin * sin_d)};
}

// Newton's method on f = E - e sin E - M, whose derivative is d = 1 - e cos E. For M = 1 and e =
// 0.1 the start is about 1.08869 and the first residual about 9e-5; the second is below the
// tolerance, so it ends with 2 passes. On failure the solution is left untouched.
template <typename Functions>
[[gnu::always_inline]] inline bool Kepler(double mean_anomaly_rad, double eccentricity,
                                          KeplerSolution& solution) {
  constexpr bool kOwn = std::is_same_v<Functions, StepFunctions>;
  const double m = mean_anomaly_rad;
  const double e = eccentricity;
  // The step's own functions take the sine of M with its cosine (and sin 2M as 2 sin M cos M),
  // and turn them on to each pass's angle while the passes move it little.
  const detail::SinCosValue m_sc =
      kOwn ? Functions::SinCos(m) : detail::SinCosValue{Functions::Sin(m), 1.0};
  // The 1.0 given as the library variant's cosine of M is never read: that variant takes sin 2M
  // directly and evaluates each pass afresh.
  const double sin_2m = kOwn ? 2.0 * (m_sc.sin * m_sc.cos) : Functions::Sin(2.0 * m);
  double ecc_anomaly = m + e * m_sc.sin + 0.5 * e * e * sin_2m;
  detail::SinCosValue last = m_sc;
  double last_angle = m;
  for (int pass = 1; pass <= kKeplerMaxPasses; ++pass) {
    const detail::SinCosValue sc =
        kOwn ? SinCosNear(last, last_angle, ecc_anomaly) : Functions::SinCos(ecc_anomaly);
    last = sc;
    last_angle = ecc_anomaly;
    const double sin_e = sc.sin;
    const double cos_e = sc.cos;
    // For an eccentricity from 0 to below 1 this is at least 1 - e, so the division is sound. Step
    // has checked that beforehand; SolveKepler relies on its caller.
    const double d = 1.0 - e * cos_e;
    const double f = (ecc_anomaly - e * sin_e) - m;
    // This correction serves the next pass. The solution keeps the sine, cosine and d of the angle
    // before it, so the three belong to one and the same angle.
    ecc_anomaly -= f / d;
    if (std::fabs(f) < kKeplerToleranceRad) {
      solution = KeplerSolution{sin_e, cos_e, d, pass};
      return true;
    }
  }
  return false;
}

// The orbit arrives by value, so the mean anomaly and any new derivation stay in this copy and the
// caller's orbit is unchanged.
template <typename Functions>
OrbitStatus Step(Real6 valid_revolution, Real6& revolution, const WorkingObserver& observer,
                 const WorkingSatellite& satellite, const TimeRecord& time, TimeBase time_base,
                 const StationRecord& station, OrbitState orbit, GroundPoint& point,
                 SatelliteState& state) {
  const Elements el = Read(satellite);
  const OrbitStatus status = Check(el.mean_motion, el.eccentricity);
  if (status != OrbitStatus::kOk) return status;

  double utc_day = 0.0;
  const TimeRecord utc = ToUtc(time, time_base, observer, utc_day);
  const double dt_days = DaysBetween(utc.year, utc_day, el.epoch_year, el.epoch_day);
  // Revolutions since the epoch: mean motion 15, decay 0.001 and 2 days give 30 + 0.004 = 30.004.
  // Before the epoch the linear part is negative, while the decay term keeps its sign.
  const double growth_rev = el.mean_motion * dt_days + el.decay * dt_days * dt_days;
  const Real6 step_revolution = el.revolution + growth_rev;
  const double m_rev = el.mean_anomaly / TwoPi + growth_rev;
  // Drops whole turns but keeps the sign: 30.504 revolutions leave 0.504, or about 3.167 rad, and
  // -29.504 leave -0.504. The angle therefore lies between -2 pi and 2 pi.
  orbit.mean_anomaly_rad = TwoPi * (m_rev - std::trunc(m_rev));

  // The orbit of this step's time, derived again (reusing the shape of the same elements).
  if (static_cast<double>(step_revolution) != static_cast<double>(valid_revolution)) {
    // The shape depends on the elements alone and can be reused, but node and perigee move with
    // time and are derived anew. When the revolution numbers agree, the caller's orbit is used as
    // it stands, so it must belong to that revolution.
    if (!SameShape(orbit, el)) DeriveShape(el.mean_motion, el.eccentricity, el.inclination, orbit);
    DeriveOrientation<Functions>(el, dt_days, orbit);
  }

  const double e = el.eccentricity;
  KeplerSolution kepler;
  if (!Kepler<Functions>(orbit.mean_anomaly_rad.ToDouble(), e, kepler))
    return OrbitStatus::kNoConvergence;

  const double a_km = orbit.semi_major_axis_km.ToDouble();
  // Position in the orbit plane from the Earth's centre, x towards perigee. At perigee E = 0 gives
  // x = a(1 - e), y = 0 and r = a(1 - e).
  const double x_km = a_km * (kepler.cos_e - e);
  const double y_km = a_km * static_cast<double>(orbit.sqrt_one_minus_e2) * kepler.sin_e;
  const double r_km = a_km * kepler.d;

  const double eq_x = static_cast<double>(orbit.px) * x_km + static_cast<double>(orbit.qx) * y_km;
  const double eq_y = static_cast<double>(orbit.py) * x_km + static_cast<double>(orbit.qy) * y_km;
  const double eq_z = static_cast<double>(orbit.pz) * x_km + static_cast<double>(orbit.qz) * y_km;

  // Counted in revolutions until the next line drops the whole turns. Year and day must both be
  // UTC, as the Earth's rotation is reckoned from the start of that year.
  double theta = YearStartSiderealAngle(utc.year) + kSiderealRevPerDay * utc_day;
  theta = TwoPi * (theta - std::trunc(theta));
  const detail::SinCosValue theta_sc = Functions::SinCos(theta);
  const double cos_theta = theta_sc.cos;
  const double sin_theta = theta_sc.sin;
  // Turns the equatorial axes by the sidereal angle about the Earth's axis, which leaves z as it
  // was.
  const EarthFixedPosition fixed{eq_x * cos_theta + eq_y * sin_theta,
                                 eq_y * cos_theta - eq_x * sin_theta, eq_z};

  // Outputs are written from here on; each failure has returned above, so a failed step leaves the
  // caller's values alone.
  revolution = step_revolution;
  // Subtracting from a full turn makes west positive: a point at 45 deg east comes out as 315 deg.
  point.longitude_rad = TwoPi - Atan2Full<Functions>(fixed.y_km, fixed.x_km);
  point.latitude_rad = ArcSinOfQuotient<Functions>(eq_z, r_km, r_km * r_km);
  point.altitude_km = r_km - kEarthRadiusKm;
  point.time = utc;
  if (time_base == TimeBase::kLocal) {
    // Puts back the zone that ToUtc took off, so the result is in the caller's time base. This has
    // to precede the look angles, which are given point.time.
    point.time.day = utc_day + static_cast<double>(observer.time_zone_days);
    NormaliseTime(point.time);
  }
  point.revolution = step_revolution;

  detail::LookAngles<Functions>(fixed, station, point.time, state);
  return OrbitStatus::kOk;
}

}  // namespace

bool SolveKepler(double mean_anomaly_rad, double eccentricity, KeplerSolution& solution) {
  return Kepler<StepFunctions>(mean_anomaly_rad, eccentricity, solution);
}

OrbitStatus ComputeSatelliteState(Real6 valid_revolution, Real6& revolution,
                                  const WorkingObserver& observer,
                                  const WorkingSatellite& satellite, const TimeRecord& time,
                                  TimeBase time_base, const StationRecord& station,
                                  OrbitState orbit, GroundPoint& point, SatelliteState& state) {
  return Step<StepFunctions>(valid_revolution, revolution, observer, satellite, time, time_base,
                             station, orbit, point, state);
}

namespace detail {
// Differs from ComputeSatelliteState in the template argument alone, so a change to Step reaches
// both and their results stay comparable.
OrbitStatus ComputeSatelliteStateWithLibrary(Real6 valid_revolution, Real6& revolution,
                                             const WorkingObserver& observer,
                                             const WorkingSatellite& satellite,
                                             const TimeRecord& time, TimeBase time_base,
                                             const StationRecord& station, OrbitState orbit,
                                             GroundPoint& point, SatelliteState& state) {
  return Step<LibraryFunctions>(valid_revolution, revolution, observer, satellite, time, time_base,
                                station, orbit, point, state);
}
}  // namespace detail

}  // namespace orb::orbit
