// Pass predictions: when a satellite rises above an observer's minimum elevation, culminates and
// sets again. The search sees the satellite only through a look-angle function, so any orbit
// model can be searched; PassBoundsFor gives the limits of motion that make its steps safe.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "orbit/geometry.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::orbit {

// Times of the search: UTC days from 00:00 on 1 January 2000, every year divisible by 4 a leap
// year (as the time records count; the calendar agrees from 1901 to 2099).
double PassDay(const TimeRecord& utc);
TimeRecord PassTimeRecord(double pass_day);
double PassDayToJulianDate(double pass_day);

// What the observer sees of the satellite at one time.
struct LookAngles {
  double elevation_rad = 0.0;
  double azimuth_rad = 0.0;
  double range_km = 0.0;
  double range_rate_km_s = 0.0;  // positive when receding; only filled when asked for
};

// The satellite as the observer sees it at a pass day; with_range_rate asks for the range rate
// too (needed at the ends of a pass only). False when the model cannot compute that time.
using LookAngleFunction = std::function<bool(double pass_day, bool with_range_rate,
                                             LookAngles& look)>;

// The limits of the satellite's motion that the search's steps rely on.
struct PassBounds {
  double period_s = 0.0;
  double apogee_radius_km = 0.0;
  double max_speed_km_s = 0.0;          // relative to the rotating Earth
  double max_central_rate_rad_s = 0.0;  // of the angle between satellite and observer seen
                                        // from the Earth's centre
};

// The bounds of an orbit of mean motion (revolutions per day) and eccentricity, with margins
// for the drift of node and perigee and for models that wander from the Keplerian ellipse.
PassBounds PassBoundsFor(double mean_motion_rev_per_day, double eccentricity);

// One pass, times as pass days.
struct Pass {
  double aos_day = 0.0;
  double tca_day = 0.0;
  double los_day = 0.0;
  LookAngles aos, tca, los;
  bool started = false;     // already above the minimum elevation at the start
  bool unfinished = false;  // still above it at the end
};

enum class PassSearchStatus : std::uint8_t {
  kOk,
  kModelFailed,  // the look-angle function could not compute a time
};

struct PassSearch {
  PassSearchStatus status = PassSearchStatus::kOk;
  double failed_day = 0.0;  // the time the model failed at
  std::vector<Pass> passes;
  // The highest elevation among the times computed (with no pass: how near it came).
  double highest_elevation_rad = -1.5707963267948966;
};

struct PassRequest {
  double start_day = 0.0;
  double end_day = 0.0;
  double minimum_elevation_rad = 0.0;
  double observer_radius_km = 6378.16;  // distance of the observer from the Earth's centre
  PassBounds bounds;
};

// Every pass between start and end: crossings of the minimum elevation bracketed with steps
// that the bounds show cannot skip one, then refined to a hundredth of a second; the maximum
// refined alike. A pass under way at the start or not over at the end is cut there and
// marked.
PassSearch FindPasses(const PassRequest& request, const LookAngleFunction& look);

// The look-angle function of the secular model for one satellite and observer; range rates as
// a one-second track step gives them (from the range one second earlier).
LookAngleFunction SecularLookAngles(const WorkingSatellite& satellite,
                                    const WorkingObserver& observer);

// The distance of the observer from the Earth's centre, km.
double ObserverRadiusKm(const StationRecord& station);

// The satellite's Earth-fixed position (km) from the observer's place and its look angles.
EarthFixedPosition PositionFromLookAngles(const WorkingObserver& observer,
                                          const StationRecord& station, const LookAngles& look);

}  // namespace orb::orbit
