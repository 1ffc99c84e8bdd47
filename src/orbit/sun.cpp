#include "orbit/sun.h"

#include <cmath>

#include "orbit/constants.h"

namespace orb::orbit {
namespace {

constexpr double kJ2000 = 2451545.0;
constexpr double kPiExact = 3.14159265358979323846;
constexpr double kRadPerDeg = kPiExact / 180.0;

double Degrees360(double deg) {
  const double r = std::fmod(deg, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

// The low-precision formulas for the Sun's coordinates of the Astronomical Almanac (section C,
// "Sun"; precision 0.01 degree between 1950 and 2050): n days from J2000.0, mean longitude
// L = 280.460 + 0.9856474 n, mean anomaly g = 357.528 + 0.9856003 n, ecliptic longitude
// lambda = L + 1.915 sin g + 0.020 sin 2g, latitude 0, obliquity 23.439 - 0.0000004 n,
// distance R = 1.00014 - 0.01671 cos g - 0.00014 cos 2g.
SunPlace ComputeSunPlace(double julian_date) {
  const double n = julian_date - kJ2000;
  const double mean_longitude_deg = Degrees360(280.460 + 0.9856474 * n);
  const double g = Degrees360(357.528 + 0.9856003 * n) * kRadPerDeg;
  const double lambda =
      (mean_longitude_deg + 1.915 * std::sin(g) + 0.020 * std::sin(2.0 * g)) * kRadPerDeg;
  const double epsilon = (23.439 - 0.0000004 * n) * kRadPerDeg;
  SunPlace place;
  place.right_ascension_rad =
      std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
  if (place.right_ascension_rad < 0.0) place.right_ascension_rad += 2.0 * kPiExact;
  place.declination_rad = std::asin(std::sin(epsilon) * std::sin(lambda));
  place.distance_au = 1.00014 - 0.01671 * std::cos(g) - 0.00014 * std::cos(2.0 * g);
  return place;
}

// GMST = 18.697374558 h + 24.06570982441908 h per day from J2000.0 (the Almanac's
// low-precision expression, 0.1 s a century).
double GreenwichSiderealAngle(double julian_date) {
  const double hours = std::fmod(18.697374558 + 24.06570982441908 * (julian_date - kJ2000), 24.0);
  const double angle = hours * (2.0 * kPiExact / 24.0);
  return angle < 0.0 ? angle + 2.0 * kPiExact : angle;
}

Direction SunEarthFixedDirection(double julian_date) {
  const SunPlace sun = ComputeSunPlace(julian_date);
  const double hour_angle = sun.right_ascension_rad - GreenwichSiderealAngle(julian_date);
  const double cos_dec = std::cos(sun.declination_rad);
  return Direction{cos_dec * std::cos(hour_angle), cos_dec * std::sin(hour_angle),
                   std::sin(sun.declination_rad)};
}

double SunElevation(double julian_date, double latitude_rad, double east_longitude_rad) {
  const Direction sun = SunEarthFixedDirection(julian_date);
  const double cos_lat = std::cos(latitude_rad);
  const double up = cos_lat * std::cos(east_longitude_rad) * sun.x +
                    cos_lat * std::sin(east_longitude_rad) * sun.y +
                    std::sin(latitude_rad) * sun.z;
  return std::asin(std::fmax(-1.0, std::fmin(1.0, up)));
}

bool IsSunlit(double x_km, double y_km, double z_km, const Direction& sun_direction) {
  const double along = x_km * sun_direction.x + y_km * sun_direction.y + z_km * sun_direction.z;
  if (along >= 0.0) return true;  // on the day side of the terminator plane
  const double r2 = x_km * x_km + y_km * y_km + z_km * z_km;
  const double off_axis2 = r2 - along * along;
  return off_axis2 > kEarthRadiusKm * kEarthRadiusKm;
}

}  // namespace orb::orbit
