// Importing a transmitter list as the amateur satellite databases publish it (JSON: an array of
// objects with norad_cat_id, description, alive, status, mode, downlink_low, downlink_high,
// uplink_low, uplink_high and invert; frequencies in Hz, null where there is none) into a
// satellite file: each satellite's base frequency from its chosen transmitter, the whole list
// kept beside it (transmitters.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "elements/transmitters.h"

namespace orb::elements {

// A list read from JSON. Entries without a catalogue number (null) are left out and counted.
// False with the reason (the entry's index and field) on err, labelled with `label`.
bool ParseTransmitterJson(const std::string& label, const std::string& text,
                          std::vector<Transmitter>& transmitters, std::ostream& err,
                          std::size_t* unnumbered = nullptr);

struct TransmitterRequest {
  std::string objects_path;  // the satellite file; it must exist
  std::string prefer;        // --prefer: the text a transmitter's mode or description names
};

// Sets the base frequency of every satellite of the file that has a usable transmitter
// (ChooseTransmitter; a satellite none of whose transmitters names `prefer` takes the default
// choice), changing nothing else, and replaces the transmitter file beside it with the whole
// list, the choices marked. What was chosen goes to out, one line a satellite, and a summary.
// Nothing is written when the file cannot be updated (errors on err, false).
bool ImportTransmitters(const std::vector<Transmitter>& transmitters,
                        const TransmitterRequest& request, std::ostream& out, std::ostream& err);

}  // namespace orb::elements
