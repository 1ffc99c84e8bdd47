/*
 * Turns a set of mean orbital elements into position and velocity at a given number of minutes
 * after the epoch. InitOrbit checks the elements, derives constants and rates into an Sgp4Orbit,
 * adds lunar-solar and resonance terms when the period reaches 225 minutes, and finishes with a
 * trial Propagate at time zero. Propagate applies secular drift and drag, then the deep-space
 * terms, then long-period terms, Kepler's equation and short-period terms, and rotates the result
 * into x, y, z. Inside, lengths are in Earth radii, times in minutes and angles in radians.
 * DeepSecular writes its last whole integration step into the otherwise constant orbit, so calls
 * on the same resonant orbit share and change that state.
 */
#include "orbit/sgp4/sgp4.h"

#include <cmath>
#include <numbers>

#include "orbit/sgp4/fast_trig.h"
#include "orbit/sgp4/kepler.h"

namespace orb::orbit::sgp4 {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Exponent of Kepler's third law as used here: a = (kXke / n)^(2/3), with a in Earth radii and n
// in radians per minute.
constexpr double kTwoThirds = 2.0 / 3.0;
constexpr double kJ3OverJ2 = kJ3 / kJ2;
// sqrt(mu / R^3) in per-minute units: the mean motion of an orbit of one Earth radius.
const double kXke =
    60.0 / std::sqrt(kWgs72RadiusKm * kWgs72RadiusKm * kWgs72RadiusKm / kEarthMuKm3PerS2);
const double kVelocityKmS = kWgs72RadiusKm * kXke / 60.0;  // Earth radii per minute -> km/s
// Stands in for 1 + cos i when the inclination is so near 180 degrees that the divisor in xlcof
// would vanish.
constexpr double kSmall = 1.5e-12;
constexpr double kDaysFrom1950 = 2433281.5;  // Julian date of 1950 January 0.0

// Lunar and solar constants.
constexpr double kZes = 0.01675, kZel = 0.05490;
// Angular rates in radians per minute; DeepPeriodics advances each body's angle by rate times t.
// The solar one completes a turn in 2 pi / 1.19459e-5, about 525,970 minutes or 365 days.
constexpr double kZns = 1.19459e-5, kZnl = 1.5835218e-4;
// Earth rotation, rad/min.
constexpr double kRptim = 4.37526908801129966e-3;

// x reduced to (-2 pi, 2 pi) keeping its sign, as fmod does; a step takes several, and the
// division form costs a fraction of fmod's exact remainder.
inline double Wrap(double x) {
  // trunc rounds toward zero, which is what keeps the sign: 7.0 gives about 0.717 and -7.0 gives
  // about -0.717.
  return x - kTwoPi * std::trunc(x * (1.0 / kTwoPi));
}

// Sine and cosine of an angle, of the resonance phase constants, and of the angle sums.
using detail::SinCos;
inline SinCos Of(double a) {
  return detail::SinCosOf(a);
}
// a + b and a - b from the sines and cosines of a and b.
SinCos Sum(SinCos a, SinCos b) {
  return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}
SinCos Difference(SinCos a, SinCos b) {
  return {a.s * b.c - a.c * b.s, a.c * b.c + a.s * b.s};
}
// Equals Sum(a, a), with the two equal products of the sine merged.
SinCos Twice(SinCos a) {
  return {2.0 * a.s * a.c, a.c * a.c - a.s * a.s};
}

// The lunar-solar coefficients that dscom-style setup hands to the secular and resonance
// setup; kept only while the orbit is derived.
struct DeepSetup {
  // These three describe the satellite's own orbit at the epoch: sine and cosine of its
  // inclination and its eccentricity squared.
  double sinim = 0, cosim = 0, emsq = 0;
  // The s and z values come from the Moon pass of the loop in DeepCommon; their ss and sz
  // counterparts below come from the Sun pass.
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0;
  double ss1 = 0, ss2 = 0, ss3 = 0, ss4 = 0, ss5 = 0;
  double sz1 = 0, sz3 = 0, sz11 = 0, sz13 = 0, sz21 = 0, sz23 = 0, sz31 = 0, sz33 = 0;
  double z1 = 0, z3 = 0, z11 = 0, z13 = 0, z21 = 0, z23 = 0, z31 = 0, z33 = 0;
};

// The third-body geometry of the Sun and Moon at the epoch and the periodic coefficients.
void DeepCommon(double epoch_days, double ecc, double argp, double incl, double node, double n,
                Sgp4Orbit& o, DeepSetup& s) {
  // Strength of each body's pull: cc starts as c1ss and is switched to c1l before the Moon pass.
  constexpr double c1ss = 2.9864797e-6, c1l = 4.7968065e-7;
  // The Sun's orbit has a fixed orientation here, so its sines and cosines are constants, while
  // the Moon's are computed from the date.
  constexpr double zsinis = 0.39785416, zcosis = 0.91744867;
  constexpr double zcosgs = 0.1945905, zsings = -0.98088458;
  const double snodm = std::sin(node), cnodm = std::cos(node);
  const double sinomm = std::sin(argp), cosomm = std::cos(argp);
  s.sinim = std::sin(incl);
  s.cosim = std::cos(incl);
  s.emsq = ecc * ecc;
  const double betasq = 1.0 - s.emsq;
  // InitOrbit admits only eccentricities below 1, so this root is above zero and s2 can be divided
  // by it.
  const double rtemsq = std::sqrt(betasq);

  const double day = epoch_days + 18261.5;  // days from 1900 January 0.5
  // The node of the Moon's orbit moves backward, one turn in 2 pi / 9.2422029e-4 or about 6,798
  // days, so the Moon's geometry depends on the epoch.
  const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * day, kTwoPi);
  const double stem = std::sin(xnodce), ctem = std::cos(xnodce);
  // The cosine stays between about 0.878 and 0.949, so zsinil is never below about 0.31 and the
  // divisions by it are well defined.
  const double zcosil = 0.91375164 - 0.03568096 * ctem;
  const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
  const double zsinhl = 0.089683511 * stem / zsinil;
  const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
  const double gam = 5.8351514 + 0.0019443680 * day;
  double zx = 0.39785416 * stem / zsinil;
  const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
  // atan2 keeps the quadrant, which a plain arctangent of zx / zy would lose. The next line turns
  // the result into the angle whose sine and cosine orient the Moon's orbit.
  zx = std::atan2(zx, zy);
  zx = gam + zx - xnodce;
  const double zcosgl = std::cos(zx), zsingl = std::sin(zx);

  // The loop reads its geometry from these variables. They start with the Sun's values and are
  // overwritten at the end of the first pass. The Sun needs no node offset, so its node terms are
  // just the satellite's.
  double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
  double zcosh = cnodm, zsinh = snodm, cc = c1ss;
  const double xnoi = 1.0 / n;
  double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0, s7 = 0;
  double z1 = 0, z2 = 0, z3 = 0, z11 = 0, z12 = 0, z13 = 0, z21 = 0, z22 = 0, z23 = 0;
  double z31 = 0, z32 = 0, z33 = 0;
  double ss6 = 0, ss7 = 0, sz2 = 0, sz12 = 0, sz22 = 0, sz32 = 0;
  for (int body = 0; body < 2; ++body) {  // the Sun, then the Moon
    // a1 to a10 combine the body's orientation with the satellite's node; a2, a4, a5 and a6 also
    // turn by the inclination. x1 to x8 then turn by the argument of perigee, which refers
    // everything to the satellite's own orbit axes.
    const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
    const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
    const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
    const double a8 = zsing * zsini;
    const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
    const double a10 = zcosg * zsini;
    const double a2 = s.cosim * a7 + s.sinim * a8;
    const double a4 = s.cosim * a9 + s.sinim * a10;
    const double a5 = -s.sinim * a7 + s.cosim * a8;
    const double a6 = -s.sinim * a9 + s.cosim * a10;
    const double x1 = a1 * cosomm + a2 * sinomm;
    const double x2 = a3 * cosomm + a4 * sinomm;
    const double x3 = -a1 * sinomm + a2 * cosomm;
    const double x4 = -a3 * sinomm + a4 * cosomm;
    const double x5 = a5 * sinomm;
    const double x6 = a6 * sinomm;
    const double x7 = a5 * cosomm;
    const double x8 = a6 * cosomm;
    // z31 to z33 come first because z1 to z3 use them twice, weighted by e^2 here and by 1 - e^2
    // further down.
    z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
    z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
    z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
    z1 = 3.0 * (a1 * a1 + a2 * a2) + z31 * s.emsq;
    z2 = 6.0 * (a1 * a3 + a2 * a4) + z32 * s.emsq;
    z3 = 3.0 * (a3 * a3 + a4 * a4) + z33 * s.emsq;
    z11 = -6.0 * a1 * a5 + s.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
    z12 = -6.0 * (a1 * a6 + a3 * a5) +
          s.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
    z13 = -6.0 * a3 * a6 + s.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
    z21 = 6.0 * a2 * a5 + s.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
    z22 = 6.0 * (a4 * a5 + a2 * a6) +
          s.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
    z23 = 6.0 * a4 * a6 + s.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
    // Overwrites the first form of z1 to z3 with the final one, so nothing after this point may
    // expect the earlier values.
    z1 = z1 + z1 + betasq * z31;
    z2 = z2 + z2 + betasq * z32;
    z3 = z3 + z3 + betasq * z33;
    // The perturbation scales with 1 / n, so slower, higher orbits are disturbed more. s2, s4 and
    // s1 are all built from s3, which fixes this order; s1 vanishes for a circular orbit.
    s3 = cc * xnoi;
    s2 = -0.5 * s3 / rtemsq;
    s4 = s3 * rtemsq;
    s1 = -15.0 * ecc * s4;
    s5 = x1 * x3 + x2 * x4;
    s6 = x2 * x3 + x1 * x4;
    s7 = x2 * x4 - x1 * x3;
    // The locals are reused by the second pass, so the solar results are saved now. The Moon's
    // results stay in the locals and are copied out after the loop.
    if (body == 0) {
      s.ss1 = s1;
      s.ss2 = s2;
      s.ss3 = s3;
      s.ss4 = s4;
      s.ss5 = s5;
      ss6 = s6;
      ss7 = s7;
      s.sz1 = z1;
      sz2 = z2;
      s.sz3 = z3;
      s.sz11 = z11;
      sz12 = z12;
      s.sz13 = z13;
      s.sz21 = z21;
      sz22 = z22;
      s.sz23 = z23;
      s.sz31 = z31;
      sz32 = z32;
      s.sz33 = z33;
      zcosg = zcosgl;
      zsing = zsingl;
      zcosi = zcosil;
      zsini = zsinil;
      // Cosine and sine of the satellite's node minus the Moon's node, by the angle-difference
      // formulas.
      zcosh = zcoshl * cnodm + zsinhl * snodm;
      zsinh = snodm * zcoshl - cnodm * zsinhl;
      cc = c1l;
    }
  }
  // The last pass was the Moon's, so the locals now hold lunar values.
  s.s1 = s1;
  s.s2 = s2;
  s.s3 = s3;
  s.s4 = s4;
  s.s5 = s5;
  s.z1 = z1;
  s.z3 = z3;
  s.z11 = z11;
  s.z13 = z13;
  s.z21 = z21;
  s.z23 = z23;
  s.z31 = z31;
  s.z33 = z33;
  // Angles of the Moon and Sun at the epoch, to which DeepPeriodics adds kZnl * t and kZns * t.
  o.zmol = std::fmod(4.7199672 + 0.22997150 * day - gam, kTwoPi);
  o.zmos = std::fmod(6.2565837 + 0.017201977 * day, kTwoPi);
  // Solar periodic coefficients.
  o.se2 = 2.0 * s.ss1 * ss6;
  // The products below are fixed for the life of the orbit. DeepPeriodics multiplies those ending
  // in 2 by f2, those ending in 3 by f3 and those ending in 4 by the sine of the body's angle.
  o.se3 = 2.0 * s.ss1 * ss7;
  o.si2 = 2.0 * s.ss2 * sz12;
  o.si3 = 2.0 * s.ss2 * (s.sz13 - s.sz11);
  o.sl2 = -2.0 * s.ss3 * sz2;
  o.sl3 = -2.0 * s.ss3 * (s.sz3 - s.sz1);
  o.sl4 = -2.0 * s.ss3 * (-21.0 - 9.0 * s.emsq) * kZes;
  o.sgh2 = 2.0 * s.ss4 * sz32;
  o.sgh3 = 2.0 * s.ss4 * (s.sz33 - s.sz31);
  o.sgh4 = -18.0 * s.ss4 * kZes;
  o.sh2 = -2.0 * s.ss2 * sz22;
  o.sh3 = -2.0 * s.ss2 * (s.sz23 - s.sz21);
  // Lunar periodic coefficients.
  o.ee2 = 2.0 * s1 * s6;
  o.e3 = 2.0 * s1 * s7;
  o.xi2 = 2.0 * s2 * z12;
  o.xi3 = 2.0 * s2 * (z13 - z11);
  o.xl2 = -2.0 * s3 * z2;
  o.xl3 = -2.0 * s3 * (z3 - z1);
  o.xl4 = -2.0 * s3 * (-21.0 - 9.0 * s.emsq) * kZel;
  o.xgh2 = 2.0 * s4 * z32;
  o.xgh3 = 2.0 * s4 * (z33 - z31);
  o.xgh4 = -18.0 * s4 * kZel;
  o.xh2 = -2.0 * s2 * z22;
  o.xh3 = -2.0 * s2 * (z23 - z21);
}

// The lunar-solar secular rates and the resonance terms.
void DeepInit(const DeepSetup& s, double xpidot, Sgp4Orbit& o) {
  constexpr double q22 = 1.7891679e-6, q31 = 2.1460748e-6, q33 = 2.2123015e-7;
  constexpr double root22 = 1.7891679e-6, root44 = 7.3636953e-9, root54 = 2.1765803e-9;
  constexpr double root32 = 3.7393792e-7, root52 = 1.1428639e-7;
  const double nm = o.no;
  const double em = o.ecc;
  // Zero means no resonance, 1 the one-day kind and 2 the half-day kind. The first range covers
  // periods of 1200 to 1800 minutes, so a geostationary orbit near 1436 minutes gets 1. The second
  // covers about 680 to 761 minutes and also asks for an eccentricity of at least 0.5.
  o.resonance = 0;
  if (nm < 0.0052359877 && nm > 0.0034906585) o.resonance = 1;
  if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5) o.resonance = 2;

  // Within 3 degrees of the equatorial plane, prograde or retrograde, the node rates are dropped,
  // because they are divided by a sine that goes to zero.
  const bool near_equatorial = o.incl < 5.2359877e-2 || o.incl > kPi - 5.2359877e-2;
  // Solar.
  const double ses = s.ss1 * kZns * s.ss5;
  const double sis = s.ss2 * kZns * (s.sz11 + s.sz13);
  const double sls = -kZns * s.ss3 * (s.sz1 + s.sz3 - 14.0 - 6.0 * s.emsq);
  const double sghs = s.ss4 * kZns * (s.sz31 + s.sz33 - 6.0);
  double shs = -kZns * s.ss2 * (s.sz21 + s.sz23);
  if (near_equatorial) shs = 0.0;
  // When the sine is exactly zero shs has already been cleared; the test keeps 0 / 0 from
  // producing a NaN.
  if (s.sinim != 0.0) shs /= s.sinim;
  // The perigee is measured from the node, so the part of its motion that comes from the node
  // moving, cos i times the node rate, is taken out. The Moon's share is treated the same way
  // below.
  const double sgs = sghs - s.cosim * shs;
  // Lunar.
  o.dedt = ses + s.s1 * kZnl * s.s5;
  o.didt = sis + s.s2 * kZnl * (s.z11 + s.z13);
  o.dmdt = sls - kZnl * s.s3 * (s.z1 + s.z3 - 14.0 - 6.0 * s.emsq);
  const double sghl = s.s4 * kZnl * (s.z31 + s.z33 - 6.0);
  double shll = -kZnl * s.s2 * (s.z21 + s.z23);
  if (near_equatorial) shll = 0.0;
  o.domdt = sgs + sghl;
  o.dnodt = shs;
  if (s.sinim != 0.0) {
    o.domdt -= s.cosim / s.sinim * shll;
    o.dnodt += shll / s.sinim;
  }
  if (o.resonance == 0) return;

  // Resonance depends on where the satellite is over the rotating Earth, so the sidereal angle at
  // the epoch is subtracted from the starting longitude.
  const double theta = std::fmod(o.gst_rad, kTwoPi);
  // The inverse of the semi-major axis in Earth radii: about 0.151 for a one-day orbit, whose axis
  // is about 6.61.
  const double aonv = std::pow(nm / kXke, kTwoThirds);
  const double cosim = s.cosim, sinim = s.sinim;
  if (o.resonance == 2) {
    const double cosisq = cosim * cosim;
    const double e = o.ecc;
    const double esq = e * e;
    const double eoc = e * esq;
    // The g values are fits in the eccentricity, each valid in its own range. The half-day case
    // starts at 0.5, so the fits need not hold for rounder orbits.
    const double g201 = -0.306 - (e - 0.64) * 0.440;
    double g211, g310, g322, g410, g422, g520, g521, g532, g533;
    if (e <= 0.65) {
      g211 = 3.616 - 13.2470 * e + 16.2900 * esq;
      g310 = -19.302 + 117.3900 * e - 228.4190 * esq + 156.5910 * eoc;
      g322 = -18.9068 + 109.7927 * e - 214.6334 * esq + 146.5816 * eoc;
      g410 = -41.122 + 242.6940 * e - 471.0940 * esq + 313.9530 * eoc;
      g422 = -146.407 + 841.8800 * e - 1629.014 * esq + 1083.4350 * eoc;
      g520 = -532.114 + 3017.977 * e - 5740.032 * esq + 3708.2760 * eoc;
    } else {
      g211 = -72.099 + 331.819 * e - 508.738 * esq + 266.724 * eoc;
      g310 = -346.844 + 1582.851 * e - 2415.925 * esq + 1246.113 * eoc;
      g322 = -342.585 + 1554.908 * e - 2366.899 * esq + 1215.972 * eoc;
      g410 = -1052.797 + 4758.686 * e - 7193.992 * esq + 3651.957 * eoc;
      g422 = -3581.690 + 16178.110 * e - 24462.770 * esq + 12422.520 * eoc;
      if (e > 0.715) {
        g520 = -5149.66 + 29936.92 * e - 54087.36 * esq + 31324.56 * eoc;
      } else {
        g520 = 1464.74 - 4664.75 * e + 3763.64 * esq;
      }
    }
    // These three fits change at 0.7 instead of 0.65, so an eccentricity of 0.68 takes the upper
    // branch above and the lower one here.
    if (e < 0.7) {
      g533 = -919.22770 + 4988.6100 * e - 9064.7700 * esq + 5542.21 * eoc;
      g521 = -822.71072 + 4568.6173 * e - 8491.4146 * esq + 5337.524 * eoc;
      g532 = -853.66600 + 4690.2500 * e - 8624.7700 * esq + 5341.4 * eoc;
    } else {
      g533 = -37995.780 + 161616.52 * e - 229838.20 * esq + 109377.94 * eoc;
      g521 = -51752.104 + 218913.95 * e - 309468.16 * esq + 146349.42 * eoc;
      g532 = -40023.880 + 170470.89 * e - 242699.48 * esq + 115605.82 * eoc;
    }
    const double sini2 = sinim * sinim;
    // The f values depend on the inclination alone. Those with a factor of sinim vanish for an
    // equatorial orbit, while f220 reaches 3 at zero inclination.
    const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
    const double f221 = 1.5 * sini2;
    const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
    const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
    const double f441 = 35.0 * sini2 * f220;
    const double f442 = 39.3750 * sini2 * sini2;
    const double f522 = 9.84375 * sinim *
                        (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                         0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
    const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                 6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
    const double f542 =
        29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
    const double f543 =
        29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
    const double xno2 = nm * nm;
    const double ainv2 = aonv * aonv;
    // temp1 starts as 3 n^2 / a^2 and gains a factor 1 / a at each later multiplication. The d22
    // terms thus fall off as a^-2, d32 as a^-3, d44 as a^-4 and d52 and d54 as a^-5, so the blocks
    // cannot be reordered.
    double temp1 = 3.0 * xno2 * ainv2;
    double temp = temp1 * root22;
    o.d2201 = temp * f220 * g201;
    o.d2211 = temp * f221 * g211;
    temp1 *= aonv;
    temp = temp1 * root32;
    o.d3210 = temp * f321 * g310;
    o.d3222 = temp * f322 * g322;
    temp1 *= aonv;
    temp = 2.0 * temp1 * root44;
    o.d4410 = temp * f441 * g410;
    o.d4422 = temp * f442 * g422;
    temp1 *= aonv;
    temp = temp1 * root52;
    o.d5220 = temp * f522 * g520;
    o.d5232 = temp * f523 * g532;
    temp = 2.0 * temp1 * root54;
    o.d5421 = temp * f542 * g521;
    o.d5433 = temp * f543 * g533;
    // The half-day resonance angle is M + 2 node - 2 theta. The perigee is not part of it, so it
    // is carried separately as a sine and cosine.
    o.xlamo = std::fmod(o.mo + o.node + o.node - theta - theta, kTwoPi);
    o.sin_argp = std::sin(o.argp);
    o.cos_argp = std::cos(o.argp);
    // Perigee motion over one 720-minute integration step, stored as a rotation so that
    // DeepSecular can advance the perigee without new trigonometric calls.
    o.sin_argp_step = std::sin(o.argpdot * 720.0);
    o.cos_argp_step = std::cos(o.argpdot * 720.0);
    // Everything in the rate of the resonance angle except the mean motion. o.no is subtracted
    // because ResonanceRatesAt adds the current mean motion back, so at the epoch the sum is the
    // full rate.
    o.xfact = o.mdot + o.dmdt + 2.0 * (o.nodedot + o.dnodt - kRptim) - o.no;
  } else {
    const double g200 = 1.0 + s.emsq * (-2.5 + 0.8125 * s.emsq);
    const double g310 = 1.0 + 2.0 * s.emsq;
    const double g300 = 1.0 + s.emsq * (-6.0 + 6.60937 * s.emsq);
    const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
    const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
    double f330 = 1.0 + cosim;
    f330 = 1.875 * f330 * f330 * f330;
    // The local del1 is the common factor 3 n^2 / a^2; the field o.del1 is a separate, finished
    // coefficient. The q31 and q33 terms take one more factor 1 / a than the q22 term.
    const double del1 = 3.0 * nm * nm * aonv * aonv;
    o.del2 = 2.0 * del1 * f220 * g200 * q22;
    o.del3 = 3.0 * del1 * f330 * g300 * q33 * aonv;
    o.del1 = del1 * f311 * g310 * q31 * aonv;
    // The one-day angle is M + node + perigee - theta, so its rate uses xpidot, the sum of the
    // perigee and node rates, and counts the Earth's rotation once.
    o.xlamo = std::fmod(o.mo + o.node + o.argp - theta, kTwoPi);
    o.xfact = o.mdot + xpidot - kRptim + o.dmdt + o.domdt + o.dnodt - o.no;
  }
}

// The mean elements a time t after the epoch under the deep-space secular rates and, for
// resonant orbits, the numerically integrated mean longitude and mean motion.
struct DeepMean {
  // Serves as input and output: Propagate fills it with the secular values and DeepSecular updates
  // it in place. nm changes only for a resonant orbit.
  double em, argpm, inclm, mm, nodem, nm;
};

// The phase constants of the one-day (fasx) and half-day (g) resonance terms.
const SinCos kFasx2 = Of(0.13130908);
// The phase is stored already multiplied because sin 2(l - p) = sin(2l - 2p), and the harmonic is
// formed as 2l first. The next constant does the same for the third harmonic.
const SinCos kTwoFasx4 = Of(2.0 * 2.8843198);
const SinCos kThreeFasx6 = Of(3.0 * 0.37448087);
const SinCos kG22 = Of(5.7686396);
const SinCos kG32 = Of(0.95240898);
const SinCos kG44 = Of(1.8014998);
const SinCos kG52 = Of(1.0508330);
const SinCos kG54 = Of(4.4108898);

// The rates of the resonance integration at a mean longitude xli, a mean motion xni and (for
// the half-day resonance) a perigee omi.
struct ResonanceRates {
  // In order: the rate of the mean motion, the rate of that rate, and the rate of the mean
  // longitude, per minute squared, cubed and per minute.
  double xndt = 0, xnddt = 0, xldot = 0;
};

// Takes one sine and cosine of the longitude and builds each harmonic from it with the angle
// formulas. omi is read only in the half-day case, and a resonance value other than 1 is treated
// as half-day, so callers must rule out 0 first.
ResonanceRates ResonanceRatesAt(const Sgp4Orbit& o, double xli, double xni, SinCos omi) {
  ResonanceRates r;
  const SinCos li = Of(xli);
  // Set before the branches because xnddt is multiplied by it in both.
  r.xldot = xni + o.xfact;
  if (o.resonance == 1) {
    const SinCos a1 = Difference(li, kFasx2);
    const SinCos a2 = Difference(Twice(li), kTwoFasx4);
    // Triple-angle formulas. For 30 degrees the sine part is 0.5 * (3 - 4 * 0.25) = 1, the sine of
    // 90 degrees.
    const SinCos li3{li.s * (3.0 - 4.0 * li.s * li.s), li.c * (4.0 * li.c * li.c - 3.0)};
    const SinCos a3 = Difference(li3, kThreeFasx6);
    r.xndt = o.del1 * a1.s + o.del2 * a2.s + o.del3 * a3.s;
    // The time derivative of xndt by the chain rule: the k-th harmonic brings a factor k, and
    // xldot is the rate of the longitude.
    r.xnddt = (o.del1 * a1.c + 2.0 * o.del2 * a2.c + 3.0 * o.del3 * a3.c) * r.xldot;
  } else {
    const SinCos omi2 = Twice(omi);
    const SinCos li2 = Twice(li);
    // t1 is the sine and cosine of 2 omi + li minus its phase; the others follow the same pattern
    // with different multiples.
    const SinCos t1 = Difference(Sum(omi2, li), kG22);
    const SinCos t2 = Difference(li, kG22);
    const SinCos t3 = Difference(Sum(omi, li), kG32);
    const SinCos t4 = Difference(Difference(li, omi), kG32);
    const SinCos t5 = Difference(Sum(omi2, li2), kG44);
    const SinCos t6 = Difference(li2, kG44);
    const SinCos t7 = Difference(Sum(omi, li), kG52);
    const SinCos t8 = Difference(Difference(li, omi), kG52);
    const SinCos t9 = Difference(Sum(omi, li2), kG54);
    const SinCos t10 = Difference(Difference(li2, omi), kG54);
    r.xndt = o.d2201 * t1.s + o.d2211 * t2.s + o.d3210 * t3.s + o.d3222 * t4.s + o.d4410 * t5.s +
             o.d4422 * t6.s + o.d5220 * t7.s + o.d5232 * t8.s + o.d5421 * t9.s + o.d5433 * t10.s;
    // t5, t6, t9 and t10 contain twice the longitude, hence their factor 2. Only the longitude is
    // differentiated; the perigee counts as fixed.
    r.xnddt = o.d2201 * t1.c + o.d2211 * t2.c + o.d3210 * t3.c + o.d3222 * t4.c + o.d5220 * t7.c +
              o.d5232 * t8.c +
              2.0 * (o.d4410 * t5.c + o.d4422 * t6.c + o.d5421 * t9.c + o.d5433 * t10.c);
    r.xnddt *= r.xldot;
  }
  return r;
}

// Adds the linear lunar-solar drift, then for a resonant orbit replaces the mean anomaly and mean
// motion by integrated values. The drift must come first, since the mean anomaly is recovered at
// the end from the updated node and perigee.
void DeepSecular(const Sgp4Orbit& o, double t, DeepMean& m) {
  m.em += o.dedt * t;
  m.inclm += o.didt * t;
  m.argpm += o.domdt * t;
  m.nodem += o.dnodt * t;
  m.mm += o.dmdt * t;
  if (o.resonance == 0) return;

  // step2 is half the step squared, 720 * 720 / 2, the second-order factor of the Taylor step. It
  // is positive in both directions.
  constexpr double step = 720.0, step2 = 259200.0;
  const double theta = Wrap(o.gst_rad + t * kRptim);
  // At t = 0 the direction is backward, but the loop below then takes no step.
  const double delt = t > 0.0 ? step : -step;
  // Integrated from the epoch in whole steps, then a Taylor step to t; the rates at the epoch
  // are the orbit's. A time on the far side of the last whole step reached, away from the
  // epoch, goes on from that step: the same steps, so the same values.
  double atime = 0.0, xli = o.xlamo, xni = o.no;
  ResonanceRates r{o.xndt0, o.xnddt0, o.xldot0};
  // The perigee at each whole step: the epoch's turned by the perigee's motion in one step.
  SinCos omi{o.sin_argp, o.cos_argp};
  const Sgp4Orbit::ResonanceStep& last = o.last_resonance_step;
  // A stored time of 0 means no step is stored. With 1440 stored, t = 2000 resumes there; t = 1000
  // lies short of it and t = -2000 on the other side, so both restart from the epoch.
  if (last.atime != 0.0 && (last.atime > 0.0) == (t > 0.0) &&
      std::fabs(last.atime) <= std::fabs(t)) {
    atime = last.atime;
    xli = last.xli;
    xni = last.xni;
    r = {last.xndt, last.xnddt, last.xldot};
    omi = {last.sin_omi, last.cos_omi};
  }
  // Going backward in time, the perigee turns the other way: the sine changes sign and the cosine
  // does not.
  const SinCos omi_step{t > 0.0 ? o.sin_argp_step : -o.sin_argp_step, o.cos_argp_step};
  bool stepped = false;
  // Leaves a remainder shorter than one step. For t = 1500 it stops at 1440 with 60 minutes left;
  // for t = 720 it takes one step and leaves none. A NaN would keep it running, so it relies on
  // Propagate rejecting times that are not finite.
  while (!(std::fabs(t - atime) < step)) {
    // Both updates use the rates from the start of the step; r is refreshed only after the
    // longitude, the mean motion and the perigee have all moved.
    xli += r.xldot * delt + r.xndt * step2;
    xni += r.xndt * delt + r.xnddt * step2;
    atime += delt;
    if (o.resonance == 2) omi = detail::Turned(omi, omi_step);
    r = ResonanceRatesAt(o, xli, xni, omi);
    stepped = true;
  }
  if (stepped) {
    // Saves the state at the step boundary, not at t, so the result for a given time does not
    // depend on which times were asked for earlier.
    o.last_resonance_step = {atime, xli, xni, r.xndt, r.xnddt, r.xldot, omi.s, omi.c};
  }
  const double ft = t - atime;
  const double nm = xni + r.xndt * ft + r.xnddt * ft * ft * 0.5;
  const double xl = xli + r.xldot * ft + r.xndt * ft * ft * 0.5;
  if (o.resonance == 1) {
    // Solves the definition of the resonance angle in DeepInit for the mean anomaly, with the
    // node, perigee and sidereal angle taken at t.
    m.mm = xl - m.nodem - m.argpm + theta;
  } else {
    m.mm = xl - 2.0 * m.nodem + 2.0 * theta;
  }
  m.nm = nm;
}

// The lunar-solar periodic terms added to the elements at t.
// The sine and cosine of the perturbed inclination come back in ip.
void DeepPeriodics(const Sgp4Orbit& o, double t, double& ep, double& inclp, double& nodep,
                   double& argpp, double& mp, SinCos& ip) {
  // Each block below finds one body's angle at t, corrects it for the eccentricity of that body's
  // orbit, and forms five sums: eccentricity, inclination, mean anomaly, perigee and node, in that
  // order.
  double zm = o.zmos + kZns * t;
  // zf is zm turned by less than 0.034 rad (0.11 for the Moon below).
  SinCos szm = Of(zm);
  SinCos szf = detail::Turned(szm, detail::SmallSinCos(2.0 * kZes * szm.s));
  double sinzf = szf.s;
  // Together f2 and f3 are -cos(2 zf) / 4 and -sin(2 zf) / 4, written with the single angle; at zf
  // = 0 they are -0.25 and 0.
  double f2 = 0.5 * sinzf * sinzf - 0.25;
  double f3 = -0.5 * sinzf * szf.c;
  const double ses = o.se2 * f2 + o.se3 * f3;
  const double sis = o.si2 * f2 + o.si3 * f3;
  const double sls = o.sl2 * f2 + o.sl3 * f3 + o.sl4 * sinzf;
  const double sghs = o.sgh2 * f2 + o.sgh3 * f3 + o.sgh4 * sinzf;
  const double shs = o.sh2 * f2 + o.sh3 * f3;
  // From here the same variables are reused for the Moon; the solar sums are already stored.
  zm = o.zmol + kZnl * t;
  szm = Of(zm);
  szf = detail::Turned(szm, detail::SmallSinCos(2.0 * kZel * szm.s));
  sinzf = szf.s;
  f2 = 0.5 * sinzf * sinzf - 0.25;
  f3 = -0.5 * sinzf * szf.c;
  const double sel = o.ee2 * f2 + o.e3 * f3;
  const double sil = o.xi2 * f2 + o.xi3 * f3;
  const double sll = o.xl2 * f2 + o.xl3 * f3 + o.xl4 * sinzf;
  const double sghl = o.xgh2 * f2 + o.xgh3 * f3 + o.xgh4 * sinzf;
  const double shll = o.xh2 * f2 + o.xh3 * f3;
  const double pe = ses + sel;
  const double pinc = sis + sil;
  const double pl = sls + sll;
  double pgh = sghs + sghl;
  double ph = shs + shll;

  // The inclination is updated before its sine and cosine are taken, so everything below uses the
  // perturbed value.
  inclp += pinc;
  ep += pe;
  ip = Of(inclp);
  const double sinip = ip.s, cosip = ip.c;
  // 0.2 radians is about 11.5 degrees. Above it the division by the sine is harmless; ph must be
  // divided before it is used to correct pgh.
  if (inclp >= 0.2) {
    ph /= sinip;
    pgh -= cosip * ph;
    argpp += pgh;
    nodep += ph;
    mp += pl;
  } else {
    // Low inclination: the node and perigee terms applied through the node vector (Lyddane).
    const SinCos op = Of(nodep);
    const double sinop = op.s, cosop = op.c;
    // The node as a vector of length sin i. Its components stay finite as the inclination goes to
    // zero, so corrections can be added without dividing by the sine.
    double alfdp = sinip * sinop;
    double betdp = sinip * cosop;
    const double dalf = ph * cosop + pinc * cosip * sinop;
    const double dbet = -ph * sinop + pinc * cosip * cosop;
    alfdp += dalf;
    betdp += dbet;
    nodep = std::fmod(nodep, kTwoPi);
    // This sum of mean anomaly, perigee and cos i times the node stays well determined even when
    // the node itself is not. It is built with the old node and then given its own correction.
    double xls = mp + argpp + cosip * nodep;
    const double dls = pl + pgh - pinc * nodep * sinip;
    xls += dls;
    const double xnoh = nodep;
    nodep = std::atan2(alfdp, betdp);
    // atan2 returns a value within half a turn of zero, so a node of 3.5 can come back as -2.78;
    // adding a turn restores about 3.50. The jump matters because the node is multiplied by cos i
    // below, and a full turn would no longer cancel.
    if (std::fabs(xnoh - nodep) > kPi) nodep += nodep < xnoh ? kTwoPi : -kTwoPi;
    mp += pl;
    // The perigee is whatever remains of the sum after the new mean anomaly and node are taken
    // out.
    argpp = xls - mp - cosip * nodep;
  }
}

// Whether every component is finite: an infinite or NaN one makes the sum so (a sum that
// overflows would need components beyond 1e307 km, no orbit).
bool Finite(const TemeState& s) {
  // Opposite infinities add up to NaN, so they fail the test as well.
  return std::isfinite(((s.x_km + s.y_km) + s.z_km) + ((s.vx_km_s + s.vy_km_s) + s.vz_km_s));
}

}  // namespace

int Sgp4StatusCode(Sgp4Status status) {
  return static_cast<int>(status);
}

const char* Sgp4StatusText(Sgp4Status status) {
  switch (status) {
    case Sgp4Status::kOk:
      return "ok";
    case Sgp4Status::kMeanEccentricityOutOfRange:
      return "mean eccentricity out of range";
    case Sgp4Status::kMeanMotionNotPositive:
      return "mean motion is not above 0";
    case Sgp4Status::kPerturbedEccentricityOutOfRange:
      return "perturbed eccentricity out of range";
    case Sgp4Status::kSemiLatusRectumNegative:
      return "semi-latus rectum below 0";
    case Sgp4Status::kDecayed:
      return "decayed";
    case Sgp4Status::kBadElements:
      return "elements out of range";
  }
  // Reached only by a value that matches no enumerator above, such as one cast from an integer.
  return "unknown";
}

double JulianDate(int year, double day) {
  // 1 January 0h of the year (valid 1901-2099), then the day of the year.
  const double jan1 = 367.0 * year - std::floor(7.0 * year / 4.0) + 31.0 + 1721013.5;
  // Day 1.0 is midnight at the start of 1 January, hence the subtraction. For 2000 jan1 is
  // 2451544.5, so day 1.5 gives 2451545.0.
  return jan1 + (day - 1.0);
}

double GreenwichSiderealRad(double julian_date) {
  // Centuries of 36525 days since noon on 1 January 2000; negative before that.
  const double tut1 = (julian_date - 2451545.0) / 36525.0;
  double seconds = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                   (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;
  // The polynomial is in seconds of time, and 240 of them make one degree. At tut1 = 0 this is
  // 67310.54841 / 240, about 280.46 degrees or 4.895 radians.
  double angle = std::fmod(seconds * (kPi / 180.0) / 240.0, kTwoPi);
  // fmod keeps the sign of its argument, so dates far enough back give a negative angle that has
  // to be brought into the range from 0 to 2 pi.
  if (angle < 0.0) angle += kTwoPi;
  return angle;
}

// Works on a local orbit. Rejected elements leave out untouched, but once the constants are
// derived out is written even if the trial propagation fails, so callers must look at the status.
Sgp4Status InitOrbit(const ElementSet& set, Sgp4Orbit& out) {
  const double n_kozai = set.mean_motion_rev_per_day * kTwoPi / kMinutesPerDay;
  const double ecco = set.eccentricity;
  // The comparisons are written negated so that a NaN is rejected too. An eccentricity of 0 is
  // accepted and 1 is not.
  if (!std::isfinite(n_kozai) || !(n_kozai > 0.0) || !(ecco >= 0.0) || !(ecco < 1.0) ||
      !std::isfinite(set.bstar_per_earth_radius) || !std::isfinite(set.inclination_rad) ||
      !std::isfinite(set.right_ascension_rad) || !std::isfinite(set.argument_of_perigee_rad) ||
      !std::isfinite(set.mean_anomaly_rad) || !std::isfinite(set.epoch_day)) {
    return Sgp4Status::kBadElements;
  }
  Sgp4Orbit o;
  o.bstar = set.bstar_per_earth_radius;
  o.incl = set.inclination_rad;
  o.node = set.right_ascension_rad;
  o.ecc = ecco;
  o.argp = set.argument_of_perigee_rad;
  o.mo = set.mean_anomaly_rad;
  o.epoch_jd = JulianDate(set.epoch_year, set.epoch_day);
  const double epoch_days = o.epoch_jd - kDaysFrom1950;

  // Recover the original mean motion and semi-major axis from the Kozai mean motion.
  const double eccsq = ecco * ecco;
  const double omeosq = 1.0 - eccsq;
  const double rteosq = std::sqrt(omeosq);
  const double cosio = std::cos(o.incl);
  const double cosio2 = cosio * cosio;
  // A first axis from the Kozai mean motion, in Earth radii. The J2 correction del is computed
  // from it, used to improve the axis, and then computed again from the better value.
  const double ak = std::pow(kXke / n_kozai, kTwoThirds);
  const double d1 = 0.75 * kJ2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
  double del = d1 / (ak * ak);
  const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
  del = d1 / (adel * adel);
  // From here on o.no, not the Kozai value, is the mean motion used throughout.
  o.no = n_kozai / (1.0 + del);
  const double ao = std::pow(kXke / o.no, kTwoThirds);
  o.a_no = ao;
  const double sinio = std::sin(o.incl);
  o.sin_incl = sinio;
  o.cos_incl = cosio;
  const double po = ao * omeosq;
  const double con42 = 1.0 - 5.0 * cosio2;
  // Equals 3 cos^2 i - 1, since con42 is 1 - 5 cos^2 i.
  o.con41 = -con42 - cosio2 - cosio2;
  const double posq = po * po;
  // Perigee distance from the Earth's centre in Earth radii; subtracting 1 gives the height.
  const double rp = ao * (1.0 - ecco);
  o.gst_rad = GreenwichSiderealRad(o.epoch_jd);

  // Atmospheric density parameters by perigee height.
  o.simplified = rp < 220.0 / kWgs72RadiusKm + 1.0;
  double sfour = 78.0 / kWgs72RadiusKm + 1.0;
  double qzms24 = std::pow((120.0 - 78.0) / kWgs72RadiusKm, 4.0);
  const double perigee_km = (rp - 1.0) * kWgs72RadiusKm;
  if (perigee_km < 156.0) {
    // Here sfour is a height in kilometres until the last line of the block turns it into a
    // radius. A perigee of 140 km gives 62; below 98 km it is held at 20, the value the formula
    // reaches at 98.
    sfour = perigee_km - 78.0;
    if (perigee_km < 98.0) sfour = 20.0;
    qzms24 = std::pow((120.0 - sfour) / kWgs72RadiusKm, 4.0);
    sfour = sfour / kWgs72RadiusKm + 1.0;
  }
  const double pinvsq = 1.0 / posq;
  const double tsi = 1.0 / (ao - sfour);
  o.eta = ao * ecco * tsi;
  const double etasq = o.eta * o.eta;
  const double eeta = ecco * o.eta;
  // The absolute value keeps the base of the power 3.5 from going negative, which would yield NaN.
  const double psisq = std::fabs(1.0 - etasq);
  const double coef = qzms24 * std::pow(tsi, 4.0);
  const double coef1 = coef / std::pow(psisq, 3.5);
  const double cc2 = coef1 * o.no *
                     (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                      0.375 * kJ2 * tsi / psisq * o.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
  // The main drag coefficient: Propagate shrinks the semi-major axis by the square of 1 - cc1 * t,
  // before any higher terms.
  o.cc1 = o.bstar * cc2;
  double cc3 = 0.0;
  // Skipped for nearly circular orbits because of the division by the eccentricity; cc3 and with
  // it omgcof then stay zero.
  if (ecco > 1.0e-4) cc3 = -2.0 * coef * tsi * kJ3OverJ2 * o.no * sinio / ecco;
  o.x1mth2 = 1.0 - cosio2;
  o.cc4 = 2.0 * o.no * coef1 * ao * omeosq *
          (o.eta * (2.0 + 0.5 * etasq) + ecco * (0.5 + 2.0 * etasq) -
           kJ2 * tsi / (ao * psisq) *
               (-3.0 * o.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
                0.75 * o.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * o.argp)));
  o.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);
  const double cosio4 = cosio2 * cosio2;
  // Common factors of the secular rates: first order in J2, second order in J2, and J4. All
  // contain the mean motion, so the results are radians per minute.
  const double temp1 = 1.5 * kJ2 * pinvsq * o.no;
  const double temp2 = 0.5 * temp1 * kJ2 * pinvsq;
  const double temp3 = -0.46875 * kJ4 * pinvsq * pinvsq * o.no;
  o.mdot = o.no + 0.5 * temp1 * rteosq * o.con41 +
           0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
  o.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
              temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
  const double xhdot1 = -temp1 * cosio;
  o.nodedot =
      xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
  const double xpidot = o.argpdot + o.nodedot;
  o.omgcof = o.bstar * cc3 * std::cos(o.argp);
  o.xmcof = 0.0;
  // eeta goes as the square of the eccentricity, so the same limit guards this division.
  if (ecco > 1.0e-4) o.xmcof = -kTwoThirds * coef * o.bstar / eeta;
  o.nodecf = 3.5 * omeosq * xhdot1 * o.cc1;
  o.t2cof = 1.5 * o.cc1;
  // At exactly 180 degrees 1 + cos i is 0, and kSmall takes its place.
  const double one_plus_cos = std::fabs(cosio + 1.0) > kSmall ? 1.0 + cosio : kSmall;
  o.xlcof = -0.25 * kJ3OverJ2 * sinio * (3.0 + 5.0 * cosio) / one_plus_cos;
  o.aycof = -0.5 * kJ3OverJ2 * sinio;
  // delmo and sinmao are epoch values of expressions that Propagate evaluates again at t;
  // subtracting them makes those drag corrections start from zero.
  o.delmo = std::pow(1.0 + o.eta * std::cos(o.mo), 3.0);
  o.sinmao = std::sin(o.mo);
  o.x7thm1 = 7.0 * cosio2 - 1.0;

  // Compares the period in minutes. Deep-space orbits are also marked simplified, so they skip the
  // higher drag terms, and Propagate relies on that pairing.
  if (kTwoPi / o.no >= 225.0) {
    o.deep_space = true;
    o.simplified = true;
    DeepSetup setup;
    // DeepCommon has to run before DeepInit, which reads setup, and both need the sidereal angle
    // and secular rates derived above.
    DeepCommon(epoch_days, ecco, o.argp, o.incl, o.node, o.no, o, setup);
    DeepInit(setup, xpidot, o);
    if (o.resonance != 0) {
      // Uses the coefficients, xfact and xlamo just set by DeepInit. Storing the result saves
      // DeepSecular from evaluating the rates at the epoch on each call.
      const ResonanceRates r = ResonanceRatesAt(o, o.xlamo, o.no, {o.sin_argp, o.cos_argp});
      o.xndt0 = r.xndt;
      o.xnddt0 = r.xnddt;
      o.xldot0 = r.xldot;
    }
  }
  if (!o.simplified) {
    const double cc1sq = o.cc1 * o.cc1;
    // Higher powers of the drag series, each built from the one before. They are used only for
    // near-Earth orbits with a perigee of 220 km or more.
    o.d2 = 4.0 * ao * tsi * cc1sq;
    const double temp = o.d2 * tsi * o.cc1 / 3.0;
    o.d3 = (17.0 * ao + sfour) * temp;
    o.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * o.cc1;
    o.t3cof = o.d2 + 2.0 * cc1sq;
    o.t4cof = 0.25 * (3.0 * o.d3 + o.cc1 * (12.0 * o.d2 + 10.0 * cc1sq));
    o.t5cof = 0.2 * (3.0 * o.d4 + 12.0 * o.cc1 * o.d3 + 6.0 * o.d2 * o.d2 +
                     15.0 * cc1sq * (2.0 * o.d2 + cc1sq));
  }
  TemeState at_epoch;
  // Exposes elements that pass the range checks but give no usable state at the epoch. The state
  // itself is discarded.
  const Sgp4Status status = Propagate(o, 0.0, at_epoch);
  out = o;
  return status;
}

// t is in minutes and may be negative. On any failure state keeps its old contents, because it is
// assigned only at the very end.
Sgp4Status Propagate(const Sgp4Orbit& o, double t, TemeState& state) {
  if (!std::isfinite(t)) return Sgp4Status::kBadElements;
  // Secular gravity and atmospheric drag.
  const double xmdf = o.mo + o.mdot * t;
  const double argpdf = o.argp + o.argpdot * t;
  const double nodedf = o.node + o.nodedot * t;
  double argpm = argpdf;
  double mm = xmdf;
  const double t2 = t * t;
  const double t3 = t2 * t;
  const double t4 = t3 * t;
  double nodem = nodedf + o.nodecf * t2;
  // tempa scales the axis, tempe is taken off the eccentricity and templ, times the mean motion,
  // advances the longitude. At t = 0 they are 1, 0 and 0.
  double tempa = 1.0 - o.cc1 * t;
  double tempe = o.bstar * o.cc4 * t;
  double templ = o.t2cof * t2;
  if (!o.simplified) {
    tempa = tempa - o.d2 * t2 - o.d3 * t3 - o.d4 * t4;
    templ = templ + o.t3cof * t3 + t4 * (o.t4cof + t * o.t5cof);
  }
  // The sines and cosines of the perigee, of the lead angle of Kepler's equation (mean anomaly
  // plus perigee) and of the node. Near the Earth they are those of secular angles, known from
  // t alone, turned later by small terms: so they are computed first, side by side.
  SinCos argp_sc, lead_sc, node_sc, mdf;
  // A deep-space orbit waits for the lunar-solar terms, which change these angles, and sets the
  // three pairs further down.
  if (!o.deep_space) {
    argp_sc = Of(argpdf);
    node_sc = Of(nodem);
    // mm + argpm, in which the drag terms cancel.
    if (o.simplified) {
      lead_sc = Of(xmdf + argpdf + o.no * templ);
    } else {
      mdf = Of(xmdf);
      lead_sc = detail::TurnedBy(detail::Turned(mdf, argp_sc), o.no * templ);
    }
  }
  // mdf and argp_sc are already set here, since InitOrbit marks each deep-space orbit as
  // simplified.
  if (!o.simplified) {
    const double delomg = o.omgcof * t;
    const double delmtemp = 1.0 + o.eta * mdf.c;
    // The difference of cubes is zero at the epoch. temp moves the mean anomaly forward and the
    // perigee back by the same amount, leaving their sum unchanged.
    const double delm = o.xmcof * (delmtemp * delmtemp * delmtemp - o.delmo);
    const double temp = delomg + delm;
    mm = xmdf + temp;
    argpm = argpdf - temp;
    // mm is xmdf turned by the drag terms, argpm argpdf turned back by them.
    const SinCos turn = detail::TurnSinCos(temp);
    const double sin_mm = detail::Turned(mdf, turn).s;
    argp_sc = detail::Turned(argp_sc, {-turn.s, turn.c});
    tempe = tempe + o.bstar * o.cc5 * (sin_mm - o.sinmao);
  }
  double nm = o.no;
  double em = o.ecc;
  double inclm = o.incl;
  if (o.deep_space) {
    DeepMean mean{em, argpm, inclm, mm, nodem, nm};
    DeepSecular(o, t, mean);
    em = mean.em;
    argpm = mean.argpm;
    inclm = mean.inclm;
    mm = mean.mm;
    nodem = mean.nodem;
    nm = mean.nm;
  }
  // Written so that a NaN is refused as well; the axis below needs a positive mean motion.
  if (!(nm > 0.0)) return Sgp4Status::kMeanMotionNotPositive;
  // (xke / n)^(2/3) is the epoch's unless a resonance changes the mean motion.
  // (xke / n)^(2/3) from the epoch's: (no / n)^(2/3) by its series when n is near no.
  double a_of_n = o.a_no;
  if (nm != o.no) {
    // With no / n = 1 + e, the series is that of (1 + e)^(2/3). At e = 0.001 the first term left
    // out is about 2e-17, below the rounding of a double.
    const double e = o.no / nm - 1.0;
    a_of_n =
        std::fabs(e) < 1e-3
            ? o.a_no *
                  (1.0 + e * (2.0 / 3.0 - e * (1.0 / 9.0 - e * (4.0 / 81.0 - e * (7.0 / 243.0)))))
            : std::pow(kXke / nm, kTwoThirds);
  }
  const double am = a_of_n * tempa * tempa;
  if (!(am > 0.0)) return Sgp4Status::kDecayed;
  em -= tempe;
  // Drag may push a nearly circular orbit slightly below zero. A value such as -0.0005 is accepted
  // and raised to 1.0e-6 on the next line, while anything below -0.001 or a NaN is an error.
  if (!(em < 1.0) || !(em >= -0.001)) return Sgp4Status::kMeanEccentricityOutOfRange;
  if (em < 1.0e-6) em = 1.0e-6;

  // Lunar-solar periodics.
  double ep = em, xincp = inclm;
  double nodep = nodem;  // the node's value itself counts only far from the Earth
  double sinip = o.sin_incl, cosip = o.cos_incl;  // near Earth the inclination stays
  double aycof = o.aycof, xlcof = o.xlcof, con41 = o.con41, x1mth2 = o.x1mth2;
  double x7thm1 = o.x7thm1;
  if (o.deep_space) {
    // The angles as the lunar-solar terms take them: reduced to within a turn of zero with
    // the sign they have (the low-inclination form of those terms uses the node's value).
    mm += o.no * templ;
    // The sum is taken before the angles are reduced, and the mean anomaly is then recovered from
    // it, so the three reduced angles still add up to the same longitude apart from whole turns.
    double xlm = mm + argpm + nodem;
    nodem = Wrap(nodem);
    argpm = Wrap(argpm);
    xlm = Wrap(xlm);
    mm = Wrap(xlm - argpm - nodem);
    double argpp = argpm, mp = mm;
    nodep = nodem;
    SinCos ip;
    DeepPeriodics(o, t, ep, xincp, nodep, argpp, mp, ip);
    // A negative inclination describes the same plane as a positive one with the node half a turn
    // away. The perigee moves back by half a turn to compensate, and only the sine changes sign.
    if (xincp < 0.0) {
      xincp = -xincp;
      nodep += kPi;
      argpp -= kPi;
      ip.s = -ip.s;
    }
    if (ep < 0.0 || ep > 1.0) return Sgp4Status::kPerturbedEccentricityOutOfRange;
    sinip = ip.s;
    cosip = ip.c;
    // The inclination has just changed, so the coefficients that InitOrbit derived from the mean
    // inclination are replaced.
    aycof = -0.5 * kJ3OverJ2 * sinip;
    const double one_plus_cos = std::fabs(cosip + 1.0) > kSmall ? 1.0 + cosip : kSmall;
    xlcof = -0.25 * kJ3OverJ2 * sinip * (3.0 + 5.0 * cosip) / one_plus_cos;
    argp_sc = Of(argpp);
    lead_sc = Of(mp + argpp);
    node_sc = Of(nodep);
  }

  // Long-period periodics. One division gives 1 / (a (1 - e^2)) before Kepler's equation and
  // 1 / a^1.5 (the mean motion over xke) after it.
  const double sqrt_am = std::sqrt(am);
  const double one_minus_ep2 = 1.0 - ep * ep;
  const double inv_am_ep_rt = 1.0 / (am * sqrt_am * one_minus_ep2);
  // The eccentricity is carried as two components along and across the node direction, which stay
  // meaningful when the orbit is nearly circular. The second also takes a long-period J3 term.
  const double axnl = ep * argp_sc.c;
  double temp = inv_am_ep_rt * sqrt_am;
  const double aynl = ep * argp_sc.s + temp * aycof;
  // Kepler's equation in the equinoctial form, for u = the lead angle and a long-period term
  // (small but where the inclination nears 180 degrees).
  const double lead_turn_rad = temp * xlcof * axnl;
  const SinCos eo = detail::SolveKepler(lead_sc, lead_turn_rad, axnl, aynl);
  const double sineo1 = eo.s, coseo1 = eo.c;

  // Short-period periodics.
  const double ecose = axnl * coseo1 + aynl * sineo1;
  const double esine = axnl * sineo1 - aynl * coseo1;
  const double el2 = axnl * axnl + aynl * aynl;
  const double one_minus_el2 = 1.0 - el2;
  if (!(one_minus_el2 >= 0.0)) return Sgp4Status::kSemiLatusRectumNegative;  // p = a (1 - el2)
  // Distance from the Earth's centre before the short-period correction, in Earth radii.
  const double rl = am * (1.0 - ecose);
  const double betal = std::sqrt(one_minus_el2);
  // The divisions and the square root do not wait on each other.
  const double one_over_rl = 1.0 / rl;
  const double one_over_pl = 1.0 / (am * one_minus_el2);
  const double rdotl = sqrt_am * esine * one_over_rl;
  const double rvdotl = sqrt_am * betal * one_over_rl;  // sqrt(p) / r
  temp = esine / (1.0 + betal);
  // The sine and cosine of the argument of latitude (of unit length by construction); the
  // short-period term below turns it by a small angle.
  const double a_over_r = am * one_over_rl;
  // Position in the orbit plane divided by the distance, measured from the node, so the perigee
  // needs no separate rotation.
  const double sinu = a_over_r * (sineo1 - aynl - axnl * temp);
  const double cosu = a_over_r * (coseo1 - axnl + aynl * temp);
  const double sin2u = (cosu + cosu) * sinu;
  const double cos2u = 1.0 - 2.0 * sinu * sinu;
  temp = one_over_pl;
  // J2 / (2p), and on the next line J2 / (2p^2), with p the semi-latus rectum; they scale the
  // short-period terms.
  const double temp1 = 0.5 * kJ2 * temp;
  const double temp2 = temp1 * temp;
  if (o.deep_space) {
    const double cosisq = cosip * cosip;
    // Same expressions as in InitOrbit, now with the perturbed inclination.
    con41 = 3.0 * cosisq - 1.0;
    x1mth2 = 1.0 - cosisq;
    x7thm1 = 7.0 * cosisq - 1.0;
  }
  const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
  const double turn_rad = 0.25 * temp2 * x7thm1 * sin2u;
  const SinCos turn = detail::TurnSinCos(turn_rad);
  // Sine and cosine of the argument of latitude minus turn_rad.
  const double sinsu = sinu * turn.c - cosu * turn.s;
  const double cossu = cosu * turn.c + sinu * turn.s;
  const double node_turn_rad = 1.5 * temp2 * cosip * sin2u;
  const double xinc = xincp + 1.5 * temp2 * cosip * sinip * cos2u;
  const double n_over_xke = inv_am_ep_rt * one_minus_ep2;  // a^-1.5
  const double mvt = rdotl - n_over_xke * temp1 * x1mth2 * sin2u;
  const double rvdot = rvdotl + n_over_xke * temp1 * (x1mth2 * cos2u + 1.5 * con41);

  // Orientation vectors.
  const SinCos node = detail::TurnedBy(node_sc, node_turn_rad);
  // Only the small short-period change is applied as a turn, because sinip and cosip already
  // belong to xincp.
  const SinCos inc = detail::TurnedBy({sinip, cosip}, xinc - xincp);
  const double snod = node.s, cnod = node.c;
  const double sini = inc.s, cosi = inc.c;
  const double xmx = -snod * cosi;
  const double xmy = cnod * cosi;
  // u is the unit vector toward the satellite and v the one a quarter turn ahead in the orbit
  // plane. With zero node and inclination they reduce to (cos, sin, 0) and (-sin, cos, 0).
  const double ux = xmx * sinsu + cnod * cossu;
  const double uy = xmy * sinsu + snod * cossu;
  const double uz = sini * sinsu;
  const double vx = xmx * cossu - cnod * sinsu;
  const double vy = xmy * cossu - snod * sinsu;
  const double vz = sini * cossu;

  // Less than one Earth radius from the centre means below the surface. A NaN passes this
  // comparison and is caught by Finite.
  if (mrt < 1.0) return Sgp4Status::kDecayed;
  const double r_km = mrt * kWgs72RadiusKm;
  TemeState s;
  s.x_km = r_km * ux;
  s.y_km = r_km * uy;
  s.z_km = r_km * uz;
  // Radial speed mvt along u plus transverse speed rvdot along v, converted from Earth radii per
  // minute scaled by kXke to km/s.
  s.vx_km_s = (mvt * ux + rvdot * vx) * kVelocityKmS;
  s.vy_km_s = (mvt * uy + rvdot * vy) * kVelocityKmS;
  s.vz_km_s = (mvt * uz + rvdot * vz) * kVelocityKmS;
  if (!Finite(s)) return Sgp4Status::kDecayed;
  state = s;
  return Sgp4Status::kOk;
}

}  // namespace orb::orbit::sgp4
