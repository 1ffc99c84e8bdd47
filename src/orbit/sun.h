// The Sun's place for visual observers: its direction from a low-precision solar theory, its
// elevation for an observer, and whether a satellite is in sunlight or in the Earth's shadow.
#pragma once

namespace orb::orbit {

// The Sun's apparent place at a Julian date (UT): right ascension and declination of date,
// radians, and distance in astronomical units.
struct SunPlace {
  double right_ascension_rad = 0.0;
  double declination_rad = 0.0;
  double distance_au = 1.0;
};

SunPlace ComputeSunPlace(double julian_date);

// Greenwich mean sidereal angle at a Julian date (UT), radians, 0..2 pi.
double GreenwichSiderealAngle(double julian_date);

// A direction of length 1 in the Earth-fixed frame (x towards Greenwich, y towards 90 deg east,
// z towards the north pole).
struct Direction {
  double x = 1.0;
  double y = 0.0;
  double z = 0.0;
};

// The Sun's direction in the Earth-fixed frame at a Julian date (UT).
Direction SunEarthFixedDirection(double julian_date);

// The Sun's elevation above the horizon of an observer at a geodetic latitude and an east
// longitude (radians), without refraction, radians.
double SunElevation(double julian_date, double latitude_rad, double east_longitude_rad);

// Whether a satellite at an Earth-fixed position (km) is in sunlight, the Earth's shadow taken as
// a cylinder of the equatorial radius behind the Earth (sun_direction of length 1).
bool IsSunlit(double x_km, double y_km, double z_km, const Direction& sun_direction);

}  // namespace orb::orbit
