// Kepler's equation of the SGP4 step in its equinoctial form,
//   E - axnl sin E + aynl cos E = u,   axnl = e cos w, aynl = e sin w (e below 1),
// solved for E less a lead angle near u, so that u may be many turns without losing digits.
#pragma once

#include <cmath>

#include "orbit/sgp4/fast_trig.h"

namespace orb::orbit::sgp4::detail {

// The sine and cosine of E for u = lead + turn, from those of the lead angle (so that u need
// not be turned first), by Halley's method from E = u (whose first step
// is the second-order solution E - u = e sin M (1 + e cos M), M = u - w, to within e^3).
// With g(E) the left side less u, g2 = e sin(E - w) its second derivative and g3 = e cos(E - w)
// = 1 - g' its third: after a Halley correction d the error is about
// d^3 (3 g2^2 + 2 g' |g3|) / (12 g'^2), after a Newton one (taken where Halley's step would
// run off) d^2 |g2| / (2 g'); below 1e-14 rad it ends the solve. A correction beyond 0.95 rad
// is cut to it; at most ten are made. The sine and cosine follow E by small turns (exact
// series), after a large correction from E - lead afresh.
[[gnu::always_inline]] inline SinCos SolveKepler(SinCos lead, double turn, double axnl,
                                                 double aynl) {
  double offset = 0.0;  // E - lead
  SinCos e = lead;
  for (int pass = 1; pass <= 10; ++pass) {
    const double bend = axnl * e.s - aynl * e.c;         // g2
    const double residual = bend - offset + turn;        // -g
    const double slope = 1.0 - axnl * e.c - aynl * e.s;  // g', above 0
    const double twice_slope_sq = 2.0 * slope * slope;
    double below = twice_slope_sq + residual * bend;
    const bool halley = below > 0.5 * twice_slope_sq;
    if (!halley) below = twice_slope_sq;
    double d = 2.0 * residual * slope / below;
    if (std::fabs(d) >= 0.95) d = d > 0.0 ? 0.95 : -0.95;
    offset += d;
    const double size = std::fabs(d);
    const bool done =
        halley ? (3.0 * bend * bend + 2.0 * slope * std::fabs(1.0 - slope)) * size * size * size <
                     1.2e-13 * slope * slope
               : std::fabs(bend) * size * size < 2.0e-14 * slope;
    if (done) return TurnedBy(e, d);
    e = size < kSmallAngleRad ? TurnedBy(e, d) : Turned(lead, SinCosOf(offset));
  }
  return e;
}

}  // namespace orb::orbit::sgp4::detail
