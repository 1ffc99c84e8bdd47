// The observer's place on the oblate Earth and what the observer sees of a satellite: slant
// range, range rate, azimuth, elevation and the Doppler-shifted frequency.
#pragma once

#include "orbit/real6.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::orbit {

// The observer's place, derived once per track from the working observer.
struct StationRecord {
  Real6 cos_latitude = 1.0;       // geodetic latitude
  Real6 cos_longitude = 1.0;      // west longitude
  Real6 sin_latitude = 0.0;
  Real6 sin_east_longitude = 0.0; // sin(-west longitude)
  Real6 x_km = 0.0;               // Earth-fixed: x towards Greenwich, y towards 90 deg east,
  Real6 y_km = 0.0;               // z towards the north pole
  Real6 z_km = 0.0;
};

// The observer-relative values of one satellite, kept by the caller for the whole track (the
// range rate needs the previous step). Set previous_range_km to 0 before the first step.
struct SatelliteState {
  Real6 range_km = 0.0;
  Real6 range_rate_km_s = 0.0;    // positive when the satellite recedes
  Real6 azimuth_rad = 0.0;        // from north through east, 0 <= azimuth < 2 pi
  Real6 elevation_rad = 0.0;      // above the horizon plane, -pi/2..pi/2
  TimeRecord previous_time;       // time of the previous step's point
  Real6 previous_range_km = 0.0;  // 0 means none
};

// A position in the Earth-fixed frame of StationRecord, km.
struct EarthFixedPosition {
  double x_km = 0.0;
  double y_km = 0.0;
  double z_km = 0.0;
};

void ComputeStation(const WorkingObserver& observer, StationRecord& station);

// The look-angle step for a satellite at `satellite` at the time of its ground point.
void ComputeLookAngles(const EarthFixedPosition& satellite, const StationRecord& station,
                       const TimeRecord& time, SatelliteState& state);

namespace detail {
// The same with the C library's arctangent: the look angles as they were before the step had
// functions of its own, for the tests and the benchmark that compare the two.
void ComputeLookAnglesWithLibrary(const EarthFixedPosition& satellite, const StationRecord& station,
                                  const TimeRecord& time, SatelliteState& state);
}  // namespace detail

// The frequency received from a transmitter of base_mhz moving away at range_rate_km_s.
double DopplerFrequency(double base_mhz, double range_rate_km_s);

}  // namespace orb::orbit
