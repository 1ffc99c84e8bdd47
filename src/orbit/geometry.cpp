#include "orbit/geometry.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"
#include "orbit/look_angles.h"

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

void ComputeLookAngles(const EarthFixedPosition& satellite, const StationRecord& station,
                       const TimeRecord& time, SatelliteState& state) {
  detail::LookAngles<StepFunctions>(satellite, station, time, state);
}

namespace detail {
void ComputeLookAnglesWithLibrary(const EarthFixedPosition& satellite, const StationRecord& station,
                                  const TimeRecord& time, SatelliteState& state) {
  detail::LookAngles<LibraryFunctions>(satellite, station, time, state);
}
}  // namespace detail

double DopplerFrequency(double base_mhz, double range_rate_km_s) {
  return base_mhz - base_mhz * range_rate_km_s / kSpeedOfLightKmPerS;
}

}  // namespace orb::orbit
