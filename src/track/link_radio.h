// What the radio link takes of the followed satellite besides its look angles: its base
// frequency, range rate and the transmitter of the list kept beside the satellite file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "elements/transmitters.h"
#include "hamlib/radio_plan.h"
#include "track/track.h"

namespace orb::track {

// Fills shared.Transmitters from the file beside the satellite file (none when it is missing or
// cannot be read).
void LoadLinkTransmitters(const std::string& satellite_path, TrackShared& shared);

// The radio link's form of the satellite's transmitter at its base frequency
// (elements::TransmitterAt), if it has one.
std::optional<hamlib::Transponder> LinkTransponder(const std::vector<elements::Transmitter>& list,
                                                   long catalogue_number, std::int64_t base_hz);

// The step's base frequency, range rate and transmitter, for the satellite observed.
void AddRadioDetails(const TrackShared& shared, const observation::Observation* observation,
                     const orbit::WorkingSatellite* satellite, hamlib::LinkStep& step);

}  // namespace orb::track
