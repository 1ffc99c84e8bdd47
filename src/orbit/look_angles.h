// The look-angle step of ComputeLookAngles as a template on the step's functions, inlined into
// the prediction steps so that its arithmetic overlaps theirs.
#pragma once

#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"
#include "orbit/geometry.h"
#include "orbit/time_record.h"

namespace orb::orbit::detail {

template <typename Functions>
[[gnu::always_inline]] inline void LookAngles(const EarthFixedPosition& satellite,
                                              const StationRecord& station, const TimeRecord& time,
                                              SatelliteState& state) {
  const double rho_x = satellite.x_km - static_cast<double>(station.x_km);
  const double rho_y = satellite.y_km - static_cast<double>(station.y_km);
  const double rho_z = satellite.z_km - static_cast<double>(station.z_km);
  const double range_sq = rho_x * rho_x + rho_y * rho_y + rho_z * rho_z;
  const double range_km = std::sqrt(range_sq);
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
  state.elevation_rad = range_km > 0.0 ? ArcSinOfQuotient<Functions>(up, range_km, range_sq) : 0.0;
  state.azimuth_rad = Atan2Full<Functions>(east, north);
}

}  // namespace orb::orbit::detail
