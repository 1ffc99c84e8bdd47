// The tracks of the whole program with --model=sgp4: a catalogue and its element side file
// made by orbtool import-tle from a fresh set, the observer under the satellite, and the SGP4
// and secular steps computed here for the times a fast track takes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/record_codec.h"
#include "orbit/constants.h"
#include "orbit/time_record.h"
#include "support/program_run.h"
#include "support/records.h"
#include "track/track.h"

namespace orb::testing {

// A space-station set with its epoch six hours before the clock of the headless runs
// (2026-12-22 12:00:00 UTC), checksums as a download gives them.
inline constexpr const char* kFreshSet =
    "ISS (ZARYA)\n"
    "1 25544U 98067A   26356.25000000  .00016717  00000+0  29964-3 0  9993\n"
    "2 25544  51.6312 145.2786 0003915 310.5481  49.5218 15.49815437539129\n";
inline constexpr double kStartDay = 356.5;  // 2026-12-22 12:00:00 UTC

inline std::string Orbtool() {
  return std::string(std::getenv("ORB21_BINARY_DIR")) + "/tools/orbtool/orbtool";
}

inline double Degrees(double rad) {
  return rad / orbit::RadiansPerDegree;
}

// An angle difference in degrees, across the 0/360 seam of azimuths.
inline double AngleApart(double a_deg, double b_deg) {
  const double d = std::fmod(std::fabs(a_deg - b_deg), 360.0);
  return std::min(d, 360.0 - d);
}

// What the step of a model gives at a time: look angles in degrees, the ground point.
struct Look {
  double az_deg = 0, el_deg = 0, lat_deg = 0, lon_w_deg = 0;
};

class Models {
 public:
  // The satellite as the catalogue holds it and both models of it (the side file read the
  // way a track reads it). False when the catalogue does not read.
  bool Load() {
    core::ObjectTable table;
    std::string error;
    ok_ = core::LoadObjectTable("OBJECTS.DAT", table, error) && table.size() == 1;
    if (!ok_) return false;
    copy_ = track::WorkingCopy(table[0]);
    track::TrackShared shared;
    shared.Model = observation::OrbitModel::kSgp4;
    track::LoadElementSets("OBJECTS.DAT", shared);
    sgp4_ = observation::ChooseModel(shared.Model, shared.ElementSets, copy_);
    return true;
  }
  bool HasSgp4() const { return ok_ && sgp4_.sgp4; }

  bool At(bool sgp4, const orbit::TimeRecord& time, const core::ObserverRecord& site,
          Look& look) const {
    const orbit::WorkingObserver observer = track::WorkingCopy(site);
    orbit::StationRecord station;
    orbit::ComputeStation(observer, station);
    orbit::OrbitState orbit_state;
    orbit::PrepareOrbit(copy_, observer, time, orbit::TimeBase::kUtc, orbit_state);
    orbit::GroundPoint point;
    orbit::SatelliteState state;
    state.previous_range_km = 0.0;
    Real6 revolution = 0.0;
    const observation::SatelliteModel secular;
    if (observation::ComputeModelState(
            sgp4 ? sgp4_ : secular, orbit::kRederiveEveryStep, revolution, observer, copy_, time,
            orbit::TimeBase::kUtc, station, orbit_state, point, state) != orbit::OrbitStatus::kOk) {
      return false;
    }
    look.az_deg = Degrees(state.azimuth_rad.ToDouble());
    look.el_deg = Degrees(state.elevation_rad.ToDouble());
    look.lat_deg = Degrees(static_cast<double>(point.latitude_rad));
    look.lon_w_deg = Degrees(static_cast<double>(point.longitude_rad));
    return true;
  }

 private:
  bool ok_ = false;
  orbit::WorkingSatellite copy_;
  observation::SatelliteModel sgp4_;
};

// The time of the n-th step of a fast track from the start: the increment added step by step
// to the stored day, as the track adds it.
inline orbit::TimeRecord StepTime(int n) {
  orbit::TimeRecord t{2026, kStartDay};
  const Real6 increment = orbit::DaysPerSecond;  // the track's stored increment
  for (int i = 0; i < n; ++i) {
    t.day = t.day.ToDouble() + increment.ToDouble();
    orbit::NormaliseTime(t);
  }
  return t;
}

// HH:MM:SS of a time as the track shows it (hundredths rounded, then cut to seconds).
inline std::string Hms(const orbit::TimeRecord& t) {
  const double day = t.day.ToDouble();
  const long long hundredths = std::llround((day - std::trunc(day)) * 8640000.0) % 8640000;
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", hundredths / 360000,
                hundredths / 6000 % 60, hundredths / 100 % 60);
  return text;
}

struct Row {
  std::string time;
  double el = 0, az = 0;
};

// The point lines of a printed table (control codes off): time, elevation, azimuth.
inline std::vector<Row> PrintedRows(const std::string& printed) {
  const std::regex point(R"(^ {20}(\d\d:\d\d:\d\d)  ([ \-\d.]{6})  ([ \-\d.]{6}) )");
  std::vector<Row> rows;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, point)) rows.push_back({m[1], std::stod(m[2]), std::stod(m[3])});
  }
  return rows;
}

// Shown to one decimal: the value printed is within half a unit of the model's.
inline constexpr double kShownHalfUnitDeg = 0.05 + 1e-6;

class Sgp4TrackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream("fresh.tle") << kFreshSet;
    const std::string import =
        "'" + Orbtool() + "' import-tle fresh.tle --objects OBJECTS.DAT > import.txt";
    ASSERT_EQ(std::system(import.c_str()), 0) << import;
    ASSERT_FALSE(ReadFile("OBJECTS.TLE").empty()) << "the side file beside the catalogue";
    ASSERT_TRUE(models_.Load());
    ASSERT_TRUE(models_.HasSgp4()) << "the record and its side-file set share the epoch";

    // The observer stands under the satellite six minutes after the start, so the track
    // passes overhead, where a few kilometres between the models turn the look angles most.
    Look under;
    ASSERT_TRUE(models_.At(true, StepTime(360), Site("X", 0, 0, 0, -90, 0), under));
    site_ = Site("UNDER", under.lon_w_deg > 180.0 ? under.lon_w_deg - 360.0 : under.lon_w_deg,
                 under.lat_deg, 0, -90, 0);
    std::string error;
    ASSERT_TRUE(core::SaveObserverTable("OBSERVER.DAT", {site_}, error)) << error;
    core::SystemDefaults d = core::FactorySystemDefaults();
    d.utc = 1;
    d.default_satellites[0] = "ISS (ZARYA";
    d.default_observer = "UNDER";
    for (std::string* code : {&d.cpi12_on, &d.double_width_on, &d.double_width_off, &d.bold_on,
                              &d.bold_off, &d.form_feed}) {
      code->clear();
    }
    WriteSettings(d);
  }

  explicit Sgp4TrackTest(const char* name) : dir_(name) {}

  // The printed rows of a fast track against both models: each time the track's, each
  // elevation and azimuth SGP4's as shown, and none the secular model's where the two are
  // apart by more than a shown unit and a half (which the window must show). A failure names
  // the first row that is off and how many are.
  void ExpectSgp4Rows(const std::vector<Row>& rows) const {
    int models_apart = 0, not_sgp4 = 0, secular_shown = 0;
    std::string first_not_sgp4, first_secular_shown;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const orbit::TimeRecord at = StepTime(static_cast<int>(i) + 1);
      ASSERT_EQ(rows[i].time, Hms(at)) << "row " << i;
      Look sgp4, secular;
      ASSERT_TRUE(models_.At(true, at, site_, sgp4));
      ASSERT_TRUE(models_.At(false, at, site_, secular));
      const std::string what = rows[i].time + ": shown el " + std::to_string(rows[i].el) + " az " +
                               std::to_string(rows[i].az) + ", SGP4 " +
                               std::to_string(sgp4.el_deg) + " " + std::to_string(sgp4.az_deg) +
                               ", secular " + std::to_string(secular.el_deg) + " " +
                               std::to_string(secular.az_deg);
      if (std::fabs(rows[i].el - sgp4.el_deg) > kShownHalfUnitDeg ||
          AngleApart(rows[i].az, sgp4.az_deg) > kShownHalfUnitDeg) {
        if (not_sgp4++ == 0) first_not_sgp4 = what;
      }
      // Where the models are more than a shown unit and a half apart, the row must not be the
      // secular model's.
      const bool el_apart = std::fabs(secular.el_deg - sgp4.el_deg) > 0.15;
      const bool az_apart = AngleApart(secular.az_deg, sgp4.az_deg) > 0.15;
      if (!el_apart && !az_apart) continue;
      ++models_apart;
      if ((el_apart && std::fabs(rows[i].el - secular.el_deg) <= 0.05) ||
          (az_apart && AngleApart(rows[i].az, secular.az_deg) <= 0.05)) {
        if (secular_shown++ == 0) first_secular_shown = what;
      }
    }
    EXPECT_EQ(not_sgp4, 0) << "rows off SGP4's angles, the first " << first_not_sgp4;
    EXPECT_EQ(secular_shown, 0) << "rows with the secular model's angles, the first "
                                << first_secular_shown;
    EXPECT_GT(models_apart, 100) << "the window shows the models apart";
    EXPECT_GT(models_apart, 100) << "the window shows the models apart";
  }

  ScratchDir dir_;
  Models models_;
  core::ObserverRecord site_;
};

}  // namespace orb::testing
