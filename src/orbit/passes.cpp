#include "orbit/passes.h"

#include <algorithm>
#include <cmath>

#include "orbit/constants.h"
#include "orbit/functions.h"
#include "orbit/propagation.h"

namespace orb::orbit {
namespace {

constexpr double kSecondDays = 1.0 / kSecondsPerDay;
constexpr double kEarthRotationRadPerS = 7.2921159e-05;
constexpr double kPiExact = 3.14159265358979323846;
// Crossings and maxima are refined to these widths.
constexpr double kCrossingToleranceDays = 0.005 * kSecondDays;
constexpr double kMaximumToleranceDays = 0.02 * kSecondDays;
// The shortest step: below it the bounds are not relied on and a maximum between samples is
// looked for instead.
constexpr double kFloorStepDays = 1.0 * kSecondDays;
// Margins for the bounds (the model's secular drift, other models' wandering, the tilt of the
// geodetic horizon against the geocentric one).
constexpr double kBoundMargin = 1.1;
constexpr double kAngleMarginRad = 0.5 * kPiExact / 180.0;
// Steps above the horizon sample the elevation often enough to find its highest point.
constexpr double kInPassStepsPerPeriod = 36.0;

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

// The elevation above the minimum of a sample.
struct Sample {
  double day = 0.0;
  LookAngles look;
};

// One search over one request. open_ is the pass in progress and samples_ holds its samples in
// time order, so Open comes first, then Consider, then Close.
class Searcher {
 public:
  Searcher(const PassRequest& request, const LookAngleFunction& look)
      : request_(request), look_(look) {
    // The triangle of Earth's centre, observer and a satellite at apogee gives the widest central
    // angle at which the minimum elevation can still be reached. For an observer at 6378.16 km, an
    // apogee of 7000 km and a minimum of 0, c is about 0.828 and the angle about 34.6 degrees.
    // Where c is not below 1, as with an apogee of 0, the limit is pi and the central angle no
    // longer lengthens a step.
    const double r_apogee = request.bounds.apogee_radius_km * kBoundMargin;
    const double e_min = request.minimum_elevation_rad - kAngleMarginRad;
    const double c = request.observer_radius_km * std::cos(e_min) / r_apogee;
    visible_central_angle_rad_ = c < 1.0 ? std::min(kPiExact, std::acos(c) - e_min) : kPiExact;
    // A period of 5760 s gives a sample every 160 s during a pass; without a period it is every 60
    // s.
    in_pass_step_days_ = request.bounds.period_s > 0.0
                             ? std::max(kFloorStepDays, request.bounds.period_s /
                                                            kInPassStepsPerPeriod * kSecondDays)
                             : 60.0 * kSecondDays;
  }

  PassSearch Run() {
    const double start = request_.start_day, end = request_.end_day;
    Sample current;
    if (!Evaluate(start, current)) return result_;
    bool up = Above(current);
    if (up) Open(current, true);
    Sample window[3];  // the last samples below the minimum, for maxima between them
    // floored[i] tells whether the step from window[i] to window[i + 1] was held at the shortest
    // length, where a rise and set could fall between two samples.
    bool floored[2] = {false, false};
    int window_size = 0;
    if (!up) window[window_size++] = current;
    while (current.day < end && result_.status == PassSearchStatus::kOk) {
      double step = SafeStepDays(current, up);
      const bool is_floored = step <= kFloorStepDays;
      step = std::max(step, kFloorStepDays);
      // The bound alone could stride over much of a pass and leave Close too few samples to
      // bracket the culmination.
      if (up) step = std::min(step, in_pass_step_days_);
      Sample next;
      if (!Evaluate(std::min(current.day + step, end), next)) break;
      if (!up && Above(next)) {
        Sample aos;
        if (!RefineCrossing(current, next, aos)) break;
        Open(aos, false);
        Consider(next);
        up = true;
        window_size = 0;
      } else if (up && !Above(next)) {
        Sample los;
        if (!RefineCrossing(next, current, los)) break;
        Close(los, false);
        up = false;
        window[0] = next;
        window_size = 1;
      } else if (up) {
        Consider(next);
      } else {
        // The window slides by one sample and the flag moves with it. A sample is the middle one
        // at most once, so CheckGraze cannot record the same peak twice.
        if (window_size == 3) {
          window[0] = window[1];
          window[1] = window[2];
          floored[0] = floored[1];
          window_size = 2;
        }
        floored[window_size - 1] = is_floored;
        window[window_size++] = next;
        if (window_size == 3 && (floored[0] || floored[1]) && !CheckGraze(window, floored)) break;
      }
      current = next;
    }
    // A pass still open at the end is cut there. After a model failure it is dropped instead,
    // because its end was never found.
    if (up && result_.status == PassSearchStatus::kOk) {
      Sample los;
      if (Evaluate(end, los, true)) Close(los, true);
    }
    return result_;
  }

 private:
  bool Above(const Sample& s) const {
    return s.look.elevation_rad >= request_.minimum_elevation_rad;
  }

  // Each model call goes through here, so the samples taken while refining also count towards the
  // highest elevation.
  bool Evaluate(double day, Sample& sample, bool with_rate = false) {
    sample.day = day;
    // A value that is not a number counts as a failure: it would stop the steps silently.
    if (!look_(day, with_rate, sample.look) || !std::isfinite(sample.look.elevation_rad) ||
        !std::isfinite(sample.look.range_km)) {
      result_.status = PassSearchStatus::kModelFailed;
      result_.failed_day = day;
      return false;
    }
    result_.highest_elevation_rad = std::max(result_.highest_elevation_rad,
                                             sample.look.elevation_rad);
    return true;
  }

  // How long the elevation certainly stays on its side of the minimum: the line of sight turns
  // by at most asin(v t / range), and the satellite's central angle from the observer changes at
  // most at the bounded rate, so it cannot enter the cone it is visible from sooner.
  double SafeStepDays(const Sample& s, bool up) const {
    const double margin = std::fabs(s.look.elevation_rad - request_.minimum_elevation_rad);
    const double range = s.look.range_km;
    double seconds = 0.0;
    // At a range of 2000 km with 30 degrees of margin and a limit of 10 km/s this gives 2000 * 0.5
    // / 10 = 100 s. The margin stops at a quarter turn, since the sine would fall again beyond it.
    // With no speed limit the result stays 0 and Run uses its shortest step.
    if (request_.bounds.max_speed_km_s > 0.0) {
      seconds = range * std::sin(std::min(margin, 0.5 * kPiExact)) /
                request_.bounds.max_speed_km_s;
    }
    if (!up && request_.bounds.max_central_rate_rad_s > 0.0) {
      const double el = s.look.elevation_rad;
      const double central = std::atan2(range * std::cos(el),
                                        request_.observer_radius_km + range * std::sin(el));
      // Both times are lower limits on the wait, so the longer one holds. This one helps when the
      // satellite is far round the Earth and the line-of-sight limit would be needlessly short.
      if (central > visible_central_angle_rad_) {
        seconds = std::max(seconds, (central - visible_central_angle_rad_) /
                                        request_.bounds.max_central_rate_rad_s);
      }
    }
    return seconds * kSecondDays;
  }

  // The first time at or above the minimum between a sample below it and one above it.
  bool RefineCrossing(Sample below, Sample above, Sample& crossing) {
    // The names give the side of the minimum, not the order in time: at a set the later sample is
    // passed as below.
    const double min_el = request_.minimum_elevation_rad;
    double f_below = below.look.elevation_rad - min_el;
    double f_above = above.look.elevation_rad - min_el;
    int side = 0;
    for (int pass = 0; pass < 200 && std::fabs(above.day - below.day) > kCrossingToleranceDays;
         ++pass) {
      // Regula falsi with the Illinois correction; bisection when it stalls.
      double day = (pass % 8 == 7 || f_above == f_below)
                       ? 0.5 * (below.day + above.day)
                       : above.day - f_above * (above.day - below.day) / (f_above - f_below);
      const double lo = std::min(below.day, above.day), hi = std::max(below.day, above.day);
      // The new point stays off both ends by 5 percent of the bracket, at most 0.00125 s, so the
      // bracket shrinks even when the estimate falls on an end.
      const double guard = 0.05 * (hi - lo);
      day = std::clamp(day, lo + std::min(guard, kCrossingToleranceDays * 0.25),
                       hi - std::min(guard, kCrossingToleranceDays * 0.25));
      Sample mid;
      if (!Evaluate(day, mid)) return false;
      const double f = mid.look.elevation_rad - min_el;
      if (f >= 0.0) {
        above = mid;
        f_above = f;
        // The same end moved twice running, so the other end's value is halved to draw the next
        // estimate towards it. With -4 below and 2 above, halving -4 shifts the estimate from one
        // third to one half of the way back from above.
        if (side == 1) f_below *= 0.5;
        side = 1;
      } else {
        below = mid;
        f_below = f;
        if (side == -1) f_above *= 0.5;
        side = -1;
      }
    }
    // The upper end is reported, so the crossing itself satisfies Above; it is computed again to
    // get the range rate.
    return Evaluate(above.day, crossing, true);
  }

  // The highest elevation in [lo, hi] by golden-section search.
  bool RefineMaximum(double lo, double hi, Sample& best) {
    constexpr double kRatio = 0.6180339887498949;
    Sample c, d;
    if (!Evaluate(hi - kRatio * (hi - lo), c) || !Evaluate(lo + kRatio * (hi - lo), d)) {
      return false;
    }
    while (hi - lo > kMaximumToleranceDays) {
      // The interior points are spaced so that the one kept serves again, at one model call per
      // pass. In a bracket from 0 to 100 they lie at 38.2 and 61.8; if the first is higher, the
      // bracket becomes 0 to 61.8 and 38.2 is already its upper point.
      if (c.look.elevation_rad >= d.look.elevation_rad) {
        hi = d.day;
        d = c;
        if (!Evaluate(hi - kRatio * (hi - lo), c)) return false;
      } else {
        lo = c.day;
        c = d;
        if (!Evaluate(lo + kRatio * (hi - lo), d)) return false;
      }
    }
    best = c.look.elevation_rad >= d.look.elevation_rad ? c : d;
    return true;
  }

  void Open(const Sample& aos, bool started) {
    open_ = Pass{};
    open_.aos_day = aos.day;
    open_.started = started;
    open_.aos = aos.look;
    if (started) {
      // The start's own sample has no range rate yet.
      Sample with_rate;
      if (Evaluate(aos.day, with_rate, true)) open_.aos = with_rate.look;
    }
    samples_.clear();
    samples_.push_back(aos);
  }

  void Consider(const Sample& s) { samples_.push_back(s); }

  void Close(const Sample& los, bool unfinished) {
    open_.los_day = los.day;
    open_.los = los.look;
    open_.unfinished = unfinished;
    samples_.push_back(los);
    // The highest sample and its neighbours bracket the culmination.
    std::size_t best = 0;
    for (std::size_t i = 1; i < samples_.size(); ++i) {
      if (samples_[i].look.elevation_rad > samples_[best].look.elevation_rad) best = i;
    }
    // At the first or last sample the bracket has a neighbour on one side only. When the search
    // starts and ends at the same time it has no length, and the sample itself is the culmination.
    const double lo = samples_[best == 0 ? 0 : best - 1].day;
    const double hi = samples_[std::min(best + 1, samples_.size() - 1)].day;
    Sample tca = samples_[best];
    Sample refined;
    if (hi > lo) {
      // On failure the pass is not recorded, and the status set by Evaluate stops Run.
      if (!RefineMaximum(lo, hi, refined)) return;
      if (refined.look.elevation_rad > tca.look.elevation_rad) tca = refined;
    }
    open_.tca_day = tca.day;
    open_.tca = tca.look;
    result_.passes.push_back(open_);
  }

  // Three samples below the minimum with a short step among them: a maximum between them may
  // still reach above it (a grazing pass shorter than the step).
  bool CheckGraze(const Sample (&w)[3], const bool (&floored)[2]) {
    // Without a peak at the middle sample there is nothing to look for. True lets Run go on; false
    // means the model failed.
    if (!(w[1].look.elevation_rad > w[0].look.elevation_rad &&
          w[1].look.elevation_rad >= w[2].look.elevation_rad)) {
      return true;
    }
    // Only the steps of the shortest length are searched; the bounds already cover the longer
    // ones.
    const double lo = floored[0] ? w[0].day : w[1].day;
    const double hi = floored[1] ? w[2].day : w[1].day;
    Sample top;
    if (hi <= lo || !RefineMaximum(lo, hi, top)) return result_.status == PassSearchStatus::kOk;
    if (!Above(top)) return true;
    Sample aos, los;
    // The peak splits the pass, with the rise sought before it and the set after it. The outer
    // samples are both below the minimum, so Run goes on as if nothing had risen.
    if (!RefineCrossing(w[0].day >= lo ? w[0] : w[1], top, aos)) return false;
    Open(aos, false);
    Consider(top);
    if (!RefineCrossing(w[2].day <= hi ? w[2] : w[1], top, los)) return false;
    Close(los, false);
    return true;
  }

  // Held by reference: the request and the function must outlive the Searcher, as they do within
  // FindPasses.
  const PassRequest& request_;
  const LookAngleFunction& look_;
  double visible_central_angle_rad_ = kPiExact;
  double in_pass_step_days_ = 0.0;
  PassSearch result_;
  Pass open_;
  std::vector<Sample> samples_;
};

}  // namespace

double PassDay(const TimeRecord& utc) {
  return DaysBetween(utc.year, utc.day.ToDouble(), 2000, 1.0);
}

// Whole four-year cycles of 1461 days come off first, then single years. Pass day 366.25 leaves 0
// days in 2001 and gives day 1.25. Flooring makes earlier times work too: -0.5 starts from 1996
// with 1460 days left and ends at day 365.5 of 1999.
TimeRecord PassTimeRecord(double pass_day) {
  const double whole = std::floor(pass_day);
  const double cycles = std::floor(whole / 1461.0);
  int year = 2000 + 4 * static_cast<int>(cycles);
  double rest = whole - 1461.0 * cycles;
  while (rest >= DaysInYear(year)) {
    rest -= DaysInYear(year);
    ++year;
  }
  TimeRecord time;
  time.year = static_cast<std::int16_t>(year);
  time.day = 1.0 + rest + (pass_day - whole);
  if (static_cast<double>(time.day) >= DaysInYear(year) + 1.0) {
    // The rounding of the stored day reached the next year.
    time.day = 1.0;
    time.year = static_cast<std::int16_t>(year + 1);
  }
  return time;
}

// Julian days begin at noon, hence the half: pass day 0.5 gives 2451545.0.
double PassDayToJulianDate(double pass_day) { return 2451544.5 + pass_day; }

// A mean motion that is not positive, or an eccentricity outside 0 to below 1, NaN included,
// returns all limits as 0, and the search then falls back on its fixed steps.
PassBounds PassBoundsFor(double mean_motion_rev_per_day, double eccentricity) {
  PassBounds bounds;
  if (!(mean_motion_rev_per_day > 0.0) || !(eccentricity >= 0.0 && eccentricity < 1.0)) {
    return bounds;
  }
  const double n = mean_motion_rev_per_day;
  // Kepler's third law: 15 revolutions per day give a semi-major axis of about 6945 km. Deriving
  // mu from the same pair keeps the speeds consistent with that axis.
  const double a_km = std::cbrt(kSemiMajorAxisFactor / (n * n));
  const double n_rad_s = n * 2.0 * kPiExact / kSecondsPerDay;
  const double mu = n_rad_s * n_rad_s * a_km * a_km * a_km;
  const double r_perigee = a_km * (1.0 - eccentricity);
  const double r_apogee = a_km * (1.0 + eccentricity);
  const double v_perigee = std::sqrt(mu * (2.0 / r_perigee - 1.0 / a_km));
  // The node and perigee drift, at most, as the model lets them (degrees per day).
  const double s = 1.0 - eccentricity * eccentricity;
  const double drift_rad_s = 3.0 * kDriftDegPerDay * std::pow(kEarthRadiusKm / a_km, 3.5) /
                             (s * s) * RadiansPerDegree / kSecondsPerDay;
  bounds.period_s = kSecondsPerDay / n;
  bounds.apogee_radius_km = r_apogee;
  // Speed is greatest at perigee and the Earth's rotation counts most at apogee; adding the two
  // overstates any real moment, as a limit may.
  bounds.max_speed_km_s = kBoundMargin * (v_perigee + kEarthRotationRadPerS * r_apogee);
  bounds.max_central_rate_rad_s =
      kBoundMargin * (v_perigee / r_perigee + kEarthRotationRadPerS + drift_rad_s);
  return bounds;
}

PassSearch FindPasses(const PassRequest& request, const LookAngleFunction& look) {
  // Written so that a NaN time is turned away like an end before the start, with status kOk and no
  // passes.
  if (!(request.end_day >= request.start_day)) return PassSearch{};
  return Searcher(request, look).Run();
}

LookAngleFunction SecularLookAngles(const WorkingSatellite& satellite,
                                    const WorkingObserver& observer) {
  StationRecord station;
  ComputeStation(observer, station);
  // The shape of the orbit (size and drift rate) derived once: every step reuses it, as a step
  // does for the same elements, and re-derives the orientation of its own time.
  OrbitState shape;
  PrepareOrbit(satellite, observer, TimeRecord{satellite.epoch_year, satellite.epoch_day},
               TimeBase::kUtc, shape);
  return [satellite, observer, station, shape](double pass_day, bool with_range_rate,
                                               LookAngles& look) {
    SatelliteState state;
    state.previous_range_km = 0.0;
    Real6 revolution = 0.0;
    GroundPoint point;
    const OrbitState& orbit = shape;
    if (with_range_rate) {
      const TimeRecord before = PassTimeRecord(pass_day - kSecondDays);
      if (ComputeSatelliteState(kRederiveEveryStep, revolution, observer, satellite, before,
                                TimeBase::kUtc, station, orbit, point,
                                state) != OrbitStatus::kOk) {
        return false;
      }
    }
    const TimeRecord time = PassTimeRecord(pass_day);
    if (ComputeSatelliteState(kRederiveEveryStep, revolution, observer, satellite, time,
                              TimeBase::kUtc, station, orbit, point, state) != OrbitStatus::kOk) {
      return false;
    }
    look.elevation_rad = state.elevation_rad.ToDouble();
    look.azimuth_rad = state.azimuth_rad.ToDouble();
    look.range_km = state.range_km.ToDouble();
    look.range_rate_km_s = with_range_rate ? static_cast<double>(state.range_rate_km_s) : 0.0;
    return true;
  };
}

double ObserverRadiusKm(const StationRecord& station) {
  const double x = station.x_km.ToDouble(), y = station.y_km.ToDouble(),
               z = station.z_km.ToDouble();
  return std::sqrt(x * x + y * y + z * z);
}

EarthFixedPosition PositionFromLookAngles(const WorkingObserver& observer,
                                          const StationRecord& station, const LookAngles& look) {
  const double lat = observer.latitude_rad.ToDouble();
  const double east = -static_cast<double>(observer.longitude_rad);
  const double up = look.range_km * std::sin(look.elevation_rad);
  const double horizontal = look.range_km * std::cos(look.elevation_rad);
  const double north = horizontal * std::cos(look.azimuth_rad);
  const double eastward = horizontal * std::sin(look.azimuth_rad);
  const double cl = std::cos(lat), sl = std::sin(lat), ce = std::cos(east), se = std::sin(east);
  EarthFixedPosition p;
  p.x_km = station.x_km.ToDouble() + cl * ce * up - sl * ce * north - se * eastward;
  p.y_km = station.y_km.ToDouble() + cl * se * up - sl * se * north + ce * eastward;
  p.z_km = station.z_km.ToDouble() + sl * up + cl * north;
  return p;
}

}  // namespace orb::orbit
