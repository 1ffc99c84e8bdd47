// Sine and cosine together for the propagation steps: the argument reduced by pi/2 in three
// parts (exact for |x| below 1e6 rad) and Taylor series to the 16th power on the quarter
// turn, good to a few units in the last place; larger arguments go to the library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace orb::orbit::sgp4::detail {

struct SinCos {
  double s = 0.0, c = 1.0;
};

// Inlined, so that independent angles of a step overlap in the pipeline.
[[gnu::always_inline]] inline SinCos SinCosOf(double x) {
  if (!(std::fabs(x) < 1.0e6)) return {std::sin(x), std::cos(x)};
  constexpr double kTwoOverPi = 0.63661977236758134308;
  // pi/2 = hi + mid + lo, hi and mid with 33 significant bits, so k * hi and k * mid are exact.
  constexpr double kHi = 1.5707963267341256;
  constexpr double kMid = 6.077100506303966e-11;
  constexpr double kLo = 2.0222662487959506e-21;
  // The nearest whole number of quarter turns: adding 1.5 * 2^52 leaves no fraction bits, and
  // the low bits of the sum are the quadrant (two's complement, so below zero too). Exact as
  // long as the compiler keeps floating-point additions in order (no -ffast-math).
  constexpr double kShift = 6755399441055744.0;
  const double shifted = x * kTwoOverPi + kShift;
  const double k = shifted - kShift;
  const auto quadrant = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3u);
  const double r = ((x - k * kHi) - k * kMid) - k * kLo;
  const double r2 = r * r;
  constexpr double f3 = 1.0 / 6.0, f5 = 1.0 / 120.0, f7 = 1.0 / 5040.0, f9 = 1.0 / 362880.0;
  constexpr double f11 = 1.0 / 39916800.0, f13 = 1.0 / 6227020800.0, f15 = 1.0 / 1307674368000.0;
  constexpr double f2 = 0.5, f4 = 1.0 / 24.0, f6 = 1.0 / 720.0, f8 = 1.0 / 40320.0;
  constexpr double f10 = 1.0 / 3628800.0, f12 = 1.0 / 479001600.0, f14 = 1.0 / 87178291200.0;
  constexpr double f16 = 1.0 / 20922789888000.0;
  // The series in r^2 evaluated in pairs (Estrin), so the two halves of each run in parallel.
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double s_lo = (-f3 + r2 * f5) + r4 * (-f7 + r2 * f9);
  const double s_hi = (-f11 + r2 * f13) + r4 * (-f15);
  const double s = r + r * r2 * (s_lo + r8 * s_hi);
  const double c_lo = (-f2 + r2 * f4) + r4 * (-f6 + r2 * f8);
  const double c_hi = (-f10 + r2 * f12) + r4 * (-f14 + r2 * f16);
  const double c = 1.0 + r2 * (c_lo + r8 * c_hi);
  // The quadrant by selection rather than by a branch a step could mispredict.
  const bool odd = (quadrant & 1u) != 0;
  const double sin_abs = odd ? c : s;
  const double cos_abs = odd ? s : c;
  return {(quadrant & 2u) != 0 ? -sin_abs : sin_abs,
          ((quadrant + 1u) & 2u) != 0 ? -cos_abs : cos_abs};
}

// The angle a turned by the angle b.
inline SinCos Turned(SinCos a, SinCos b) {
  return {a.s * b.c + a.c * b.s, a.c * b.c - a.s * b.s};
}

// Sine and cosine of an angle below 0.12 rad (the short-period turns, the last Kepler
// corrections, the lunar-solar phase terms): the series to the 10th power leave below 1e-17.
inline SinCos SmallSinCos(double d) {
  const double d2 = d * d;
  return {
      d * (1.0 -
           d2 * (1.0 / 6.0 - d2 * (1.0 / 120.0 - d2 * (1.0 / 5040.0 - d2 * (1.0 / 362880.0))))),
      1.0 - d2 * (0.5 - d2 * (1.0 / 24.0 -
                              d2 * (1.0 / 720.0 - d2 * (1.0 / 40320.0 - d2 * (1.0 / 3628800.0)))))};
}
inline constexpr double kSmallAngleRad = 0.12;

// Below 1/64 rad (most of the turns of a near-circular orbit) the series to the 8th power
// leave below 1e-22; evaluated in pairs, as the step waits on them.
inline SinCos TinySinCos(double d) {
  const double d2 = d * d;
  const double d4 = d2 * d2;
  return {d + (d * d2) * ((-1.0 / 6.0 + d2 * (1.0 / 120.0)) + d4 * (-1.0 / 5040.0)),
          1.0 + d2 * ((-0.5 + d2 * (1.0 / 24.0)) + d4 * (-1.0 / 720.0 + d2 * (1.0 / 40320.0)))};
}
inline constexpr double kTinyAngleRad = 1.0 / 64.0;

// Below 1e-3 rad, the series to the 5th power leave below 2e-21.
inline SinCos MicroSinCos(double d) {
  const double d2 = d * d;
  return {d + (d * d2) * (-1.0 / 6.0 + d2 * (1.0 / 120.0)), 1.0 + d2 * (-0.5 + d2 * (1.0 / 24.0))};
}
inline constexpr double kMicroAngleRad = 1.0e-3;

// Sine and cosine of an angle expected small, by the cheapest form its size allows.
[[gnu::always_inline]] inline SinCos TurnSinCos(double d) {
  const double size = std::fabs(d);
  if (size < kMicroAngleRad) return MicroSinCos(d);
  if (size < kTinyAngleRad) return TinySinCos(d);
  if (size < kSmallAngleRad) return SmallSinCos(d);
  return SinCosOf(d);
}

// The angle a turned by an angle d.
[[gnu::always_inline]] inline SinCos TurnedBy(SinCos a, double d) {
  return Turned(a, TurnSinCos(d));
}

}  // namespace orb::orbit::sgp4::detail
