// What an observer sees of a satellite at one time: the sub-satellite point, the look angles,
// range and range rate, whether the satellite is visible and the frequency received. The text
// track, the printed predictions, the graphics panels, the antenna and radio link and orbtool's
// predictions take this one value and only format or send it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orbit/constants.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/real6.h"
#include "orbit/sgp4/sgp4_step.h"
#include "orbit/time_record.h"
#include "orbit/working_records.h"

namespace orb::observation {

// Degrees of an angle in radians, with the program's factor.
inline double Degrees(double radians) {
  return radians * orbit::DegreesPerRadian;
}

// A west longitude in radians as degrees in -180..180 (east negative).
inline double WestLongitudeDeg(double west_longitude_rad) {
  const double deg = Degrees(west_longitude_rad);
  if (deg > 180.0) return deg - 360.0;
  if (deg < -180.0) return deg + 360.0;
  return deg;
}

// Whether a satellite at elevation_rad is visible from the observer: strictly above the
// observer's minimum elevation.
inline bool Visible(double elevation_rad, const orbit::WorkingObserver& observer) {
  return elevation_rad > static_cast<double>(observer.minimum_elevation_rad);
}

struct Observation {
  orbit::GroundPoint point;         // time, sub-satellite point in radians, altitude, revolution
  double latitude_deg = 0.0;        // of the sub-satellite point
  double west_longitude_deg = 0.0;  // of the sub-satellite point, -180..180
  Real6 azimuth_rad = 0.0;
  Real6 elevation_rad = 0.0;
  double azimuth_deg = 0.0;
  double elevation_deg = 0.0;
  Real6 range_km = 0.0;
  Real6 range_rate_km_s = 0.0;  // positive when the satellite recedes
  bool visible = false;         // above the observer's minimum elevation
  bool has_frequency = false;   // the satellite has a base frequency (above 0)
  double frequency_mhz = 0.0;   // the base frequency shifted by the range rate
};

// The observation of a computed step: its ground point and look angles.
Observation Describe(const orbit::GroundPoint& point, const orbit::SatelliteState& look,
                     const orbit::WorkingSatellite& satellite,
                     const orbit::WorkingObserver& observer);

// The orbit model: the secular model, or SGP4 for the satellites whose full element set (same
// catalogue number and epoch as the record) is in the side file.
enum class OrbitModel : std::uint8_t { kSecular, kSgp4 };

// How one satellite is propagated.
struct SatelliteModel {
  bool sgp4 = false;
  orbit::sgp4::PreparedSet prepared;
};

// SGP4 when the model is kSgp4 and a set of the satellite's number and epoch initialises;
// the secular model otherwise.
SatelliteModel ChooseModel(OrbitModel model, const std::vector<orbit::sgp4::ElementSet>& sets,
                           const orbit::WorkingSatellite& satellite);

// Whether ChooseModel(kSgp4, ...) gives the satellite the secular model: the side file's sets
// hold none of its catalogue number and epoch that SGP4 can start.
bool LacksSgp4Set(const std::vector<orbit::sgp4::ElementSet>& sets,
                  const orbit::WorkingSatellite& satellite);

// The indices of the satellites LacksSgp4Set is true for, in their order: the ones a run with
// --model=sgp4 computes with the secular model and has to say so.
std::vector<std::size_t> SatellitesWithoutSgp4Set(
    const std::vector<orbit::sgp4::ElementSet>& sets,
    const std::vector<orbit::WorkingSatellite>& satellites);

// The environment variable that chooses the model of orb21 and orbtool when the command line
// names none (the command line's --model wins).
inline constexpr const char* kModelVariable = "ORB21_MODEL";

// The model of its name, "secular" or "sgp4"; false for any other text.
bool ModelFromName(std::string_view name, OrbitModel& model);

// The model of the value of kModelVariable: `value` null or empty leaves `model` as it is and
// gives true; false with a message naming the variable for a value other than the two names.
bool ModelFromEnvironment(const char* value, OrbitModel& model, std::string& error);

// One step of the chosen model, with ComputeSatelliteState's arguments and outputs; SGP4's
// failures are reported as the nearest secular status (decay as kDecayed).
orbit::OrbitStatus ComputeModelState(const SatelliteModel& model, Real6 valid_revolution,
                                     Real6& revolution, const orbit::WorkingObserver& observer,
                                     const orbit::WorkingSatellite& satellite,
                                     const orbit::TimeRecord& time, orbit::TimeBase time_base,
                                     const orbit::StationRecord& station,
                                     const orbit::OrbitState& orbit, orbit::GroundPoint& point,
                                     orbit::SatelliteState& state);

// What the steps of one satellite carry from one to the next: its model, the observer's place,
// the derived orbit and the previous range (for the range rate).
struct ObservationTrack {
  SatelliteModel model;
  orbit::StationRecord station;
  orbit::OrbitState orbit;
  orbit::SatelliteState look;
  Real6 revolution = 0.0;
};

// Begins the steps: the observer's place, the orbit at `time` and no previous range. The model
// stays as it is (the secular one unless the caller chose another).
void BeginObservation(const orbit::WorkingSatellite& satellite,
                      const orbit::WorkingObserver& observer, const orbit::TimeRecord& time,
                      orbit::TimeBase time_base, ObservationTrack& track);

// The observation of the satellite from the observer at `time` (every step derives the orbit
// again). On a status other than kOk, `observation` is left as it was.
orbit::OrbitStatus Observe(ObservationTrack& track, const orbit::WorkingSatellite& satellite,
                           const orbit::WorkingObserver& observer, const orbit::TimeRecord& time,
                           orbit::TimeBase time_base, Observation& observation);

}  // namespace orb::observation
