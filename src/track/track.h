// What both tracks share: the chosen observer (`CurrentObserver`) and whether every point is
// printed (`PrintAllPoints`), and the conversion of the stored catalogue records (degrees,
// hours) to the working form the computation takes (radians, days).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/records.h"
#include "elements/transmitters.h"
#include "hamlib/track_link.h"
#include "observation/observation.h"
#include "orbit/geometry.h"
#include "orbit/propagation.h"
#include "orbit/sgp4/sgp4_step.h"
#include "orbit/working_records.h"
#include "track/moving_observer.h"
#include "track/pace.h"

namespace orb::track {

// Kept for the whole run; the graphics track uses the same.
struct TrackShared {
  orbit::WorkingObserver CurrentObserver;
  bool PrintAllPoints = false;
  observation::OrbitModel Model = observation::OrbitModel::kSecular;
  std::vector<orbit::sgp4::ElementSet> ElementSets;  // of the side file, when Model is kSgp4
  std::shared_ptr<hamlib::TrackLink> Link;  // the rotator and radio, when asked for
  std::vector<elements::Transmitter> Transmitters;  // beside the satellite file, for the radio
  int FastPace = kUnlimitedPace;  // fast track's steps a second (pace.h), kept between tracks
  std::function<void(const std::string&)> Log;  // a line for the run's log, when it has one
  std::set<std::string> ModelNotesLogged;  // satellites whose missing SGP4 set was logged
  MovingObserver Gps;  // the observer's place from gpsd, when asked for (--gpsd)
};

// The rotator and radio link, when there is one: a track begins its stream of steps, feeds it
// once per step with the selected satellite (none when no slot holds it) and ends it. Nothing
// here waits for the network. Beginning reads the transmitter file beside the satellite file
// (none when it is missing or cannot be read: the radio then gets no mode and no uplink).
void BeginLink(TrackShared& shared, const std::string& satellite_path);
void FeedLink(TrackShared& shared, const observation::Observation* observation,
              std::int64_t clock_cs, const orbit::WorkingSatellite* satellite = nullptr);
// The same with every slot's observation and satellite (nullptr for a slot that holds none):
// the link follows the selected slot, or what is up when asked to (--link-follow).
void FeedLinkSlots(TrackShared& shared,
                   const std::array<const observation::Observation*, 8>& observations,
                   const std::array<const orbit::WorkingSatellite*, 8>& satellites,
                   int selected_slot, const orbit::TimeRecord& track_time,
                   std::int64_t clock_cs);
void EndLink(TrackShared& shared);
// True when the link's status texts changed since the generation drawn (which it updates).
bool LinkStatusChanged(const TrackShared& shared, std::uint64_t& drawn_generation);

// Fills shared.ElementSets from the side file of the satellite file when the model is SGP4
// (none when it cannot be read: every satellite then takes the secular model).
void LoadElementSets(const std::string& satellite_path, TrackShared& shared);

// The stored records in their working form: every angle times RadiansPerDegree and the time
// zone divided by 24, each stored as the 6-byte real the program holds. The one conversion from
// the file's form to the computation's.
orbit::WorkingSatellite WorkingCopy(const core::ObjectRecord& record);
orbit::WorkingObserver WorkingCopy(const core::ObserverRecord& record);

}  // namespace orb::track
