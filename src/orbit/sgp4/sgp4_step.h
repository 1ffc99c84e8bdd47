// A prediction step through SGP4: the same outputs as the secular model's step (ground point,
// revolution, look angles), so a track can take either model.
//
// TEME is turned to the Earth-fixed frame of the observer geometry by the same sidereal angle
// the secular step uses (the year-start angle plus 1.0027379 revolutions a day of UTC), so both
// models see the observer at the same place; the difference from the IAU 1982 angle of the
// theory itself (at most a few hundredths of a degree in this century) is a rotation about the
// pole and moves the sub-satellite longitude and the azimuth only. Latitude is geocentric and
// the altitude is the distance from the centre minus 6378.16 km, as the secular model gives them.
#pragma once

#include <string_view>
#include <vector>

#include "orbit/geometry.h"
#include "orbit/passes.h"
#include "orbit/propagation.h"
#include "orbit/sgp4/sgp4.h"

namespace orb::orbit::sgp4 {

// An element set with its derived orbit.
struct PreparedSet {
  ElementSet set;
  Sgp4Orbit orbit;
};

// Every element set of a text (three-line or two-line form; other lines are skipped).
std::vector<ElementSet> ParseElementText(std::string_view text);

// Whether an element set belongs to a working satellite: the same catalogue number and the
// same epoch (within a millisecond, as the stored 6-byte day holds it).
bool SameEpoch(const ElementSet& set, int epoch_year, double epoch_day);

// The minutes from the epoch of the set to a UTC time record.
double MinutesSinceEpoch(const ElementSet& set, const TimeRecord& utc);

// The step. The revolution number counts on from the working satellite's, as the secular
// step counts it. On a status other than kOk nothing is written.
Sgp4Status ComputeSgp4SatelliteState(const PreparedSet& prepared, Real6& revolution,
                                     const WorkingObserver& observer,
                                     const WorkingSatellite& satellite, const TimeRecord& time,
                                     TimeBase time_base, const StationRecord& station,
                                     GroundPoint& point, SatelliteState& state);

// The look-angle function of the pass search through SGP4, as SecularLookAngles gives it for
// the secular model (range rates from the range one second earlier).
LookAngleFunction Sgp4LookAngles(const PreparedSet& prepared, const WorkingSatellite& satellite,
                                 const WorkingObserver& observer);

// The Earth-fixed position of a TEME position at a UTC time, by the observer geometry's angle.
EarthFixedPosition TemeToEarthFixed(const TemeState& teme, const TimeRecord& utc);

}  // namespace orb::orbit::sgp4
