/*
 * Checks the station position, the look angles and the Doppler shift against values that can be
 * worked out by hand. An observer is turned into a station record, which is then combined with a
 * satellite position and a time to give azimuth, elevation, range and range rate. The satellite
 * state also carries the last range and time into the next call. The direction cases therefore
 * take a fresh state each, while the range rate cases reuse one on purpose.
 */
#include "orbit/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "orbit/constants.h"

namespace orb::orbit {
namespace {

// Takes degrees, with longitude counted positive to the west, and stores radians; the height stays
// in metres.
WorkingObserver Observer(double lat_deg, double lon_w_deg, double height_m = 0.0) {
  WorkingObserver o;
  o.latitude_rad = lat_deg * RadiansPerDegree;
  o.longitude_rad = lon_w_deg * RadiansPerDegree;
  o.height_m = height_m;
  return o;
}

TEST(ComputeStationTest, RadiusAndGeocentricLatitude) {
  struct Case {
    double lat_deg, lon_w_deg, height_m;
    // The expected radius follows 6378.16 * (0.9983236 + 0.0016764 * cos(2 * latitude)): the
    // factor is 1 at the equator, 0.9983236 at 45 degrees and 0.9966472 at the poles. A height of
    // 1000 m adds 1 km.
    double radius_km, geocentric_lat_deg;
  } cases[] = {
      {0.0, 0.0, 0.0, 6378.16, 0.0},
      {45.0, 0.0, 0.0, 6378.16 * 0.9983236, 44.81},
      {-45.0, 90.0, 0.0, 6378.16 * 0.9983236, -44.81},
      {0.0, -120.0, 1000.0, 6379.16, 0.0},
      {90.0, 0.0, 0.0, 6378.16 * (0.9983236 - 0.0016764), 90.0},  // just beyond pi/2 stored
      {-90.0, 0.0, 0.0, 6378.16 * (0.9983236 - 0.0016764), -90.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat_deg << " N " << c.lon_w_deg << " W");
    StationRecord st;
    ComputeStation(Observer(c.lat_deg, c.lon_w_deg, c.height_m), st);
    const double x = st.x_km.ToDouble(), y = st.y_km.ToDouble(), z = st.z_km.ToDouble();
    EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), c.radius_km, 1e-6);
    EXPECT_NEAR(std::atan2(z, std::hypot(x, y)) * 180 / kPi, c.geocentric_lat_deg, 0.005);
    // At the poles x and y nearly vanish, so a longitude taken from them would be noise.
    if (std::hypot(x, y) > 1.0) {  // west longitude: y (towards 90 deg east) is -sin(lon west)
      EXPECT_NEAR(std::atan2(-y, x) * 180 / kPi, c.lon_w_deg, 1e-9);
    }
    // This is the cosine of the observer's own latitude, not of the geocentric one: 45 degrees
    // here, not 44.81.
    EXPECT_NEAR(st.cos_latitude.ToDouble(), std::cos(c.lat_deg * RadiansPerDegree), 1e-11);
    EXPECT_NEAR(st.sin_east_longitude.ToDouble(), -std::sin(c.lon_w_deg * RadiansPerDegree), 1e-11);
  }
  StationRecord st;
  ComputeStation(Observer(45.0, 0.0), st);
  // Confirms the 44.81 used in the table: the tangent of the geocentric latitude is the squared
  // axis ratio, about 0.99331, times that of 45 degrees.
  EXPECT_NEAR(std::atan(0.9966472 * 0.9966472) * 180 / kPi, 44.81, 0.005);
}

TEST(LookAnglesTest, OverheadSatellite) {
  StationRecord st;
  ComputeStation(Observer(0.0, 0.0), st);
  SatelliteState state;
  ComputeLookAngles({6378.16 + 800.0, 0.0, 0.0}, st, TimeRecord{1990, 1.0}, state);
  EXPECT_NEAR(state.range_km.ToDouble(), 800.0, 1e-7);  // the station's place is stored rounded
  EXPECT_EQ(static_cast<double>(state.elevation_rad), RoundToReal6(HalfPi));
  EXPECT_EQ(static_cast<double>(state.azimuth_rad), RoundToReal6(HalfPi));  // north, east both 0
  EXPECT_EQ(static_cast<double>(state.range_rate_km_s), 0.0);  // first step
}

TEST(LookAnglesTest, DirectionsFromTheEquator) {
  // Observer at 0 N 0 W; targets 1000 km north, east, south, west of it and slightly up.
  StationRecord st;
  ComputeStation(Observer(0.0, 0.0), st);
  // From this station x points up, y east and z north. The target 1000 km up and 1000 km east thus
  // stands at 45 degrees, and west must come out as 270, not -90.
  struct Case {
    double x, y, z;
    double az_deg, el_deg;
  } cases[] = {
      {6378.16, 0.0, 1000.0, 0.0, 0.0},
      {6378.16, 1000.0, 0.0, 90.0, 0.0},
      {6378.16, 0.0, -1000.0, 180.0, 0.0},
      {6378.16, -1000.0, 0.0, 270.0, 0.0},
      {6378.16 + 1000.0, 1000.0, 0.0, 90.0, 45.0},
      {6378.16 - 1000.0, 0.0, 1000.0, 0.0, -45.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
    SatelliteState state;
    ComputeLookAngles({c.x, c.y, c.z}, st, TimeRecord{1990, 1.0}, state);
    EXPECT_NEAR(state.azimuth_rad.ToDouble() * DegreesPerRadian, c.az_deg, 1e-8);
    EXPECT_NEAR(state.elevation_rad.ToDouble() * DegreesPerRadian, c.el_deg, 1e-8);
  }
}

TEST(LookAnglesTest, RangeRate) {
  StationRecord st;
  ComputeStation(Observer(10.0, 20.0), st);
  SatelliteState state;
  const TimeRecord t0{1990, 50.0};
  ComputeLookAngles({7000.0, 0.0, 0.0}, st, t0, state);
  const double r0 = state.range_km.ToDouble();
  EXPECT_EQ(static_cast<double>(state.range_rate_km_s), 0.0);  // previous range 0
  EXPECT_EQ(static_cast<double>(state.previous_range_km), r0);
  EXPECT_EQ(static_cast<double>(state.previous_time.day), 50.0);

  // Same time again: delta 0 gives 0, not a division by zero.
  ComputeLookAngles({7100.0, 0.0, 0.0}, st, t0, state);
  EXPECT_EQ(static_cast<double>(state.range_rate_km_s), 0.0);

  // Ten seconds later, 50 km further away.
  const double r1 = state.range_km.ToDouble();
  TimeRecord t1{1990, 50.0 + 10.0 / 86400.0};
  ComputeLookAngles({7200.0, 0.0, 0.0}, st, t1, state);
  // The elapsed time is taken from the stored days, since rounding day 50 plus ten seconds can
  // shift it by microseconds, enough to break the 1e-9 tolerance.
  const double elapsed_s = DaysBetween(t1, t0) * 86400.0;
  EXPECT_NEAR(state.range_rate_km_s.ToDouble(), (state.range_km.ToDouble() - r1) / elapsed_s, 1e-9);
  EXPECT_GT(static_cast<double>(state.range_rate_km_s), 0.0);  // receding

  // Across a year end the time difference is still the right one.
  SatelliteState wrap;
  ComputeLookAngles({7000.0, 0.0, 0.0}, st, TimeRecord{1990, 365.99999}, wrap);
  // 1990 has 365 days, so the two times are 0.00002 days, or 1.728 s, apart. Subtracting day
  // numbers alone would give a negative time and turn this approach into a recession.
  ComputeLookAngles({6990.0, 0.0, 0.0}, st, TimeRecord{1991, 1.00001}, wrap);
  EXPECT_LT(static_cast<double>(wrap.range_rate_km_s), 0.0);
  // The satellite moves 10 km, so the range cannot shrink by more than that: at most about 5.79
  // km/s, with one percent to spare for rounding.
  EXPECT_GT(static_cast<double>(wrap.range_rate_km_s), -10.0 / (0.00002 * 86400.0) * 1.01);
}

TEST(DopplerTest, Frequencies) {
  struct Case {
    double base_mhz, rate_km_s, expected_mhz;
  } cases[] = {
      {145.8, -5.0, 145.8 + 145.8 * 5.0 / 299792.5},
      {145.8, 5.0, 145.8 - 145.8 * 5.0 / 299792.5},
      {145.8, 0.0, 145.8},
      {0.0, -5.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base_mhz << " MHz at " << c.rate_km_s << " km/s");
    EXPECT_DOUBLE_EQ(DopplerFrequency(c.base_mhz, c.rate_km_s), c.expected_mhz);
  }
  // A figure written out in digits, so that the table's formula is not the only evidence.
  EXPECT_NEAR(DopplerFrequency(145.8, -5.0), 145.802432, 5e-7);
}

}  // namespace
}  // namespace orb::orbit
