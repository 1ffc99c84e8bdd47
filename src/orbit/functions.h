// The elementary functions of the orbit and observer computation.
#pragma once

#include <cmath>

#include "orbit/constants.h"

namespace orb::orbit {

// x^y as exp(y ln x), for x > 0.
inline double Power(double x, double y) { return std::exp(y * std::log(x)); }

// The angle of the vector (x, y) from the positive x axis towards the positive y axis,
// 0 <= angle < 2 pi; pi/2 for the zero vector. The arguments go as std::atan2's: y first.
inline double Atan2Full(double y, double x) {
  if (x < 0.0) return kPi + std::atan(y / x);
  if (x > 0.0) {
    const double a = std::atan(y / x);
    return y < 0.0 ? a + TwoPi : a;
  }
  return y >= 0.0 ? HalfPi : HalfPi * 3.0;
}

// arcsin s as arctan(s / sqrt(1 - s^2)); +-pi/2 when |s| reaches 1 (a value a hair beyond 1,
// left by rounding, counts as 1).
inline double ArcSin(double s) {
  if (s >= 1.0) return HalfPi;
  if (s <= -1.0) return -HalfPi;
  return std::atan(s / std::sqrt(1.0 - s * s));
}

}  // namespace orb::orbit
