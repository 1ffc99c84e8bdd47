#include "orbit/geometry.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"

namespace orb::orbit {

void ComputeStation(const WorkingObserver& observer, StationRecord& station) {
  const double lat = observer.latitude_rad.ToDouble();
  const double lon = observer.longitude_rad.ToDouble();
  const double cos_lat = std::cos(lat);
  const double sin_lat = std::sin(lat);
  station.cos_latitude = cos_lat;
  station.cos_longitude = std::cos(lon);
  station.sin_latitude = sin_lat;
  station.sin_east_longitude = std::sin(-lon);
  const double radius_km = static_cast<double>(observer.height_m) / 1000.0 +
                           kEarthRadiusKm * (kLocalRadiusBase + kLocalRadiusCos2Lat * std::cos(2.0 * lat));
  // A latitude of 90 deg converted with the stored RadiansPerDegree lies a hair beyond pi/2,
  // where the cosine is negative: the arctangent of the quotient would put the observer on the
  // other pole, so beyond the poles the angle keeps its quadrant.
  const double polar_ratio_sq = kPolarToEquatorialRatio * kPolarToEquatorialRatio;
  double geocentric_lat = 0.0;
  if (cos_lat > 0.0) {
    geocentric_lat = std::atan(polar_ratio_sq * sin_lat / cos_lat);
  } else if (cos_lat == 0.0) {
    geocentric_lat = sin_lat > 0.0 ? HalfPi : -HalfPi;
  } else {
    geocentric_lat = std::atan2(polar_ratio_sq * sin_lat, cos_lat);
  }
  const double cos_geocentric = std::cos(geocentric_lat);
  station.x_km = static_cast<double>(station.cos_longitude) * cos_geocentric * radius_km;
  station.y_km = static_cast<double>(station.sin_east_longitude) * cos_geocentric * radius_km;
  station.z_km = std::sin(geocentric_lat) * radius_km;
}

namespace {

template <typename Functions>
void LookAngles(const EarthFixedPosition& satellite, const StationRecord& station,
                const TimeRecord& time, SatelliteState& state) {
  const double rho_x = satellite.x_km - static_cast<double>(station.x_km);
  const double rho_y = satellite.y_km - static_cast<double>(station.y_km);
  const double rho_z = satellite.z_km - static_cast<double>(station.z_km);
  const double range_km = std::sqrt(rho_x * rho_x + rho_y * rho_y + rho_z * rho_z);
  state.range_km = range_km;

  const double previous_range_km = state.previous_range_km.ToDouble();
  const double elapsed_days = DaysBetween(time, state.previous_time);
  if (previous_range_km == 0.0 || elapsed_days == 0.0) {
    state.range_rate_km_s = 0.0;
  } else {
    state.range_rate_km_s = (range_km - previous_range_km) / elapsed_days / kSecondsPerDay;
  }
  state.previous_time = time;
  state.previous_range_km = state.range_km;  // the stored value, copied

  const double cos_lat = station.cos_latitude.ToDouble();
  const double sin_lat = station.sin_latitude.ToDouble();
  const double cos_lon = station.cos_longitude.ToDouble();
  const double sin_east = station.sin_east_longitude.ToDouble();
  const double up = sin_lat * rho_z + cos_lat * sin_east * rho_y + cos_lat * cos_lon * rho_x;
  const double north = cos_lat * rho_z - sin_lat * cos_lon * rho_x - sin_lat * sin_east * rho_y;
  const double east = cos_lon * rho_y - sin_east * rho_x;
  // A satellite at the observer's own place has no direction: it is taken on the horizon.
  state.elevation_rad = range_km > 0.0 ? ArcSin<Functions>(up / range_km) : 0.0;
  state.azimuth_rad = Atan2Full<Functions>(east, north);
}

}  // namespace

void ComputeLookAngles(const EarthFixedPosition& satellite, const StationRecord& station,
                       const TimeRecord& time, SatelliteState& state) {
  LookAngles<StepFunctions>(satellite, station, time, state);
}

namespace detail {
void ComputeLookAnglesWithLibrary(const EarthFixedPosition& satellite,
                                  const StationRecord& station, const TimeRecord& time,
                                  SatelliteState& state) {
  LookAngles<LibraryFunctions>(satellite, station, time, state);
}
}  // namespace detail

double DopplerFrequency(double base_mhz, double range_rate_km_s) {
  return base_mhz - base_mhz * range_rate_km_s / kSpeedOfLightKmPerS;
}

}  // namespace orb::orbit
