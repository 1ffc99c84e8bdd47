// orbtool predict against a reference written separately from the orbit library: the same
// formulas in vector form (rotation matrices, atan2, a year-by-year day count), with its own
// rounding to 6-byte reals where the program stores times.

#include "predict.h"
#include "tools/orbtool_stdio_calls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/record_codec.h"
#include "core/records.h"
#include "support/records.h"

namespace orb::tools {
namespace {

namespace fs = std::filesystem;

// ---- The reference ----------------------------------------------------------------------

constexpr double kPiRef = 3.14159265358979323846;
// Differs from pi / 180 in the 15th decimal place. Only the record angles are converted with it;
// the angles in a result row go back to degrees with kPiRef.
constexpr double kStoredRadiansPerDegree = 0.017453292519945762;  // working copies use it

// The nearest value with a 40-bit mantissa, halfway cases away from zero.
double Round6(double v) {
  if (v == 0.0) return 0.0;
  int exponent = 0;
  const double mantissa = std::frexp(v, &exponent);
  // frexp gives a mantissa in [0.5, 1), so scaling by 2^40 and rounding leaves a whole number of
  // 40 bits. The spacing of stored values thus grows with the exponent: a day near 61 lies on a
  // grid of 2^-34 day (about 5e-6 s), a day near 350 on one of 2^-31 day (about 4e-5 s). Many
  // tolerances and roundings below follow from that second figure.
  return std::ldexp(std::round(std::ldexp(mantissa, 40)), exponent - 40);
}

// Has no century exception, which agrees with the calendar from 1901 to 2099; the dates used here
// run from 1990 to 2026.
bool Leap(int year) { return year % 4 == 0; }
int YearLength(int year) { return Leap(year) ? 366 : 365; }
// The month is 1 to 12 and is not checked; 0 or 13 would index outside the table.
int MonthLength(int year, int month) {
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return lengths[month - 1] + (month == 2 && Leap(year) ? 1 : 0);
}

// A day of the year with its fraction, counted from 1: day 1.0 is 1 January 00:00. In a normalised
// time the day is in [1, length of the year + 1), so 1992 runs up to, but not including, 367.0.
struct RefTime {
  int year = 0;
  double day = 0.0;  // always a stored (rounded) value
};

// Moves the time by one year at most, so the caller must pass a day no further out than that;
// After loops first for longer distances. For example 1992 day 367.25 becomes 1993 day 1.25.
RefTime Normalised(RefTime t) {
  if (t.day >= YearLength(t.year) + 1.0) {
    t.day = Round6(t.day - YearLength(t.year));
    ++t.year;
  } else if (t.day < 1.0) {
    // The year goes down before its length is taken, since the days to add are those of the
    // earlier year: 1993 day 0.5 becomes 1992 day 366.5. The larger day has a coarser grid, so the
    // sum must be rounded again.
    --t.year;
    t.day = Round6(t.day + YearLength(t.year));
  }
  return t;
}

// Adds the whole distance in double and crosses as many year ends as needed before any rounding.
// The error of a row therefore does not depend on how many rows came before it, unlike repeated
// additions of a rounded step.
RefTime After(const RefTime& start, double days) {
  RefTime t{start.year, start.day + days};
  while (t.day >= YearLength(t.year) + 1.0) t.day -= YearLength(t.year++);
  while (t.day < 1.0) t.day += YearLength(--t.year);
  // Rounding can lift a day that the loops left just inside the year onto its end: 366.9999999999
  // in 1992 rounds to 367.0. Normalised then turns that into day 1.0 of 1993.
  return Normalised({t.year, Round6(t.day)});
}

// The last argument is hundredths of a second. 1992-12-31 20:00:00.50 gives 31 + 335 days of the
// earlier months = 366, plus 1200.00833 / 1440, so day 366.833339.
RefTime FromDate(int y, int mo, int d, int h, int mi, int s, int hh) {
  double day = d;
  for (int m = 1; m < mo; ++m) day += MonthLength(y, m);
  // Everything is brought to minutes first (hh / 6000 is hundredths of a second in minutes) and
  // divided once by the 1440 minutes of a day.
  day += (60.0 * h + mi + s / 60.0 + hh / 6000.0) / 1440.0;
  return Normalised({y, Round6(day)});
}

// Times are shown rounded to the nearest hundredth of a second, then cut to whole seconds.
std::string DateText(const RefTime& t) {
  int year = t.year;
  int rest = static_cast<int>(std::trunc(t.day));
  // A stored day can lie some 2e-5 s below the second it stands for. Cutting it directly would
  // show 11:59:59 for noon, so the fraction is first rounded to one of the 8640000 hundredths in a
  // day.
  long long hundredths = std::llround((t.day - std::trunc(t.day)) * 8640000.0);
  // Rounding can reach a full day, as with 23:59:59.996. The time then becomes 00:00:00 of the
  // next day, and after the last day of the year also of the next year.
  if (hundredths >= 8640000) {
    hundredths -= 8640000;
    if (++rest > YearLength(year)) {
      rest = 1;
      ++year;
    }
  }
  // From here rest goes from day of the year to day of the month, as the lengths of the passed
  // months are taken off.
  int month = 1;
  while (month < 12 && rest > MonthLength(year, month)) rest -= MonthLength(year, month++);
  const int hour = static_cast<int>(hundredths / 360000);
  const int minute = static_cast<int>(hundredths / 6000 % 60);
  const int second = static_cast<int>(hundredths / 100 % 60);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d:%02d", year, month, rest, hour,
                minute, second);
  return text;
}

// The origin comes first and the result is signed. At most one of the two loops runs: from 1992
// day 366.5 to 1993 day 1.5 it is 1.5 - 366.5 + 366 = 1 day.
double DaysFrom(const RefTime& b, const RefTime& a) {  // a - b
  double days = a.day - b.day;
  for (int y = b.year; y < a.year; ++y) days += YearLength(y);
  for (int y = a.year; y < b.year; ++y) days -= YearLength(y);
  return days;
}

struct Vec {
  double x = 0, y = 0, z = 0;
};
// Turns the vector by a radians about z, from x towards y. A negative angle gives the coordinates
// of a fixed vector in axes turned the other way, which is how Step gets to Earth-fixed axes.
Vec RotZ(const Vec& v, double a) {
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a), v.z};
}
// Turns from y towards z; used to tilt the orbit plane by the inclination.
Vec RotX(const Vec& v, double a) {
  return {v.x, v.y * std::cos(a) - v.z * std::sin(a), v.y * std::sin(a) + v.z * std::cos(a)};
}
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(const Vec& v) { return std::sqrt(Dot(v, v)); }
Vec Minus(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// fmod keeps the sign of its argument, so a negative remainder needs one more full turn.
double Positive(double a) {  // into [0, 2 pi)
  a = std::fmod(a, 2 * kPiRef);
  return a < 0 ? a + 2 * kPiRef : a;
}

// One expected output row in full double precision, only the time being rounded. The time is in
// the zone the run displays, and the longitude is west, in (0, 360], whereas the program prints
// -180 to 180.
struct RefRow {
  RefTime time;
  double lon_w_deg, lat_deg, alt_km, rev, az_deg, el_deg, range_km, range_rate_km_s, doppler_mhz;
};

// Filled by position in the Reference constructor, so the order of the members matters. The angles
// are in radians, n is in revolutions per day and decay in revolutions per day squared.
struct RefElements {
  int epoch_year;
  double epoch_day, decay, incl, node, ecc, perigee, anomaly, n, rev, freq;  // radians
};

// Also filled by position. Longitude is positive to the west, and local time is UT plus tz_days.
struct RefPlace {
  double lon_w, lat, tz_days, height_m;
};

// Holds the elements and the station of one run, and the time and range of the last Step. Because
// the range rate comes from that last Step, the steps must be made in row order, and each run
// needs an object of its own.
class Reference {
 public:
  Reference(const core::ObjectRecord& s, const core::ObserverRecord& o, bool local)
      : local_(local) {
    // The product is rounded as a stored working copy would be. Keeping full double precision here
    // would feed slightly different angles into every row.
    const auto rad = [](Real6 deg) { return Round6(deg.ToDouble() * kStoredRadiansPerDegree); };
    el_ = {s.epoch_year,
           s.epoch_day.ToDouble(),
           s.decay_rate.ToDouble(),
           rad(s.inclination_deg),
           rad(s.right_ascension_deg),
           s.eccentricity.ToDouble(),
           rad(s.argument_of_perigee_deg),
           rad(s.mean_anomaly_deg),
           s.mean_motion_rev_per_day.ToDouble(),
           s.revolution_number.ToDouble(),
           s.base_frequency_mhz.ToDouble()};
    // A zone such as -5 h is -0.208333... day, which has no exact binary value, so its rounding
    // takes part in each change between local time and UT.
    place_ = {rad(o.longitude_deg), rad(o.latitude_deg), Round6(o.time_zone_h.ToDouble() / 24.0),
              o.height_m.ToDouble()};
    const double phi = place_.lat;
    // Height in km plus the Earth's radius at this latitude: the factor is 1 at the equator and
    // 0.9966472 at the poles, giving 6378.16 km and about 6356.78 km.
    const double radius = place_.height_m / 1000.0 +
                          6378.16 * (0.9983236 + 0.0016764 * std::cos(2 * phi));
    // The station's position needs the angle at the Earth's centre, while the record holds the
    // angle of the local vertical. On an ellipsoid their tangents differ by the squared ratio of
    // the axes.
    const double geocentric = std::atan(0.9966472 * 0.9966472 * std::tan(phi));
    const double east = -place_.lon_w;
    station_ = {radius * std::cos(geocentric) * std::cos(east),
                radius * std::cos(geocentric) * std::sin(east), radius * std::sin(geocentric)};
    // The up, north and east axes use the latitude of the record and not the geocentric one, so
    // elevation is measured from the local horizon. The three are unit vectors at right angles, so
    // Step needs only dot products.
    up_ = {std::cos(phi) * std::cos(east), std::cos(phi) * std::sin(east), std::sin(phi)};
    north_ = {-std::sin(phi) * std::cos(east), -std::sin(phi) * std::sin(east), std::cos(phi)};
    east_ = {-std::sin(east), std::cos(east), 0.0};
  }

  // Computes one row for a time in the zone of the run and remembers its range for the next call,
  // so calling it twice for one time is not neutral: the second call gives a range rate of 0.
  RefRow Step(const RefTime& t) {
    RefTime ut = t;
    if (local_) ut = Normalised({t.year, Round6(t.day - place_.tz_days)});
    const double dt = DaysFrom({el_.epoch_year, el_.epoch_day}, ut);
    // Revolutions since the epoch; dt is negative before it. For LOW ten days after its epoch this
    // is 15.5 x 10 + 2e-5 x 100 = 155.002.
    const double growth = el_.n * dt + el_.decay * dt * dt;
    const double m_rev = el_.anomaly / (2 * kPiRef) + growth;
    // Keeps only the fraction of a turn. trunc keeps the sign, so times before the epoch can give
    // a negative anomaly, which the sines and the Newton passes take as it is.
    const double m = 2 * kPiRef * (m_rev - std::trunc(m_rev));

    // Kepler's third law with n in revolutions per day and the result in km: 1.00273 a day gives
    // about 42164 km. The mean motion must not be zero.
    const double a = std::pow(7.5369793e13 / (el_.n * el_.n), 0.3333333333334849);  // 1/3 as stored
    const double s = 1 - el_.ecc * el_.ecc;
    // The rate at which the Earth's flattening turns the orbit, from degrees to radians per day.
    // For LOW the axis is about 6795 km, the rate about 8 degrees a day, and with the cosine of
    // 51.6 degrees the node moves back by about 5 degrees a day.
    const double k_rad = 9.95 * std::pow(6378.16 / a, 3.5) / (s * s) * kPiRef / 180.0;
    const double node = el_.node - std::cos(el_.incl) * k_rad * dt;
    // The factor is almost zero at an inclination of 63.4 degrees, so the perigee of MOLNIYA
    // hardly moves, while that of LOW does.
    const double perigee =
        el_.perigee + (2.5 * std::cos(el_.incl) * std::cos(el_.incl) - 0.5) * k_rad * dt;

    // Newton passes from the second-order start; the values before the last correction.
    const double e = el_.ecc;
    double ecc_anomaly = m + e * std::sin(m) + 0.5 * e * e * std::sin(2 * m);
    double used = ecc_anomaly;
    for (;;) {
      used = ecc_anomaly;
      const double f = used - e * std::sin(used) - m;
      // f belongs to the value before this correction, and the loop ends on that f. For an
      // eccentricity below 1 the divisor stays above zero. Using ecc_anomaly below instead of used
      // could shift the angles by more than the 1e-6 degrees the comparison allows.
      ecc_anomaly = used - f / (1 - e * std::cos(used));
      if (std::fabs(f) < 1e-6) break;
    }
    // Coordinates from the Earth's centre, which is a focus of the ellipse, with x towards the
    // perigee.
    const Vec in_plane{a * (std::cos(used) - e), a * std::sqrt(s) * std::sin(used), 0.0};
    // The order is fixed: the perigee is turned within the orbit plane, then the plane is tilted,
    // then the tilted plane is turned to its node.
    const Vec inertial = RotZ(RotX(RotZ(in_plane, perigee), el_.incl), node);

    // Splits the years since 1981 into blocks of four that end with a leap year, so the r years
    // already over in the block have 365 days each. 1992 is 11 years on: q = 2 and r = 3.
    const int q = (ut.year - 1981) / 4;
    const int r = ut.year - 1981 - 4 * q;
    // The Earth's rotation angle in turns. At 1992 day 1.0 it is 0.2765959911 + 0.0001708666 -
    // 0.001989357 + 1.0027379 = 1.2775154, whose fraction is about 99.9 degrees.
    const double theta_rev = 0.2765959911 + 8.54333e-05 * q - 0.000663119 * r + 1.0027379 * ut.day;
    const double theta = 2 * kPiRef * (theta_rev - std::trunc(theta_rev));
    const Vec fixed = RotZ(inertial, -theta);

    RefRow row{};
    row.time = t;
    // The displayed local time is made from the rounded UT and not copied from t, so it goes
    // through both roundings and may differ from t in the last stored bit.
    if (local_) row.time = Normalised({ut.year, Round6(ut.day + place_.tz_days)});
    else row.time = ut;
    const double radius = Norm(fixed);
    // The minus sign turns the eastward angle of atan2 into a west longitude.
    double lon_w = Positive(-std::atan2(fixed.y, fixed.x));
    if (lon_w == 0.0) lon_w = 2 * kPiRef;
    row.lon_w_deg = lon_w * 180 / kPiRef;
    row.lat_deg = std::asin(fixed.z / radius) * 180 / kPiRef;
    // Height above a sphere of the equatorial radius, not above the ellipsoid used for the
    // station.
    row.alt_km = radius - 6378.16;
    // The count starts at the record's number at the epoch and leaves out the mean anomaly there,
    // so it does not step up at the perigee.
    row.rev = el_.rev + growth;

    const Vec rho = Minus(fixed, station_);
    row.range_km = Norm(rho);
    // Taken between the stored times, not from the nominal step. Late in the year these are up to
    // about 4e-5 s off, which on a one-second step and 5 km/s would already make 2e-4 km/s, far
    // over the tolerance of 1e-6.
    const double elapsed = has_previous_ ? DaysFrom(previous_time_, row.time) : 0.0;
    // Positive when the satellite recedes. In a backward run both differences change sign, so the
    // rate keeps its meaning. Without an earlier row, or with no time between the two, it is 0.
    row.range_rate_km_s = (!has_previous_ || elapsed == 0.0)
                              ? 0.0
                              : (row.range_km - previous_range_) / elapsed / 86400.0;
    has_previous_ = true;
    previous_time_ = row.time;
    previous_range_ = row.range_km;
    row.el_deg = std::asin(Dot(rho, up_) / row.range_km) * 180 / kPiRef;
    // Measured from north through east, 0 to 360 degrees.
    row.az_deg = Positive(std::atan2(Dot(rho, east_), Dot(rho, north_))) * 180 / kPiRef;
    // A receding satellite is heard lower: 145.8 MHz at 5 km/s becomes about 145.79757. A base
    // frequency of 0 stays 0.
    row.doppler_mhz = el_.freq * (1 - row.range_rate_km_s / 299792.5);
    return row;
  }

  double Frequency() const { return el_.freq; }

 private:
  bool local_;
  RefElements el_{};
  RefPlace place_{};
  Vec station_, up_, north_, east_;
  bool has_previous_ = false;
  // In displayed time, like the row it came from, so elapsed always compares two times of the same
  // zone.
  RefTime previous_time_;
  double previous_range_ = 0.0;
};

// ---- Catalogues and runs ----------------------------------------------------------------

core::ObjectRecord Satellite(const char* name, int epoch_year, double epoch_day, double decay,
                             double incl, double node, double ecc, double perigee, double anomaly,
                             double n, double rev, double freq) {
  core::ObjectRecord r;
  r.name = name;
  r.epoch_year = static_cast<std::int16_t>(epoch_year);
  r.epoch_day = epoch_day;
  r.decay_rate = decay;
  r.inclination_deg = incl;
  r.right_ascension_deg = node;
  r.eccentricity = ecc;
  r.argument_of_perigee_deg = perigee;
  r.mean_anomaly_deg = anomaly;
  r.mean_motion_rev_per_day = n;
  r.revolution_number = rev;
  r.base_frequency_mhz = freq;
  return r;
}

// Takes the record by value, so the catalogue number is set on a copy; the other entries of the
// table keep the default number.
core::ObjectRecord Numbered(core::ObjectRecord r, double catalogue_number) {
  r.catalogue_number = catalogue_number;
  return r;
}

// The table is static, so the pointer the comparison takes into it stays valid. HYPER
// (eccentricity 1.5) and STILL (mean motion 0) exist to be refused, and the two DUP records differ
// only in mean motion, which shows which one was picked.
const core::ObjectTable& Satellites() {
  static const core::ObjectTable table = {
      Satellite("LOW", 1992, 59.5, 2e-5, 51.6, 120.0, 0.0006, 90.0, 10.0, 15.5, 12000, 145.8),
      Satellite("MOLNIYA", 1991, 350.25, 0.0, 63.4, 300.0, 0.72, 270.0, 350.0, 2.006, 900, 435.0),
      Satellite("GEO", 1992, 300.0, 0.0, 0.05, 80.0, 0.0002, 200.0, 100.0, 1.00273, 500, 0.0),
      Satellite("POLAR", 1993, 10.5, -1e-6, 98.7, 15.0, 0.001, 45.0, 200.0, 14.2, 3000, 137.5),
      Satellite("HYPER", 1992, 1.0, 0.0, 30.0, 0.0, 1.5, 0.0, 0.0, 3.0, 1, 0.0),
      Satellite("STILL", 1992, 1.0, 0.0, 30.0, 0.0, 0.1, 0.0, 0.0, 0.0, 1, 0.0),
      Satellite("DUP", 1992, 1.0, 0.0, 30.0, 0.0, 0.1, 0.0, 0.0, 14.0, 1, 0.0),
      Satellite("DUP", 1992, 1.0, 0.0, 30.0, 0.0, 0.1, 0.0, 0.0, 2.0, 1, 0.0),
      // A name as the import stores it: the name line "FUNCUBE-1 (AO-73)" cut to 10 characters.
      Numbered(Satellite("FUNCUBE-1 ", 1992, 59.5, 0.0, 97.8, 10.0, 0.006, 90.0, 10.0, 14.8,
                         12000, 145.935),
               39444),
  };
  return table;
}

const core::ObserverTable& Places() {
  static const core::ObserverTable table = {
      testing::Site("WEST NORTH", 77.0, 38.9, -5, 0, 100),
      testing::Site("EAST SOUTH", -151.2, -33.9, 10, 0, 50),
      testing::Site("GREENWICH", 0.0, 51.48, 0, 0, 46),
      testing::Site("ANDES", 70.3, -24.6, -4, 0, 2400),
      testing::Site("TOKYO", -139.7, 35.7, 9, 0, 40),
  };
  return table;
}

class PredictTest : public ::testing::Test {
 protected:
  // Writes the two tables once for the whole suite; the tests only read them. The process number
  // in the directory name keeps test processes that run side by side apart.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orb21_predict_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    std::string error;
    ASSERT_TRUE(core::SaveObjectTable((dir_ / "OBJECTS.DAT").string(), Satellites(), error)) << error;
    ASSERT_TRUE(core::SaveObserverTable((dir_ / "OBSERVER.DAT").string(), Places(), error)) << error;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // With an error code the removal cannot throw out of the teardown.
    fs::remove_all(dir_, ec);
  }

  struct Result {
    int code = 0;
    std::string out, err;
  };
  // Runs the overload that writes to the process's own streams and catches both. The captures are
  // ended before returning, since googletest does not allow a second one to start inside the
  // first.
  static Result Predict(std::vector<std::string> args) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Result r;
    r.code = RunPredict(args);
    r.out = ::testing::internal::GetCapturedStdout();
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
  }
  // Passes the values on as text without checking them, so malformed numbers and dates reach the
  // program's own parser.
  static std::vector<std::string> Args(const std::string& sat, const std::string& observer,
                                       const std::string& start, const std::string& step,
                                       const std::string& count) {
    return {"--objects", (dir_ / "OBJECTS.DAT").string(), "--observers",
            (dir_ / "OBSERVER.DAT").string(), "--sat", sat, "--observer", observer,
            "--start", start, "--step", step, "--count", count};
  }

  static fs::path dir_;
};
fs::path PredictTest::dir_;

// The tests address the columns by position, f[0] for the year to f[12] for the Doppler frequency,
// so a change of order here needs a change of the indices too.
constexpr const char* kHeader =
    "year,day,date,time,lon_w_deg,lat_deg,alt_km,rev,az_deg,el_deg,range_km,range_rate_km_s,"
    "doppler_mhz";

// getline gives no empty field after a final separator, so output ending in a newline splits into
// exactly its lines. Empty fields in the middle are kept.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, sep)) fields.push_back(field);
  return fields;
}

// Makes west longitudes in 0..360 comparable with printed ones in -180..180: 270 against -90
// differs by 360, and the remainder is 0.
double AngleGap(double a_deg, double b_deg) {  // shortest way round
  return std::fabs(std::remainder(a_deg - b_deg, 360.0));
}

TEST_F(PredictTest, AgreesWithTheReference) {
  struct Case {
    const char* sat;
    const char* observer;
    const char* start;
    int step_s;
    int count;
    bool local;
  } cases[] = {
      {"LOW", "WEST NORTH", "1992-02-28T23:00:00", 60, 1500, false},  // over the leap day
      {"LOW", "EAST SOUTH", "1992-12-31T20:00:00.50", 30, 1000, true},  // local year end
      {"MOLNIYA", "ANDES", "1991-12-31T12:00:00", 600, 400, false},
      {"MOLNIYA", "TOKYO", "1992-03-01T05:00:00", -300, 400, true},  // backwards, leap day
      {"GEO", "GREENWICH", "1992-12-31T00:00:00", 3600, 72, false},
      {"GEO", "WEST NORTH", "1993-01-01T02:00:00", -1800, 100, true},
      {"POLAR", "ANDES", "1993-01-01T00:00:00", 1, 300, true},
      {"LOW", "TOKYO", "1996-02-29T12:00:00", 120, 500, false},  // four years from the epoch
      {"POLAR", "EAST SOUTH", "1992-06-15T06:30:00", 45, 600, false},
  };
  // Each case runs in both ways of advancing the time, with a fresh Reference each time.
  for (const bool track_steps : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sat << " from " << c.observer << " at " << c.start
                                    << " step " << c.step_s << (c.local ? " local" : " UTC")
                                    << (track_steps ? " track steps" : ""));
    std::vector<std::string> args =
        Args(c.sat, c.observer, c.start, std::to_string(c.step_s), std::to_string(c.count));
    if (c.local) args.push_back("--local");
    if (track_steps) args.push_back("--track-steps");
    const Result r = Predict(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Split(r.out, '\n');
    // One header line and count rows.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.count) + 1);
    ASSERT_EQ(lines[0], kHeader);

    const core::ObjectRecord* sat = nullptr;
    for (const auto& s : Satellites()) if (s.name == c.sat) sat = &s;
    const core::ObserverRecord* place = nullptr;
    for (const auto& p : Places()) if (p.description == c.observer) place = &p;
    Reference ref(*sat, *place, c.local);

    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, hh = 0;
    // Without a fraction sscanf stops after six numbers and hh stays 0. The digits after the point
    // are read as a whole number, so a fraction in the table needs both digits: .50 is 50
    // hundredths.
    const int parsed = std::sscanf(c.start, "%d-%d-%dT%d:%d:%d.%d", &y, &mo, &d, &h, &mi, &s, &hh);
    ASSERT_GE(parsed, 6);
    const RefTime start = FromDate(y, mo, d, h, mi, s, hh);
    RefTime t = start;
    const double step_days = Round6(c.step_s / 86400.0);
    // Steps the reference once at one step before the start and drops the row. Without it the
    // reference's first range rate would be 0, and its first Doppler value the base frequency.
    ref.Step(Normalised({t.year, Round6(t.day - step_days)}));  // the first row's range rate
    for (int i = 0; i < c.count; ++i) {
      SCOPED_TRACE(::testing::Message() << "row " << i + 1 << ": " << lines[i + 1]);
      const RefRow want = ref.Step(t);
      const std::vector<std::string> f = Split(lines[i + 1], ',');
      ASSERT_EQ(f.size(), 13u);
      EXPECT_EQ(std::stoi(f[0]), want.time.year);
      // With 12 significant digits a three-digit day is printed to 1e-9, so the printing alone can
      // be off by 5e-10.
      EXPECT_NEAR(std::stod(f[1]), want.time.day, 1e-9);
      EXPECT_EQ(f[2] + "," + f[3], DateText(want.time));
      // A plain difference would fail, since the reference counts 0 to 360 west.
      EXPECT_LT(AngleGap(std::stod(f[4]), want.lon_w_deg), 1e-6);
      EXPECT_GE(std::stod(f[4]), -180.0);  // as the screens show longitudes
      EXPECT_LE(std::stod(f[4]), 180.0);
      EXPECT_NEAR(std::stod(f[5]), want.lat_deg, 1e-6);
      // Relative to the distance from the Earth's centre, because the height is that distance less
      // a constant: about 0.042 km for GEO.
      EXPECT_NEAR(std::stod(f[6]), want.alt_km, 1e-6 * (want.alt_km + 6378.16));
      EXPECT_NEAR(std::stod(f[7]), want.rev, 1e-6);
      EXPECT_LT(AngleGap(std::stod(f[8]), want.az_deg), 1e-6);
      EXPECT_NEAR(std::stod(f[9]), want.el_deg, 1e-6);
      EXPECT_NEAR(std::stod(f[10]), want.range_km, 1e-6 * want.range_km);
      EXPECT_NEAR(std::stod(f[11]), want.range_rate_km_s, 1e-6);
      EXPECT_NEAR(std::stod(f[12]), want.doppler_mhz, 1e-6);
      // Leaves the whole test and not just the case, so later cases are not run after a failure.
      if (::testing::Test::HasFailure()) return;  // the first differing row says enough
      // Track steps add the stored step to the stored day; else row i is at start + i x step,
      // its day rounded once.
      t = track_steps ? Normalised({t.year, Round6(t.day + step_days)})
                      : After(start, (i + 1.0) * c.step_s / 86400.0);
    }
  }
}

TEST_F(PredictTest, TwelveSignificantDigits) {
  const Result r = Predict(Args("LOW", "GREENWICH", "1992-03-01T00:00:00", "60", "2"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Split(r.out, '\n');
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> f = Split(lines[2], ',');
  char expected[32];
  // A text of 12 significant digits comes back unchanged from reading and printing with %.12g; one
  // with more digits would not.
  std::snprintf(expected, sizeof expected, "%.12g", std::stod(f[10]));
  EXPECT_EQ(f[10], expected);
  // 1 March 1992 is day 61, and the second row is 60 s later: 61 + 1 / 1440 = 61.00069444...
  EXPECT_EQ(f[1].size(), std::string("61.0006944444").size());  // 12 digits of the day
}

TEST_F(PredictTest, FirstRowHasTheRangeRateOfTheStepBeforeIt) {
  // The second row of a run that starts a step earlier is the first row of this one, whole.
  const Result earlier = Predict(Args("LOW", "GREENWICH", "1992-02-29T23:59:00", "60", "2"));
  const Result r = Predict(Args("LOW", "GREENWICH", "1992-03-01T00:00:00", "60", "1"));
  ASSERT_EQ(earlier.code, 0) << earlier.err;
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string first = Split(r.out, '\n')[1];
  // Compares the whole text, so a first row that set its range rate to 0 would differ in two
  // columns.
  EXPECT_EQ(first, Split(earlier.out, '\n')[2]);
  const std::vector<std::string> f = Split(first, ',');
  EXPECT_NE(std::stod(f[11]), 0.0);     // a range rate
  EXPECT_NE(std::stod(f[12]), 145.8);   // and the frequency shifted by it
}

TEST_F(PredictTest, LongitudesAreWithinPlusMinus180) {
  // A day of LOW goes round the Earth about 15 times: longitudes far east and far west, each
  // brought into -180..180 (the stored ones run 0..360 west).
  const Result r = Predict(Args("LOW", "GREENWICH", "1992-03-01T00:00:00", "60", "1440"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> lines = Split(r.out, '\n');
  bool east = false, west = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const double lon = std::stod(Split(lines[i], ',')[4]);
    ASSERT_GE(lon, -180.0) << lines[i];
    ASSERT_LE(lon, 180.0) << lines[i];
    // Asking for more than 90 degrees on both sides shows that the wrap was really exercised.
    east = east || lon < -90.0;
    west = west || lon > 90.0;
  }
  EXPECT_TRUE(east && west);
}

TEST_F(PredictTest, LastOfEqualNamesIsUsed) {
  const Result r = Predict(Args("DUP", "GREENWICH", "1992-01-01T00:00:00", "60", "1"));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::vector<std::string> f = Split(Split(r.out, '\n')[1], ',');
  // The start is the epoch with mean anomaly 0, so both would be at perigee: about 17570 km high
  // at 2 revolutions a day, but only about 170 km at 14.
  EXPECT_GT(std::stod(f[6]), 10000.0);  // 2 revolutions a day: high orbit, not the 14 of the first
}

TEST_F(PredictTest, ErrorsAndUsage) {
  struct Case {
    std::vector<std::string> args;
    // 1 for a request that is well formed but cannot be met from the tables, 2 for arguments that
    // are refused themselves.
    int code;
    const char* message;  // part of the text on the error stream
  } cases[] = {
      {Args("NONE", "GREENWICH", "1992-01-01T00:00:00", "60", "3"), 1, "no satellite named \"NONE\""},
      {Args("LOW", "NOWHERE", "1992-01-01T00:00:00", "60", "3"), 1, "no observer named \"NOWHERE\""},
      {Args("HYPER", "GREENWICH", "1992-01-01T00:00:00", "60", "3"), 1, "eccentricity"},
      {Args("STILL", "GREENWICH", "1992-01-01T00:00:00", "60", "3"), 1, "mean motion"},
      {{"--objects", "/nonexistent/OBJECTS.DAT", "--observers", "x", "--sat", "LOW",
        "--observer", "GREENWICH", "--start", "1992-01-01T00:00:00", "--step", "1", "--count",
        "1"},
       1, "/nonexistent/OBJECTS.DAT"},
      {Args("LOW", "GREENWICH", "1991-02-29T00:00:00", "60", "3"), 2, "--start"},
      {Args("LOW", "GREENWICH", "1992-13-01T00:00:00", "60", "3"), 2, "--start"},
      {Args("LOW", "GREENWICH", "1992-01-01T24:00:00", "60", "3"), 2, "--start"},
      {Args("LOW", "GREENWICH", "1992-01-01 00:00:00", "60", "3"), 2, "--start"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00.123", "60", "3"), 2, "--start"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "sixty", "3"), 2, "--step"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "31536001", "3"), 2, "--step"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "60", "-3"), 2, "--count"},
      // At most a million steps; numbers are plain decimals.
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "60", "1000001"), 2, "at most 1000000"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "60", "99999999999"), 2, "at most 1000000"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "0x10", "3"), 2, "--step"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "1e3", "3"), 2, "--step"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "inf", "3"), 2, "--step"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "60", "0x10"), 2, "--count"},
      {Args("LOW", "GREENWICH", "1992-01-01T00:00:00", "60", "3.0"), 2, "--count"},
      {{"--sat", "LOW"}, 2, "is missing"},
      {{"--frobnicate"}, 2, "unknown argument"},
      {{"--format=json"}, 2, "csv"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const Result r = Predict(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // An error must leave the output empty, without even the header, so a caller never takes a
    // failed run for a short table.
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(PredictTest, FlagFormsAndHelp) {
  // The same options joined with an equals sign, among them a negative step. A count of 0 is
  // accepted and gives the header alone.
  std::vector<std::string> args = {"--objects=" + (dir_ / "OBJECTS.DAT").string(),
                                   "--observers=" + (dir_ / "OBSERVER.DAT").string(),
                                   "--sat=GEO", "--observer=GREENWICH",
                                   "--start=1992-01-01T00:00:00", "--step=-60", "--count=0",
                                   "--format=csv"};
  Result r = Predict(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kHeader) + "\n");
  r = Predict({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, PredictUsage());
  EXPECT_NE(r.out.find("at most 1000000"), std::string::npos);
}

TEST_F(PredictTest, OptionNumbersMayHaveBlanksAroundThem) {
  const Result plain = Predict(Args("LOW", "GREENWICH", "1992-03-01T00:00:00", "60", "3"));
  ASSERT_EQ(plain.code, 0) << plain.err;
  // The first pair names its type so that the braced list can be deduced; the others then follow
  // it.
  for (const auto& [step, count] : {std::pair{"60 ", "3"}, {" 60", " 3"}, {" 60 ", "3 "},
                                    {"60.0", "3"}, {"+60", "3"}}) {
    SCOPED_TRACE(::testing::Message() << "step \"" << step << "\" count \"" << count << "\"");
    const Result r = Predict(Args("LOW", "GREENWICH", "1992-03-01T00:00:00", step, count));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, plain.out);
  }
}

TEST_F(PredictTest, OutputThatCannotBeWrittenStopsTheRun) {
  // A full disk: a million rows asked for, the run ends at the first failed write.
  for (const char* format : {"--format=csv", "--format=print"}) {
    SCOPED_TRACE(format);
    // Linux's /dev/full opens normally and fails each write with ENOSPC, so the error appears only
    // when stdio hands its buffer over.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::vector<std::string> args =
        Args("LOW", "GREENWICH", "1992-03-01T00:00:00", "1", "1000000");
    args.push_back(format);
    args.push_back("--all");
    ::testing::internal::CaptureStderr();
    const int code = RunPredict(args, full);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Closed by the test after the run, since the test opened it.
    std::fclose(full);
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot write the output: No space left on device"), std::string::npos)
        << err;
  }
}

TEST_F(PredictTest, WarnsWhenTheElementsAreFarFromThePredictedTimes) {
  // LOW's epoch: 1992, day 59.5 (28 February, 12:00 UTC).
  struct Case {
    const char* start;
    const char* step;
    const char* count;
    // The cases put the limit between 29.57 and 30.5 days on either side of the epoch. The run
    // from 1 March with daily steps starts close to it and is warned about only for its later
    // rows.
    bool warned;
  } cases[] = {
      {"1992-03-01T00:00:00", "60", "100", false},
      {"1992-01-30T00:00:00", "60", "100", false},   // 29.5 days before the epoch
      {"1992-03-29T00:00:00", "60", "100", false},   // 29.5 days after it, to 29.57
      {"1992-03-30T00:00:00", "60", "100", true},    // 30.5 days after it
      {"1992-04-15T00:00:00", "60", "10", true},     // 46 days after
      {"1992-01-15T00:00:00", "60", "10", true},     // 44 days before
      {"1992-03-01T00:00:00", "86400", "40", true},  // the last time is 41 days after
      {"1992-04-15T00:00:00", "60", "0", false},     // no times predicted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " step " << c.step << " count " << c.count);
    const Result r = Predict(Args("LOW", "GREENWICH", c.start, c.step, c.count));
    // The warning goes to the error stream and does not change the exit code.
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err.find("warning: the elements of \"LOW\"") != std::string::npos, c.warned)
        << r.err;
  }
}

TEST_F(PredictTest, SatellitesByNameWithoutCaseOrTrailingBlanksAndByNumber) {
  // The name exactly as stored, with its trailing blank, gives the output that the other spellings
  // must match byte for byte.
  const Result stored = Predict(Args("FUNCUBE-1 ", "GREENWICH", "1992-03-01T00:00:00", "60", "5"));
  ASSERT_EQ(stored.code, 0) << stored.err;
  for (const char* given : {"FUNCUBE-1", "funcube-1", "FunCube-1  ", "39444", " 39444 ",
                            "FUNCUBE-1 (AO-73)"}) {
    SCOPED_TRACE(given);
    // The observer's name also differs from the stored one in case and in a trailing blank.
    const Result r = Predict(Args(given, "greenwich ", "1992-03-01T00:00:00", "60", "5"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, stored.out);
  }
  // A number that no record carries ends in the same message as an unknown name.
  const Result none = Predict(Args("39445", "GREENWICH", "1992-03-01T00:00:00", "60", "5"));
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no satellite named \"39445\""), std::string::npos) << none.err;
}

// Reads the table as it is written, row by row: the seconds of each row's date and time, and
// how many rows were not one second after the row before.
class SecondsChecker : public std::streambuf {
 public:
  long long rows = 0, misses = 0;
  std::string first, last;

 protected:
  // No buffer is ever set, so each character written to the stream arrives here, and a row is
  // checked as soon as its newline comes. That way a run of 604801 rows needs memory for only one
  // line.
  int overflow(int c) override {
    // A call with EOF carries no character; any value other than EOF reports success.
    if (c == EOF) return 0;
    if (c != '\n') {
      line_.push_back(static_cast<char>(c));
      return c;
    }
    if (!header_seen_) {
      header_seen_ = true;
    } else {
      const std::vector<std::string> f = Split(line_, ',');
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
      if (f.size() < 4 || std::sscanf((f[2] + " " + f[3]).c_str(), "%d-%d-%d %d:%d:%d", &y,
                                      &mo, &d, &h, &mi, &sec) != 6) {
        // A row that cannot be read counts as a miss and leaves previous_ alone, so the next good
        // row normally counts as one too.
        ++misses;
      } else {
        const RefTime t = FromDate(y, mo, d, h, mi, sec, 0);
        // The stored day can be some 2e-5 s off the second it came from, so the product is rounded
        // to a whole number before rows are compared. Counting from a fixed day keeps the
        // difference at 1 across a year end.
        const long long seconds =
            std::llround(DaysFrom({1990, 1.0}, t) * 86400.0);  // whole seconds from 1990
        if (rows > 0 && seconds != previous_ + 1) ++misses;
        previous_ = seconds;
      }
      if (rows == 0) first = f.size() >= 4 ? f[2] + " " + f[3] : line_;
      last = f.size() >= 4 ? f[2] + " " + f[3] : line_;
      ++rows;
    }
    line_.clear();
    return c;
  }

 private:
  std::string line_;
  bool header_seen_ = false;
  long long previous_ = 0;
};

// Local times of a zone of quarter hours: the rows of a local run from 12:00 are those of a UTC
// run from 06:15, 5 h 45 min later on the clock.
TEST(PredictZones, LocalTimesOfAQuarterHourZone) {
  const fs::path dir = fs::temp_directory_path() / ("orb21_predict_zone_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  const core::ObjectTable satellites = {
      Satellite("WEEK", 2026, 350.5, 1e-5, 51.6, 120.0, 0.0006, 90.0, 10.0, 15.5, 50000, 145.8)};
  const core::ObserverTable places = {testing::Site("KATHMANDU", -85.3, 27.7, 5.75, 0, 1300)};
  ASSERT_TRUE(core::SaveObjectTable((dir / "OBJECTS.DAT").string(), satellites, error)) << error;
  ASSERT_TRUE(core::SaveObserverTable((dir / "OBSERVER.DAT").string(), places, error)) << error;
  const auto run = [&dir](const std::string& start, bool local) {
    std::vector<std::string> args = {"--objects", (dir / "OBJECTS.DAT").string(), "--observers",
                                     (dir / "OBSERVER.DAT").string(), "--sat", "WEEK",
                                     "--observer", "KATHMANDU", "--start", start, "--step", "37",
                                     "--count", "200"};
    if (local) args.push_back("--local");
    std::ostringstream out, err;
    // The overload with two streams, so this run needs no capture of the process's output.
    EXPECT_EQ(RunPredict(args, out, err), 0) << err.str();
    return Split(out.str(), '\n');
  };
  const std::vector<std::string> utc = run("2026-12-22T06:15:00", false);
  const std::vector<std::string> local = run("2026-12-22T12:00:00", true);
  ASSERT_EQ(utc.size(), 201u);
  ASSERT_EQ(local.size(), 201u);
  for (std::size_t i = 1; i < utc.size(); ++i) {
    const std::vector<std::string> u = Split(utc[i], ','), l = Split(local[i], ',');
    ASSERT_EQ(u.size(), 13u);
    ASSERT_EQ(l.size(), 13u);
    // The columns from the longitude on must be the same text, which requires the local start less
    // 5.75 h to give the UT of the other run closely enough for every printed digit.
    EXPECT_EQ(std::vector<std::string>(l.begin() + 4, l.end()),
              std::vector<std::string>(u.begin() + 4, u.end()))
        << "row " << i;
    int uh = 0, um = 0, us = 0, lh = 0, lm = 0, ls = 0;
    ASSERT_EQ(std::sscanf(u[3].c_str(), "%d:%d:%d", &uh, &um, &us), 3);
    ASSERT_EQ(std::sscanf(l[3].c_str(), "%d:%d:%d", &lh, &lm, &ls), 3);
    // The 200 rows span 199 x 37 = 7363 s, so the local run ends at 14:02:43 and the UTC run at
    // 08:17:43. Neither passes midnight, and the clock times alone can be subtracted.
    EXPECT_EQ((lh * 60 + lm) * 60 + ls - ((uh * 60 + um) * 60 + us), (5 * 60 + 45) * 60)
        << utc[i] << "\n" << local[i];
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(PredictSteps, EveryRowIsTheStartPlusItsStepsToTheSecond) {
  const fs::path dir = fs::temp_directory_path() / ("orb21_predict_week_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string error;
  const core::ObjectTable satellites = {
      Satellite("WEEK", 2026, 350.5, 1e-5, 51.6, 120.0, 0.0006, 90.0, 10.0, 15.5, 50000, 145.8)};
  const core::ObserverTable places = {testing::Site("GREENWICH", 0.0, 51.48, 0, 0, 46)};
  ASSERT_TRUE(core::SaveObjectTable((dir / "OBJECTS.DAT").string(), satellites, error)) << error;
  ASSERT_TRUE(core::SaveObserverTable((dir / "OBSERVER.DAT").string(), places, error)) << error;
  const auto run = [&dir](const std::string& count, bool track_steps) {
    std::vector<std::string> args = {"--objects", (dir / "OBJECTS.DAT").string(), "--observers",
                                     (dir / "OBSERVER.DAT").string(), "--sat", "WEEK",
                                     "--observer", "GREENWICH", "--start",
                                     "2026-12-22T00:00:00", "--step", "1", "--count", count};
    if (track_steps) args.push_back("--track-steps");
    SecondsChecker checker;
    std::ostream out(&checker);
    std::ostringstream err;
    EXPECT_EQ(RunPredict(args, out, err), 0) << err.str();
    // Returned by value with its counts. The stream was declared after the checker and is
    // destroyed before it, so it never refers to a checker that is gone.
    return checker;
  };
  // Adding the step to the stored day repeats a second within the first thousand rows.
  const SecondsChecker added = run("1000", true);
  EXPECT_EQ(added.rows, 1000);
  // 22 December is day 356, where the grid is 2^-31 day. One second is 24855.13 of these units and
  // each sum is rounded to 24855, so a row loses about 5.4e-6 s. After some 920 rows the loss
  // passes 0.005 s, the shown time rounds to .99, and the cut to whole seconds repeats a second.
  EXPECT_GT(added.misses, 0);
  const SecondsChecker short_run = run("1000", false);
  EXPECT_EQ(short_run.misses, 0);
  // Row 1000 is 999 steps after the start: 16 min 39 s.
  EXPECT_EQ(short_run.last, "2026-12-22 00:16:39");
  // A week of seconds ends on the exact second, every row one second after the one before.
  const SecondsChecker week = run("604801", false);
  // Seven days of 86400 s, plus one row because both ends are shown.
  EXPECT_EQ(week.rows, 604801);
  EXPECT_EQ(week.misses, 0);
  EXPECT_EQ(week.first, "2026-12-22 00:00:00");
  EXPECT_EQ(week.last, "2026-12-29 00:00:00");
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace orb::tools
