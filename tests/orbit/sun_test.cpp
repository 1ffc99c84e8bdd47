#include "orbit/sun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orb::orbit {
namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Julian date of a UT calendar time (Gregorian, 1901-2099).
double JulianDate(int year, int month, int day, int hour, int minute, double second = 0.0) {
  if (month <= 2) {
    --year;
    month += 12;
  }
  const int a = year / 100;
  const int b = 2 - a + a / 4;
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b -
         1524.5 + (hour + minute / 60.0 + second / 3600.0) / 24.0;
}

double AngleDifferenceDeg(double a_rad, double b_deg) {
  double d = std::fmod(a_rad / kDeg - b_deg, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d < -180.0) d += 360.0;
  return d;
}

// Published places of the Sun (apparent right ascension and declination of date).
// - 1992 October 13.0 TD: J. Meeus, Astronomical Algorithms, 2nd ed. (1998), example 25.b,
//   RA 13h13m30.749s, Dec -7 deg 47' 01.74".
// - Equinoxes and solstices (UT to the minute) from the U.S. Naval Observatory's "Earth's
//   Seasons" tables, where the apparent longitude is 0, 90, 180 and 270 degrees: RA 0h, 6h, 12h,
//   18h and Dec 0 or the obliquity of date (23.438 deg in 2024 and 2025 with nutation).
TEST(SunPlaceTest, AgreesWithPublishedPlacesWithinAHundredthOfADegree) {
  struct Case {
    const char* when;
    double jd;
    double ra_deg, dec_deg;
  } cases[] = {
      {"1992-10-13 00:00 TD", 2448908.5, 198.378121, -7.783817},
      {"2024-03-20 03:06 UT", JulianDate(2024, 3, 20, 3, 6), 0.0, 0.0},
      {"2024-06-20 20:51 UT", JulianDate(2024, 6, 20, 20, 51), 90.0, 23.438},
      {"2024-09-22 12:44 UT", JulianDate(2024, 9, 22, 12, 44), 180.0, 0.0},
      {"2025-12-21 15:03 UT", JulianDate(2025, 12, 21, 15, 3), 270.0, -23.438},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    const SunPlace sun = ComputeSunPlace(c.jd);
    EXPECT_NEAR(AngleDifferenceDeg(sun.right_ascension_rad, c.ra_deg), 0.0, 0.01);
    EXPECT_NEAR(sun.declination_rad / kDeg, c.dec_deg, 0.01);
  }
  EXPECT_NEAR(JulianDate(1992, 10, 13, 0, 0), 2448908.5, 1e-9);
}

TEST(SunPlaceTest, ElevationAtGreenwichAtTheEquinoxNoon) {
  // Nine hours after the March equinox of 2024 the declination has grown by 9/24 x 0.392 deg
  // (sin obliquity x 0.9856 deg a day), and the Sun transits Greenwich about 7 minutes after
  // noon (the equation of time): it stands at 90 deg - latitude + 0.147 deg. At the lower
  // transit, 12 hours earlier (declination -0.049 deg), as far below the horizon.
  const double jd = JulianDate(2024, 3, 20, 12, 7);
  const double latitude_deg = 51.4769;
  EXPECT_NEAR(SunElevation(jd, latitude_deg * kDeg, -0.0015 * kDeg) / kDeg,
              90.0 - latitude_deg + 0.147, 0.02);
  EXPECT_NEAR(SunElevation(jd - 0.5, latitude_deg * kDeg, -0.0015 * kDeg) / kDeg,
              -(90.0 - latitude_deg) - 0.049, 0.02);
}

// The Earth's shadow as a cylinder of the equatorial radius behind the Earth.
TEST(SunlitTest, CylindricalShadow) {
  const Direction sun{1.0, 0.0, 0.0};
  struct Case {
    double x, y, z;
    bool lit;
  } cases[] = {
      {7000.0, 0.0, 0.0, true},      // between the Earth and the Sun
      {-7000.0, 0.0, 0.0, false},    // straight behind
      {-7000.0, 6300.0, 0.0, false}, // inside the cylinder
      {-42000.0, 0.0, 6400.0, true}, // beyond its edge, however far behind
      {0.0, 6800.0, 0.0, true},      // over the terminator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z));
    EXPECT_EQ(IsSunlit(c.x, c.y, c.z, sun), c.lit);
  }
}

}  // namespace
}  // namespace orb::orbit
