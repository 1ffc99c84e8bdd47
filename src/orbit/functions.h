// The elementary functions of the orbit and observer computation.
#pragma once

#include <cmath>
#include <type_traits>

#include "orbit/constants.h"
#include "orbit/step_math.h"

namespace orb::orbit {

// The functions a prediction step takes its sines, cosines and arctangents from: the step's
// own inlined ones, or the C library's (kept for the comparisons of the two in the tests and
// the benchmark).
struct StepFunctions {
  [[gnu::always_inline]] static double Sin(double x) { return detail::StepSin(x); }
  [[gnu::always_inline]] static double Cos(double x) { return detail::StepCos(x); }
  [[gnu::always_inline]] static detail::SinCosValue SinCos(double x) {
    return detail::StepSinCos(x);
  }
  [[gnu::always_inline]] static double Atan(double x) { return detail::StepAtan(x); }
  // atan(y / x), x != 0.
  [[gnu::always_inline]] static double AtanOfQuotient(double y, double x) {
    return detail::StepAtanOfQuotient(y, x);
  }
};
struct LibraryFunctions {
  static double Sin(double x) { return std::sin(x); }
  static double Cos(double x) { return std::cos(x); }
  static detail::SinCosValue SinCos(double x) { return {std::sin(x), std::cos(x)}; }
  static double Atan(double x) { return std::atan(x); }
  static double AtanOfQuotient(double y, double x) { return std::atan(y / x); }
};

// x^y as exp(y ln x), for x > 0.
inline double Power(double x, double y) { return std::exp(y * std::log(x)); }

// The angle of the vector (x, y) from the positive x axis towards the positive y axis,
// 0 <= angle < 2 pi; pi/2 for the zero vector. The arguments go as std::atan2's: y first.
template <typename Functions = LibraryFunctions>
[[gnu::always_inline]] inline double Atan2Full(double y, double x) {
  if (x < 0.0) return kPi + Functions::AtanOfQuotient(y, x);
  if (x > 0.0) {
    const double a = Functions::AtanOfQuotient(y, x);
    return y < 0.0 ? a + TwoPi : a;
  }
  return y >= 0.0 ? HalfPi : HalfPi * 3.0;
}

// arcsin s as arctan(s / sqrt(1 - s^2)); +-pi/2 when |s| reaches 1 (a value a hair beyond 1,
// left by rounding, counts as 1).
template <typename Functions = LibraryFunctions>
[[gnu::always_inline]] inline double ArcSin(double s) {
  if (s >= 1.0) return HalfPi;
  if (s <= -1.0) return -HalfPi;
  return Functions::AtanOfQuotient(s, std::sqrt(1.0 - s * s));
}

// ArcSin(num / den) for den > 0, given den^2 as the caller formed it (den its square root, or
// den_sq its square). Up to 60 deg from the horizon the step's own functions take it as the
// arctangent of num over sqrt(den^2 - num^2): the same angle without the quotient and the
// second square root the step would wait on, within an ulp or two. Nearer +-90 deg, where
// 1 - (num / den)^2 loses digits either way, it is formed as ArcSin forms it, so that it stays
// the same to the stored digits.
template <typename Functions = LibraryFunctions>
[[gnu::always_inline]] inline double ArcSinOfQuotient(double num, double den, double den_sq) {
  if constexpr (std::is_same_v<Functions, StepFunctions>) {
    const double num_sq = num * num;
    if (num_sq < 0.75 * den_sq) return Functions::AtanOfQuotient(num, std::sqrt(den_sq - num_sq));
  }
  return ArcSin<Functions>(num / den);
}

}  // namespace orb::orbit
