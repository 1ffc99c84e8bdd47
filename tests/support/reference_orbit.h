// Reference model of the orbit formulas for tests: time records, secular propagation, observer
// geometry and Doppler shift, written in plain double arithmetic from the formulas alone. Tests
// compare the program's track, printed predictions and `orbtool predict` against it.
//
// Only what the program keeps in 6-byte record fields is rounded (Round6): the day of every time
// record after each change, the step increment, and the working copies of the catalogue values
// (stored values, angles in radians, time zone in days). Everything else stays double.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace orb::reference {

// ---------------------------------------------------------------------------------------------
// Constants, exactly as the program holds them.

inline constexpr double kHalfPi = 1.5707963267941523;
inline constexpr double kTwoPi = 6.283185307176609;
inline constexpr double kPi = kTwoPi / 2.0;  // the stored value of pi, 3.1415926535883045
inline constexpr double kDegreesPerRadian = 57.29577951307874;
inline constexpr double kRadiansPerDegree = 0.017453292519945762;
inline constexpr double kDaysPerSecond = 1.1574074073997243e-05;

inline constexpr double kOneThird = 0.3333333333334849;
inline constexpr double kGravityKm3 = 7.5369793e13;  // km^3 per (revolution per day)^2
inline constexpr double kEarthRadiusKm = 6378.16;
inline constexpr double kSiderealRevPerDay = 1.0027379;
inline constexpr double kKeplerToleranceRad = 1e-06;
inline constexpr double kSpeedOfLightKmS = 299792.5;
inline constexpr double kValidRevolution = 99999.0;  // what the tracks pass: re-derive every step

// Bound on Kepler passes so that a test with impossible elements cannot hang; valid elements
// converge in a handful of passes.
inline constexpr int kMaxKeplerPasses = 1000;

// ---------------------------------------------------------------------------------------------
// 6-byte real rounding: 40 significant bits (39 fraction bits after the leading 1), halfway cases
// away from zero; magnitudes below 2^-128 become 0.

inline double Round6(double x) {
  if (x == 0.0) return 0.0;
  if (!std::isfinite(x)) return x;
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
  const double scaled = std::floor(std::ldexp(mantissa, 40) + 0.5);  // exact: < 2^41
  const double magnitude = std::ldexp(scaled, exponent - 40);
  if (magnitude < std::ldexp(1.0, -128)) return 0.0;
  return x < 0 ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------------------------
// Inputs.

struct Elements {  // as stored in the catalogue, degrees
  int epoch_year = 1990;
  double epoch_day = 1.0;
  double decay_rate = 0.0;
  double inclination_deg = 0.0;
  double raan_deg = 0.0;
  double eccentricity = 0.0;
  double arg_perigee_deg = 0.0;
  double mean_anomaly_deg = 0.0;
  double mean_motion = 1.0;
  double revolution_number = 1.0;
  double base_frequency_mhz = 0.0;
};

struct Site {
  double longitude_w_deg = 0.0;
  double latitude_deg = 0.0;
  double time_zone_h = 0.0;
  double min_elevation_deg = 0.0;
  double height_m = 0.0;
};

struct Time {  // day of year with fraction, 1.0 = 00:00 1 January
  int year = 1990;
  double day = 1.0;
};

// ---------------------------------------------------------------------------------------------
// Time records.

inline bool IsLeapYear(int year) { return year % 4 == 0; }

inline constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// One correction at most per call.
inline Time Normalise(Time t) {
  if (!IsLeapYear(t.year) && t.day >= 366.0) {
    t.day = Round6(t.day - 365.0);
    t.year += 1;
  } else if (t.day >= 367.0) {
    t.day = Round6(t.day - 366.0);
    t.year += 1;
  } else if (t.day < 1.0) {
    t.year -= 1;
    t.day = Round6(t.day + (IsLeapYear(t.year) ? 366.0 : 365.0));
  }
  return t;
}

inline Time FromCalendar(int year, int month, int day, int hour, int minute, int second,
                         int hundredths) {
  double d = static_cast<double>(day + kDaysBeforeMonth[month - 1]);
  if (IsLeapYear(year) && month > 2) d = d + 1.0;
  d = d + (60.0 * hour + minute + second / 60.0 + hundredths / 6000.0) / 1440.0;
  Time t;
  t.year = year;
  t.day = Round6(d);
  return Normalise(t);
}

// Needs a normalised record.
inline void ToCalendar(const Time& t, int& year, int& month, int& day, int& hour, int& minute,
                       int& second) {
  double d = t.day;
  int whole = static_cast<int>(std::trunc(d));
  year = t.year;
  bool leap_day = false;
  if (IsLeapYear(t.year)) {
    if (whole == 60) {
      leap_day = true;
    } else if (whole > 60) {
      d = d - 1.0;
      whole = whole - 1;
    }
  }
  if (leap_day) {
    month = 2;
    day = 29;
  } else {
    month = 1;
    for (int m = 1; m <= 12; ++m) {
      if (kDaysBeforeMonth[m - 1] < whole) month = m;
    }
    day = whole - kDaysBeforeMonth[month - 1];
  }
  double f = d - whole;
  hour = static_cast<int>(std::trunc(24.0 * f));
  f = 24.0 * f - hour;
  minute = static_cast<int>(std::trunc(60.0 * f));
  f = 60.0 * f - minute;
  second = static_cast<int>(std::trunc(60.0 * f));
}

// a - b in days.
inline double DaysBetween(const Time& a, const Time& b) {
  double r = 365.0 * (a.year - b.year) + (a.day - b.day);
  if (a.year > b.year) {
    for (int y = b.year; y <= a.year - 1; ++y) {
      if (IsLeapYear(y)) r = r + 1.0;
    }
  } else if (a.year < b.year) {
    for (int y = a.year; y <= b.year - 1; ++y) {
      if (IsLeapYear(y)) r = r - 1.0;
    }
  }
  return r;
}

// Sidereal angle of Greenwich at day 0.0 of the year, revolutions.
inline double YearStartSiderealAngle(int year) {
  const int q = (year - 1981) / 4;  // truncates towards zero
  const int r = year - (4 * q + 1981);
  return 0.2765959911 + 8.54333e-05 * q - 0.000663119 * r;
}

// ---------------------------------------------------------------------------------------------
// Elementary helpers.

inline double Power(double x, double y) { return std::exp(y * std::log(x)); }

// Angle of (x, y) from the +x axis towards +y, 0 <= angle < 2 pi; y first, as std::atan2.
inline double Atan2Full(double y, double x) {
  if (x < 0) return kPi + std::atan(y / x);
  if (x > 0) {
    const double angle = std::atan(y / x);
    return y < 0 ? angle + kTwoPi : angle;
  }
  return y >= 0 ? kHalfPi : kHalfPi * 3.0;
}

// arcsin(s) as arctan(s / sqrt(1 - s^2)), +-pi/2 at (and beyond) |s| = 1.
inline double ArcSin(double s) {
  if (s >= 1.0) return kHalfPi;
  if (s <= -1.0) return -kHalfPi;
  return std::atan(s / std::sqrt(1.0 - s * s));
}

inline double DopplerFrequency(double base_mhz, double range_rate_km_s) {
  return base_mhz - base_mhz * range_rate_km_s / kSpeedOfLightKmS;
}

// ---------------------------------------------------------------------------------------------
// Working copies: what the track set-up leaves for the computation.

struct WorkingSatellite {
  int epoch_year = 1990;
  double epoch_day = 1.0;
  double decay_rate = 0.0;
  double inclination_rad = 0.0;
  double raan_rad = 0.0;
  double eccentricity = 0.0;
  double arg_perigee_rad = 0.0;
  double mean_anomaly_rad = 0.0;
  double mean_motion = 1.0;
  double revolution_number = 1.0;
  double base_frequency_mhz = 0.0;
};

struct WorkingObserver {
  double longitude_w_rad = 0.0;
  double latitude_rad = 0.0;
  double time_zone_days = 0.0;
  double min_elevation_rad = 0.0;
  double height_m = 0.0;
};

inline WorkingSatellite MakeWorkingSatellite(const Elements& e) {
  WorkingSatellite w;
  w.epoch_year = e.epoch_year;
  w.epoch_day = Round6(e.epoch_day);
  w.decay_rate = Round6(e.decay_rate);
  w.inclination_rad = Round6(Round6(e.inclination_deg) * kRadiansPerDegree);
  w.raan_rad = Round6(Round6(e.raan_deg) * kRadiansPerDegree);
  w.eccentricity = Round6(e.eccentricity);
  w.arg_perigee_rad = Round6(Round6(e.arg_perigee_deg) * kRadiansPerDegree);
  w.mean_anomaly_rad = Round6(Round6(e.mean_anomaly_deg) * kRadiansPerDegree);
  w.mean_motion = Round6(e.mean_motion);
  w.revolution_number = Round6(e.revolution_number);
  w.base_frequency_mhz = Round6(e.base_frequency_mhz);
  return w;
}

inline WorkingObserver MakeWorkingObserver(const Site& s) {
  WorkingObserver w;
  w.longitude_w_rad = Round6(Round6(s.longitude_w_deg) * kRadiansPerDegree);
  w.latitude_rad = Round6(Round6(s.latitude_deg) * kRadiansPerDegree);
  w.time_zone_days = Round6(Round6(s.time_zone_h) / 24.0);
  w.min_elevation_rad = Round6(Round6(s.min_elevation_deg) * kRadiansPerDegree);
  w.height_m = Round6(s.height_m);
  return w;
}

// UTC from a track time: local = UTC + time zone.
inline Time ToUtc(const Time& t, const WorkingObserver& o, bool utc) {
  if (utc) return t;
  Time u = t;
  u.day = Round6(t.day - o.time_zone_days);
  return Normalise(u);
}

// ---------------------------------------------------------------------------------------------
// Observer station.

struct Station {
  double cos_lat = 1.0;
  double cos_lon_w = 1.0;
  double sin_lat = 0.0;
  double sin_lon_e = 0.0;  // sin(-longitude west)
  double x_km = 0.0;
  double y_km = 0.0;
  double z_km = 0.0;
  double radius_km = 0.0;           // distance from the Earth's centre
  double geocentric_lat_rad = 0.0;
};

inline Station ComputeStation(const WorkingObserver& o) {
  Station s;
  const double lat = o.latitude_rad;
  const double lon = o.longitude_w_rad;
  s.cos_lat = std::cos(lat);
  s.cos_lon_w = std::cos(lon);
  s.sin_lat = std::sin(lat);
  s.sin_lon_e = std::sin(-lon);
  s.radius_km = o.height_m / 1000.0 + kEarthRadiusKm * (0.9983236 + 0.0016764 * std::cos(2.0 * lat));
  if (s.cos_lat == 0.0) {
    s.geocentric_lat_rad = s.sin_lat >= 0 ? kHalfPi : -kHalfPi;
  } else {
    s.geocentric_lat_rad = std::atan(0.9966472 * 0.9966472 * s.sin_lat / s.cos_lat);
  }
  const double cos_gc = std::cos(s.geocentric_lat_rad);
  s.x_km = s.cos_lon_w * cos_gc * s.radius_km;
  s.y_km = s.sin_lon_e * cos_gc * s.radius_km;
  s.z_km = std::sin(s.geocentric_lat_rad) * s.radius_km;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Orbit.

struct Orbit {
  double a_km = 0.0;
  double px = 0.0, qx = 0.0, py = 0.0, qy = 0.0, pz = 0.0, qz = 0.0;
  double sqrt_one_minus_e2 = 1.0;
  // Intermediate values, kept for checks.
  double k_deg_per_day = 0.0;
  double dt_days = 0.0;
  double node_rad = 0.0;
  double perigee_rad = 0.0;
};

inline Orbit PrepareOrbit(const WorkingSatellite& sat, const WorkingObserver& obs, const Time& time,
                          bool utc) {
  Orbit o;
  const Time t = ToUtc(time, obs, utc);
  const double n = sat.mean_motion;
  const double e = sat.eccentricity;
  const double i = sat.inclination_rad;
  o.a_km = Power(kGravityKm3 / (n * n), kOneThird);
  const double s = 1.0 - e * e;
  o.sqrt_one_minus_e2 = std::sqrt(s);
  o.k_deg_per_day = 9.95 * Power(kEarthRadiusKm / o.a_km, 3.5) / (s * s);
  const Time epoch{sat.epoch_year, sat.epoch_day};
  o.dt_days = DaysBetween(t, epoch);
  const double k = o.k_deg_per_day;
  const double dt = o.dt_days;
  const double cos_i = std::cos(i);
  const double sin_i = std::sin(i);
  o.node_rad = kRadiansPerDegree * (kDegreesPerRadian * sat.raan_rad - cos_i * k * dt);
  o.perigee_rad =
      kRadiansPerDegree * ((2.5 * cos_i * cos_i - 0.5) * k * dt + kDegreesPerRadian * sat.arg_perigee_rad);
  const double cn = std::cos(o.node_rad);
  const double sn = std::sin(o.node_rad);
  const double cw = std::cos(o.perigee_rad);
  const double sw = std::sin(o.perigee_rad);
  o.px = cn * cw - cos_i * sn * sw;
  o.qx = -cn * sw - cos_i * sn * cw;
  o.py = sn * cw + cos_i * cn * sw;
  o.qy = cos_i * cn * cw - sn * sw;
  o.pz = sin_i * sw;
  o.qz = sin_i * cw;
  return o;
}

struct KeplerSolution {
  double sin_e = 0.0;  // sine, cosine and 1 - e cos E of the last pass, before its correction
  double cos_e = 1.0;
  double d = 1.0;
  double eccentric_anomaly_rad = 0.0;  // after the last correction
  int passes = 0;
};

inline KeplerSolution SolveKepler(double mean_anomaly_rad, double e) {
  const double m = mean_anomaly_rad;
  KeplerSolution k;
  double big_e = m + e * std::sin(m) + 0.5 * e * e * std::sin(2.0 * m);
  double f = 0.0;
  do {
    k.sin_e = std::sin(big_e);
    k.cos_e = std::cos(big_e);
    k.d = 1.0 - e * k.cos_e;
    f = (big_e - e * k.sin_e) - m;
    big_e = big_e - f / k.d;
    ++k.passes;
  } while (!(std::fabs(f) < kKeplerToleranceRad) && k.passes < kMaxKeplerPasses);
  k.eccentric_anomaly_rad = big_e;
  return k;
}

// Observer-relative values kept from step to step.
struct LookState {
  double range_km = 0.0;
  double range_rate_km_s = 0.0;
  double azimuth_rad = 0.0;
  double elevation_rad = 0.0;
  Time previous_time{};
  double previous_range_km = 0.0;  // 0: no previous step
};

inline void LookAngles(const Station& st, double xe, double ye, double ze, const Time& t,
                       LookState& ls) {
  const double rx = xe - st.x_km;
  const double ry = ye - st.y_km;
  const double rz = ze - st.z_km;
  ls.range_km = std::sqrt(rx * rx + ry * ry + rz * rz);
  const double delta = DaysBetween(t, ls.previous_time);
  if (ls.previous_range_km == 0.0 || delta == 0.0) {
    ls.range_rate_km_s = 0.0;
  } else {
    ls.range_rate_km_s = (ls.range_km - ls.previous_range_km) / delta / 86400.0;
  }
  ls.previous_time = t;
  ls.previous_range_km = ls.range_km;
  const double up = st.sin_lat * rz + st.cos_lat * st.sin_lon_e * ry + st.cos_lat * st.cos_lon_w * rx;
  const double north = st.cos_lat * rz - st.sin_lat * st.cos_lon_w * rx - st.sin_lat * st.sin_lon_e * ry;
  const double east = st.cos_lon_w * ry - st.sin_lon_e * rx;
  ls.elevation_rad = ArcSin(up / ls.range_km);
  ls.azimuth_rad = Atan2Full(east, north);
}

struct Point {  // one prediction step's output
  Time time;
  double lon_w_deg = 0.0;  // 0 < .. <= 360
  double lat_deg = 0.0;
  double alt_km = 0.0;
  double revolution = 0.0;
  double az_deg = 0.0;
  double el_deg = 0.0;
  double range_km = 0.0;
  double range_rate_km_s = 0.0;
  double doppler_mhz = 0.0;
};

// One prediction step at `time` (UTC or local as `utc` says). `orbit` is the prepared orbit, taken
// by value; `revolution` is the revolution variable the caller keeps.
inline Point ComputeStep(double valid_revolution, double& revolution, const WorkingObserver& obs,
                         const WorkingSatellite& sat, const Time& time, const Station& st,
                         Orbit orbit, bool utc, LookState& ls) {
  const Time ut = ToUtc(time, obs, utc);
  const Time epoch{sat.epoch_year, sat.epoch_day};
  const double dt = DaysBetween(ut, epoch);
  const double n = sat.mean_motion;
  revolution = sat.revolution_number + n * dt + sat.decay_rate * dt * dt;
  const double m_rev = sat.mean_anomaly_rad / kTwoPi + n * dt + sat.decay_rate * dt * dt;
  const double mean_anomaly = kTwoPi * (m_rev - std::trunc(m_rev));
  if (revolution != valid_revolution) orbit = PrepareOrbit(sat, obs, time, utc);

  const double e = sat.eccentricity;
  const KeplerSolution k = SolveKepler(mean_anomaly, e);
  const double x = orbit.a_km * (k.cos_e - e);
  const double y = orbit.a_km * orbit.sqrt_one_minus_e2 * k.sin_e;
  const double r = orbit.a_km * k.d;
  const double big_x = orbit.px * x + orbit.qx * y;
  const double big_y = orbit.py * x + orbit.qy * y;
  const double big_z = orbit.pz * x + orbit.qz * y;

  double theta = YearStartSiderealAngle(ut.year) + kSiderealRevPerDay * ut.day;
  theta = kTwoPi * (theta - std::trunc(theta));
  const double xe = big_x * std::cos(theta) + big_y * std::sin(theta);
  const double ye = big_y * std::cos(theta) - big_x * std::sin(theta);
  const double ze = big_z;

  Point p;
  p.lon_w_deg = (kTwoPi - Atan2Full(ye, xe)) * kDegreesPerRadian;
  p.lat_deg = ArcSin(big_z / r) * kDegreesPerRadian;
  p.alt_km = r - kEarthRadiusKm;
  p.time = ut;
  if (!utc) {
    p.time.day = Round6(ut.day + obs.time_zone_days);
    p.time = Normalise(p.time);
  }
  p.revolution = revolution;

  LookAngles(st, xe, ye, ze, p.time, ls);
  p.az_deg = ls.azimuth_rad * kDegreesPerRadian;
  p.el_deg = ls.elevation_rad * kDegreesPerRadian;
  p.range_km = ls.range_km;
  p.range_rate_km_s = ls.range_rate_km_s;
  p.doppler_mhz = DopplerFrequency(sat.base_frequency_mhz, ls.range_rate_km_s);
  return p;
}

// A sequence of steps as a track makes them: the station once, the orbit prepared once at the
// start time, then per step the orbit re-derived (valid revolution number 99999.0), the previous
// range 0 before the first step, the time advanced by the increment after each step and
// normalised. utc: times are UTC (true) or the observer's local time (false).
inline std::vector<Point> Predict(const Elements& e, const Site& s, Time start,
                                  double increment_days, int count, bool utc) {
  const WorkingSatellite sat = MakeWorkingSatellite(e);
  const WorkingObserver obs = MakeWorkingObserver(s);
  const double increment = Round6(increment_days);
  Time time = start;
  time.day = Round6(time.day);
  time = Normalise(time);

  LookState ls;
  ls.previous_range_km = 0.0;
  const Station st = ComputeStation(obs);
  const Orbit orbit = PrepareOrbit(sat, obs, time, utc);
  double revolution = 0.0;

  std::vector<Point> points;
  points.reserve(count > 0 ? static_cast<std::size_t>(count) : 0U);
  for (int step = 0; step < count; ++step) {
    points.push_back(ComputeStep(kValidRevolution, revolution, obs, sat, time, st, orbit, utc, ls));
    time.day = Round6(time.day + increment);
    time = Normalise(time);
  }
  return points;
}

}  // namespace orb::reference
