// The numeric constants of the orbit and map computation, with the exact values the program
// stores. The five program-wide constants hold the values of their 6-byte reals; the others are
// the model's literal constants.
#pragma once

namespace orb::orbit {

// Program-wide constants, as stored.
inline constexpr double HalfPi = 1.5707963267941523;
inline constexpr double TwoPi = 6.283185307176609;
inline constexpr double DegreesPerRadian = 57.29577951307874;
inline constexpr double RadiansPerDegree = 0.017453292519945762;
inline constexpr double DaysPerSecond = 1.1574074073997243e-05;

// pi as the arithmetic's own constant (used where the quadrant needs a half turn).
inline constexpr double kPi = 3.141592653589793;

// Time.
inline constexpr double kSecondsPerDay = 86400.0;
inline constexpr double kYearStartAngle1981Rev = 0.2765959911;   // Greenwich at day 0.0 of 1981
inline constexpr double kFourYearGainRev = 8.54333e-05;          // gained per four-year cycle
inline constexpr double kCommonYearLossRev = 0.000663119;        // lost per common year
inline constexpr double kSiderealRevPerDay = 1.0027379;

// Orbit model.
inline constexpr double kSemiMajorAxisFactor = 7.5369793e13;  // km^3 per (rev/day)^2
inline constexpr double kOneThird = 0.3333333333334849;        // 1/3 as its 6-byte real
inline constexpr double kEarthRadiusKm = 6378.16;               // equatorial radius
inline constexpr double kDriftExponent = 3.5;
inline constexpr double kDriftDegPerDay = 9.95;
inline constexpr double kPerigeeDriftFactor = 2.5;
inline constexpr double kPerigeeDriftOffset = 0.5;
inline constexpr double kKeplerToleranceRad = 1e-06;
// Passes of the Kepler iteration before it gives up. Elements inside the model's range need a
// handful; the bound only stops elements outside it from looping for ever.
inline constexpr int kKeplerMaxPasses = 100;

// Observer geometry.
inline constexpr double kLocalRadiusBase = 0.9983236;
inline constexpr double kLocalRadiusCos2Lat = 0.0016764;
inline constexpr double kPolarToEquatorialRatio = 0.9966472;
inline constexpr double kSpeedOfLightKmPerS = 299792.5;

// Map and globe projection.
inline constexpr double kMercatorBaseDeg = 45.0;
inline constexpr double kMercatorMaxAngleDeg = 89.999999;
inline constexpr double kGlobeAspect = 0.78;

// The revolution number the tracks pass so that every step re-derives the orbit.
inline constexpr double kRederiveEveryStep = 99999.0;

}  // namespace orb::orbit
