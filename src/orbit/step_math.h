// Sine, cosine and arctangent for the prediction steps, inlined so that the independent angles
// of a step overlap in the pipeline instead of waiting on library calls one after another.
// Both are faithful to the last place (below 1 ulp, as the library's, which they differ from
// by one ulp in a few per cent of arguments): the argument is reduced by pi/2 to a head and
// the tail of its rounding, and the kernels are the minimax polynomials of the classic fdlibm
// kernels (sine and cosine on |r| <= pi/4, arctangent on |t| <= 0.4375 after its four-point
// reduction). Arguments beyond what the reduction keeps exact, infinities and NaN go to the
// library.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace orb::orbit::detail {

struct SinCosValue {
  double sin = 0.0;
  double cos = 1.0;
};

// Sine of r + tail, |r| <= pi/4, |tail| below half an ulp of r.
[[gnu::always_inline]] inline double SinKernel(double r, double tail) {
  constexpr double S1 = -1.66666666666666324348e-01;
  constexpr double S2 = 8.33333333332248946124e-03;
  constexpr double S3 = -1.98412698298579493134e-04;
  constexpr double S4 = 2.75573137070700676789e-06;
  constexpr double S5 = -2.50507602534068634195e-08;
  constexpr double S6 = 1.58969099521155010221e-10;
  const double z = r * r;
  const double w = z * z;
  const double p = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  const double v = z * r;
  return r - ((z * (0.5 * tail - v * p) - tail) - v * S1);
}

// Cosine of r + tail, |r| <= pi/4.
[[gnu::always_inline]] inline double CosKernel(double r, double tail) {
  constexpr double C1 = 4.16666666666666019037e-02;
  constexpr double C2 = -1.38888888888741095749e-03;
  constexpr double C3 = 2.48015872894767294178e-05;
  constexpr double C4 = -2.75573143513906633035e-07;
  constexpr double C5 = 2.08757232129817482790e-09;
  constexpr double C6 = -1.13596475577881948265e-11;
  const double z = r * r;
  const double w = z * z;
  const double p = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double one_minus_hz = 1.0 - hz;
  return one_minus_hz + (((1.0 - one_minus_hz) - hz) + (z * p - r * tail));
}

// Arguments below this many radians are reduced exactly enough (about 2^19 quarter turns).
inline constexpr double kStepTrigLimit = 8.0e5;

struct Reduced {
  double r = 0.0, tail = 0.0;
  unsigned quadrant = 0;
};

// x = quadrant * pi/2 + r + tail, |r + tail| <= pi/4 (a hair more at the ends).
[[gnu::always_inline]] inline Reduced ReduceQuarterTurns(double x) {
  constexpr double kTwoOverPi = 6.36619772367581382433e-01;
  // pi/2 in parts: the first two with 33 significant bits, so n * part is exact for
  // n < 2^20; the third rounded.
  constexpr double kPart1 = 1.57079632673412561417e+00;
  constexpr double kPart2 = 6.07710050630396597660e-11;
  constexpr double kPart3 = 2.02226624879595063154e-21;
  // The nearest whole number of quarter turns: adding 1.5 * 2^52 leaves no fraction bits, and
  // the low bits of the sum are the quadrant (two's complement, so below zero too). Exact as
  // long as the compiler keeps floating-point additions in order (no -ffast-math).
  constexpr double kShift = 6755399441055744.0;
  const double shifted = x * kTwoOverPi + kShift;
  const double n = shifted - kShift;
  const auto quadrant = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted) & 3u);
  const double a = x - n * kPart1;  // exact
  const double b = n * kPart2;      // exact
  // a - b as a head and the error of its rounding (exact while |a| >= |b|, that is unless x
  // lies within n * 6e-11 of a multiple of pi/2), then the third part: the kernels take the
  // head at once and the tail only at their end, so the tail is off the critical path.
  const double r = a - b;
  const double tail = ((a - r) - b) - n * kPart3;
  return {r, tail, quadrant};
}

[[gnu::always_inline]] inline SinCosValue StepSinCos(double x) {
  if (!(std::fabs(x) < kStepTrigLimit)) return {std::sin(x), std::cos(x)};
  const Reduced red = ReduceQuarterTurns(x);
  const double s = SinKernel(red.r, red.tail);
  const double c = CosKernel(red.r, red.tail);
  // The quadrant by selection rather than by a branch a step could mispredict.
  const bool odd = (red.quadrant & 1u) != 0;
  const double sin_abs = odd ? c : s;
  const double cos_abs = odd ? s : c;
  return {(red.quadrant & 2u) != 0 ? -sin_abs : sin_abs,
          ((red.quadrant + 1u) & 2u) != 0 ? -cos_abs : cos_abs};
}

[[gnu::always_inline]] inline double StepSin(double x) {
  if (!(std::fabs(x) < kStepTrigLimit)) return std::sin(x);
  const Reduced red = ReduceQuarterTurns(x);
  const double v =
      (red.quadrant & 1u) != 0 ? CosKernel(red.r, red.tail) : SinKernel(red.r, red.tail);
  return (red.quadrant & 2u) != 0 ? -v : v;
}

[[gnu::always_inline]] inline double StepCos(double x) {
  if (!(std::fabs(x) < kStepTrigLimit)) return std::cos(x);
  const Reduced red = ReduceQuarterTurns(x);
  const double v =
      (red.quadrant & 1u) != 0 ? SinKernel(red.r, red.tail) : CosKernel(red.r, red.tail);
  return ((red.quadrant + 1u) & 2u) != 0 ? -v : v;
}

// The arctangent of the quotient y / x of two positive numbers, 0..pi/2, with one division:
// the quotient reduced to |t| <= 0.4375 about 0, 0.5, 1, 1.5 or infinity (t formed from y and x
// directly), atan(point) added as a head and a tail, the series of the fdlibm kernel.
[[gnu::always_inline]] inline double AtanOfPositiveQuotient(double y, double x) {
  constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                9.82793723247329054082e-01, 1.57079632679489655800e+00};
  constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                1.39033110312309984516e-17, 6.12323399573676603587e-17};
  constexpr double T0 = 3.33333333333329318027e-01, T1 = -1.99999999998764832476e-01;
  constexpr double T2 = 1.42857142725034663711e-01, T3 = -1.11111104054623557880e-01;
  constexpr double T4 = 9.09088713343650656196e-02, T5 = -7.69187620504482999495e-02;
  constexpr double T6 = 6.66107313738753120669e-02, T7 = -5.83357013379057348645e-02;
  constexpr double T8 = 4.97687799461593236017e-02, T9 = -3.65315727442169155270e-02;
  constexpr double T10 = 1.62858201153657823623e-02;
  int id = -1;
  double num = y, den = x;
  if (y >= 0.4375 * x) {
    if (y < 1.1875 * x) {
      if (y < 0.6875 * x) {
        id = 0;
        num = 2.0 * y - x;
        den = 2.0 * x + y;
      } else {
        id = 1;
        num = y - x;
        den = y + x;
      }
    } else if (y < 2.4375 * x) {
      id = 2;
      num = y - 1.5 * x;
      den = x + 1.5 * y;
    } else {
      id = 3;
      num = -x;
      den = y;
    }
  }
  const double t = num / den;
  const double z = t * t;
  const double w = z * z;
  const double w2 = w * w;
  // The series in z split into its odd and even terms, each in pairs (Estrin), so that the
  // parts run side by side.
  const double odd = z * ((T0 + w * T2) + w2 * ((T4 + w * T6) + w2 * (T8 + w * T10)));
  const double even = w * ((T1 + w * T3) + w2 * ((T5 + w * T7) + w2 * T9));
  if (id < 0) return t - t * (odd + even);
  return kAtanHi[id] - ((t * (odd + even) - kAtanLo[id]) - t);
}

// Whether the quotient y / x of two positive numbers is one the kernel takes: a normal number
// from 2^-27 to 2^66 (beyond, and for NaN, the library answers).
[[gnu::always_inline]] inline bool KernelQuotient(double y, double x) {
  return y >= 7.450580596923828e-09 * x && y < 7.3786976294838206e19 * x &&
         x >= 2.2250738585072014e-308 && x < 1.0e300 && y < 1.0e300;
}

// The arctangent, -pi/2..pi/2.
[[gnu::always_inline]] inline double StepAtan(double x) {
  const double size = std::fabs(x);
  if (!KernelQuotient(size, 1.0)) return std::atan(x);
  const double a = AtanOfPositiveQuotient(size, 1.0);
  return x < 0.0 ? -a : a;
}

// The arctangent of y / x without forming the quotient first, -pi/2..pi/2 (x != 0): the angle
// the library gives for atan(y / x), within an ulp.
[[gnu::always_inline]] inline double StepAtanOfQuotient(double y, double x) {
  const double ay = std::fabs(y), ax = std::fabs(x);
  if (!KernelQuotient(ay, ax)) return std::atan(y / x);
  const double a = AtanOfPositiveQuotient(ay, ax);
  return (y < 0.0) != (x < 0.0) ? -a : a;
}

}  // namespace orb::orbit::detail
