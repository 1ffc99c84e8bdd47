/*
 * Reads element sets from text and carries an SGP4 propagation through to what an observer sees. A
 * step takes the time to UTC, propagates in TEME, turns the position into the Earth-fixed frame,
 * then derives ground point, revolution and look angles. The look-angle function wraps that step
 * around a station computed once. Orbits must already have been initialised with kOk.
 */
#include "orbit/sgp4/sgp4_step.h"

#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"

namespace orb::orbit::sgp4 {

std::vector<ElementSet> ParseElementText(std::string_view text) {
  std::vector<ElementSet> sets;
  std::string_view previous;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ElementSet set;
    // A set is recognised at its second line and parsed with the line just before it, so a name
    // line ahead of the pair drops out by itself.
    if (line.size() >= 2 && line[0] == '2' && line[1] == ' ' &&
        ParseElementLines(previous, line, set)) {
      sets.push_back(set);
    }
    previous = line;
  }
  return sets;
}

// From day 256 on, a Real6 is spaced 2^-31 day, about 0.04 ms, so the rounding of a stored epoch
// stays well inside the tolerance.
bool SameEpoch(const ElementSet& set, int epoch_year, double epoch_day) {
  return set.epoch_year == epoch_year && std::fabs(set.epoch_day - epoch_day) < 1e-3 / 86400.0;
}

double MinutesSinceEpoch(const ElementSet& set, const TimeRecord& utc) {
  return DaysBetween(utc.year, utc.day.ToDouble(), set.epoch_year, set.epoch_day) * kMinutesPerDay;
}

EarthFixedPosition TemeToEarthFixed(const TemeState& teme, const TimeRecord& utc) {
  const double utc_day = utc.day.ToDouble();
  double theta = YearStartSiderealAngle(utc.year) + kSiderealRevPerDay * utc_day;
  // Still in revolutions: trunc drops whole turns and keeps the sign. 365.75 leaves 0.75, so cos
  // is 0, sin is -1, and TEME (x, y) becomes (-y, x).
  theta = TwoPi * (theta - std::trunc(theta));
  const double cos_theta = std::cos(theta);
  const double sin_theta = std::sin(theta);
  return EarthFixedPosition{teme.x_km * cos_theta + teme.y_km * sin_theta,
                            teme.y_km * cos_theta - teme.x_km * sin_theta, teme.z_km};
}

Sgp4Status ComputeSgp4SatelliteState(const PreparedSet& prepared, Real6& revolution,
                                     const WorkingObserver& observer,
                                     const WorkingSatellite& satellite, const TimeRecord& time,
                                     TimeBase time_base, const StationRecord& station,
                                     GroundPoint& point, SatelliteState& state) {
  TimeRecord utc = time;
  if (time_base == TimeBase::kLocal) {
    // With a zone of 0.125 days, local day 10.0 is UTC day 9.875; the shift can cross a year's
    // edge.
    utc.day = static_cast<double>(time.day) - static_cast<double>(observer.time_zone_days);
    NormaliseTime(utc);
  }
  TemeState teme;
  const Sgp4Status status =
      Propagate(prepared.orbit, MinutesSinceEpoch(prepared.set, utc), teme);
  if (status != Sgp4Status::kOk) return status;

  const EarthFixedPosition fixed = TemeToEarthFixed(teme, utc);
  const double r_km = std::sqrt(teme.x_km * teme.x_km + teme.y_km * teme.y_km +
                                teme.z_km * teme.z_km);
  // Counted from the working satellite's epoch, where revolution_number applies: 1000, at 15 a day
  // with decay 0.001, gives 1030.004 after two days.
  const double dt_days = DaysBetween(utc, TimeRecord{satellite.epoch_year, satellite.epoch_day});
  const double n = satellite.mean_motion_rev_per_day.ToDouble();
  const double decay = satellite.decay_rate.ToDouble();
  const Real6 step_revolution =
      static_cast<double>(satellite.revolution_number) + n * dt_days + decay * dt_days * dt_days;

  revolution = step_revolution;
  // Subtracting from a full turn makes longitude grow westward: an angle of pi/2 becomes 3/2 pi.
  point.longitude_rad = TwoPi - Atan2Full(fixed.y_km, fixed.x_km);
  point.latitude_rad = ArcSin(teme.z_km / r_km);
  point.altitude_km = r_km - orbit::kEarthRadiusKm;
  point.time = utc;
  if (time_base == TimeBase::kLocal) {
    point.time.day = static_cast<double>(utc.day) + static_cast<double>(observer.time_zone_days);
    NormaliseTime(point.time);
  }
  point.revolution = step_revolution;
  ComputeLookAngles(fixed, station, point.time, state);
  return Sgp4Status::kOk;
}

LookAngleFunction Sgp4LookAngles(const PreparedSet& prepared, const WorkingSatellite& satellite,
                                 const WorkingObserver& observer) {
  StationRecord station;
  ComputeStation(observer, station);
  // Captures by value, so it can outlive the arguments. Propagate updates the resonance step
  // inside the captured orbit, so one such function must not run on two threads at once.
  return [prepared, satellite, observer, station](double pass_day, bool with_range_rate,
                                                  LookAngles& look) {
    SatelliteState state;
    state.previous_range_km = 0.0;
    Real6 revolution = 0.0;
    GroundPoint point;
    if (with_range_rate) {
      // Both steps share state, so the earlier one must run first to leave its range for the rate.
      const TimeRecord before = PassTimeRecord(pass_day - 1.0 / kSecondsPerDay);
      if (ComputeSgp4SatelliteState(prepared, revolution, observer, satellite, before,
                                    TimeBase::kUtc, station, point, state) != Sgp4Status::kOk) {
        return false;
      }
    }
    if (ComputeSgp4SatelliteState(prepared, revolution, observer, satellite,
                                  PassTimeRecord(pass_day), TimeBase::kUtc, station, point,
                                  state) != Sgp4Status::kOk) {
      return false;
    }
    look.elevation_rad = state.elevation_rad.ToDouble();
    look.azimuth_rad = state.azimuth_rad.ToDouble();
    look.range_km = state.range_km.ToDouble();
    look.range_rate_km_s = with_range_rate ? static_cast<double>(state.range_rate_km_s) : 0.0;
    return true;
  };
}

}  // namespace orb::orbit::sgp4
