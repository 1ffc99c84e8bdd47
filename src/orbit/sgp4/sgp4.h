// SGP4 and SDP4: the analytic propagation theory of the two-line element sets (Hoots and
// Roehrich 1980, with the 2006 revisions of Vallado, Crawford, Hujsak and Kelso), WGS-72
// constants, positions and velocities in the true-equator mean-equinox frame (TEME).
// Orbits of a period of 225 minutes or more take the deep-space branch (lunar and solar
// terms, 12-hour and 24-hour resonances). Failures are returned as status values; nothing
// written by a failed call, so no output is ever NaN.
#pragma once

#include <cstdint>
#include <string_view>

namespace orb::orbit::sgp4 {

// The numeric codes are those the verification ephemerides of the theory use.
enum class Sgp4Status : std::uint8_t {
  kOk = 0,
  kMeanEccentricityOutOfRange = 1,  // the drag-updated mean eccentricity left -0.001..1
  kMeanMotionNotPositive = 2,
  kPerturbedEccentricityOutOfRange = 3,  // after the lunar-solar periodic terms
  kSemiLatusRectumNegative = 4,
  kDecayed = 6,      // the position lies inside the Earth
  kBadElements = 7,  // the element set itself: e outside 0..1, n <= 0, not finite
};

int Sgp4StatusCode(Sgp4Status status);
const char* Sgp4StatusText(Sgp4Status status);

// WGS-72, as the element sets are fitted with.
inline constexpr double kWgs72RadiusKm = 6378.135;
inline constexpr double kEarthMuKm3PerS2 = 398600.8;
inline constexpr double kJ2 = 0.001082616;
inline constexpr double kJ3 = -0.00000253881;
inline constexpr double kJ4 = -0.00000165597;
inline constexpr double kMinutesPerDay = 1440.0;

// Mean elements of one element set.
struct ElementSet {
  long catalogue_number = 0;
  int epoch_year = 2000;   // four digits
  double epoch_day = 1.0;  // 1.0 = 00:00 UTC on 1 January
  double bstar_per_earth_radius = 0.0;
  double inclination_rad = 0.0;
  double right_ascension_rad = 0.0;  // of the ascending node
  double eccentricity = 0.0;
  double argument_of_perigee_rad = 0.0;
  double mean_anomaly_rad = 0.0;
  double mean_motion_rev_per_day = 0.0;  // as the set gives it (Kozai)
};

// The Julian date of an epoch given as a year and a day of the year with fraction.
double JulianDate(int year, double day);

// Reads the element lines (columns as the two-line format places them; the checksum column
// is not checked here). False, leaving set unchanged, when a field does not read.
bool ParseElementLines(std::string_view line1, std::string_view line2, ElementSet& set);

// Everything the propagation needs, derived once per element set.
struct Sgp4Orbit {
  bool deep_space = false;
  bool simplified = false;  // perigee below 220 km: the short drag series
  // Epoch elements (no: the un-Kozai'd mean motion, rad/min).
  double bstar = 0, incl = 0, node = 0, ecc = 0, argp = 0, mo = 0, no = 0;
  double epoch_jd = 0, gst_rad = 0;
  double a_no = 0;  // (xke / no)^(2/3), Earth radii
  double sin_incl = 0, cos_incl = 1;
  // Near-Earth secular and drag terms.
  double aycof = 0, con41 = 0, cc1 = 0, cc4 = 0, cc5 = 0, d2 = 0, d3 = 0, d4 = 0, delmo = 0;
  double eta = 0, argpdot = 0, omgcof = 0, sinmao = 0, t2cof = 0, t3cof = 0, t4cof = 0;
  double t5cof = 0, x1mth2 = 0, x7thm1 = 0, mdot = 0, nodedot = 0, xlcof = 0, xmcof = 0;
  double nodecf = 0;
  // Deep space: lunar-solar periodic coefficients.
  double e3 = 0, ee2 = 0, se2 = 0, se3 = 0, sgh2 = 0, sgh3 = 0, sgh4 = 0, sh2 = 0, sh3 = 0;
  double si2 = 0, si3 = 0, sl2 = 0, sl3 = 0, sl4 = 0, xgh2 = 0, xgh3 = 0, xgh4 = 0, xh2 = 0;
  double xh3 = 0, xi2 = 0, xi3 = 0, xl2 = 0, xl3 = 0, xl4 = 0, zmol = 0, zmos = 0;
  // Deep space: secular rates and resonance (resonance 0 none, 1 one day, 2 half a day).
  int resonance = 0;
  double dedt = 0, didt = 0, dmdt = 0, dnodt = 0, domdt = 0;
  double d2201 = 0, d2211 = 0, d3210 = 0, d3222 = 0, d4410 = 0, d4422 = 0, d5220 = 0;
  double d5232 = 0, d5421 = 0, d5433 = 0, del1 = 0, del2 = 0, del3 = 0;
  double xfact = 0, xlamo = 0;
  // Half-day resonance: the perigee at the epoch and its turn in one 720-minute step.
  double sin_argp = 0, cos_argp = 1, sin_argp_step = 0, cos_argp_step = 1;
  // The rates of the resonance integration at the epoch.
  double xndt0 = 0, xnddt0 = 0, xldot0 = 0;
  // The last whole step of the resonance integration that Propagate reached: later times on
  // its side of the epoch go on from it instead of from the epoch (with the same values), so
  // that a track weeks after the epoch costs no more per step. An orbit is therefore not to be
  // propagated from two threads at once.
  struct ResonanceStep {
    double atime = 0, xli = 0, xni = 0, xndt = 0, xnddt = 0, xldot = 0;
    double sin_omi = 0, cos_omi = 1;
  };
  mutable ResonanceStep last_resonance_step;
};

// Position and velocity in TEME.
struct TemeState {
  double x_km = 0, y_km = 0, z_km = 0;
  double vx_km_s = 0, vy_km_s = 0, vz_km_s = 0;
};

// Derives the orbit and checks it with a propagation to the epoch; on a status other than
// kOk the orbit must not be propagated.
Sgp4Status InitOrbit(const ElementSet& set, Sgp4Orbit& orbit);

// The state minutes_since_epoch after the epoch (negative before it). On a status other than
// kOk, state is left as it was.
Sgp4Status Propagate(const Sgp4Orbit& orbit, double minutes_since_epoch, TemeState& state);

// Greenwich mean sidereal angle (IAU 1982) of a UT1 Julian date, radians 0..2 pi.
double GreenwichSiderealRad(double julian_date);

}  // namespace orb::orbit::sgp4
