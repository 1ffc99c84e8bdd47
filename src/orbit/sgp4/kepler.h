// Kepler's equation of the SGP4 step in its equinoctial form,
//   E - axnl sin E + aynl cos E = u,   axnl = e cos w, aynl = e sin w (e below 1),
// solved for E - u, so that u may be many turns without losing digits.
#pragma once

#include <cmath>

#include "orbit/sgp4/fast_trig.h"

namespace orb::orbit::sgp4::detail {

// The sine and cosine of E from those of u: Halley's method from the second-order solution
// E - u = e sin M (1 + e cos M), M = u - w. With g(E) the left side less u, a Halley
// correction d leaves at most about d^3 (g''^2 / (4 g'^2) + |g'''| / (6 g')) with |g''| and
// |g'''| below 1, so d^3 < 1e-13 g'^2 leaves below about 2e-13 rad and ends the solve. A
// correction beyond 0.95 rad is cut to it; at most ten are made. The sine and cosine follow
// E by small turns (exact series), after a large correction from E - u afresh.
[[gnu::always_inline]] inline SinCos SolveKepler(SinCos u, double axnl, double aynl) {
  const double esin_m = axnl * u.s - aynl * u.c;
  const double ecos_m = axnl * u.c + aynl * u.s;
  double offset = esin_m * (1.0 + ecos_m);  // E - u
  SinCos e = TurnedBy(u, offset);
  for (int pass = 1; pass <= 10; ++pass) {
    const double bend = axnl * e.s - aynl * e.c;         // g''
    const double residual = bend - offset;               // -g
    const double slope = 1.0 - axnl * e.c - aynl * e.s;  // g', above 0
    const double twice_slope_sq = 2.0 * slope * slope;
    double below = twice_slope_sq + residual * bend;
    // Far from the root Halley's step can run off: Newton's there.
    if (!(below > 0.5 * twice_slope_sq)) below = twice_slope_sq;
    double d = 2.0 * residual * slope / below;
    if (std::fabs(d) >= 0.95) d = d > 0.0 ? 0.95 : -0.95;
    offset += d;
    if (std::fabs(d) * d * d < 1.0e-13 * slope * slope) {
      return Turned(e, MicroSinCos(d));
    }
    e = std::fabs(d) < kSmallAngleRad ? TurnedBy(e, d) : Turned(u, SinCosOf(offset));
  }
  return e;
}

}  // namespace orb::orbit::sgp4::detail
