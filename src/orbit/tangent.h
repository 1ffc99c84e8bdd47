// Guarded tangent used by the orbit and map computation.
#pragma once

#include <cmath>

#include "orbit/real6.h"

namespace orb {

// sin x / cos x as a 6-byte real, or 1e37 when cos x is exactly zero.
inline Real6 Tangent(double x_rad) {
  const double c = std::cos(x_rad);
  if (c == 0.0) return Real6(1e37);
  return Real6(std::sin(x_rad) / c);
}

}  // namespace orb
