// What both tracks share: the chosen observer (`CurrentObserver`) and whether every point is
// printed (`PrintAllPoints`), and the working copies of the catalogue records the orbit
// computation takes (angles in radians, the time zone in days).
#pragma once

#include <string>

#include "core/records.h"
#include "orbit/working_records.h"

namespace orb::track {

struct ObserverCopy {
  std::string description;
  orbit::WorkingObserver values;
};

struct SatelliteCopy {
  std::string name;
  Real6 catalogue_number = 0.0;
  orbit::WorkingSatellite values;
};

// Kept for the whole run; the graphics track uses the same.
struct TrackShared {
  ObserverCopy CurrentObserver;
  bool PrintAllPoints = false;
};

// The stored records as the computation takes them: every angle times RadiansPerDegree and the
// time zone divided by 24, each stored as the 6-byte real the program holds.
SatelliteCopy WorkingCopy(const core::ObjectRecord& record);
// The same for a record whose angles were already converted in place (a graphics track slot).
SatelliteCopy WorkingCopyOfConverted(const core::ObjectRecord& record);
ObserverCopy WorkingCopy(const core::ObserverRecord& record);

}  // namespace orb::track
