// What the user asked of the rotator and radio link: the daemons' addresses (none: that link
// is off), how often a change is sent, the least change worth sending, where the rotator parks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hamlib/follow.h"
#include "hamlib/protocol.h"

namespace orb::hamlib {

struct LinkSettings {
  Endpoint rotator;  // rotctld
  Endpoint radio;    // rigctld
  double rotator_interval_s = 1.0;
  double radio_interval_s = 1.0;
  double rotator_min_change_deg = 1.0;
  double radio_min_change_hz = 10.0;
  bool park = true;  // false: the rotator stays where it was when the satellite sets
  double park_azimuth_deg = 0.0;
  double park_elevation_deg = 0.0;
  Endpoint radio_uplink;         // rigctld of the uplink (radio_plan.h)
  std::string radio_uplink_vfo;  // hamlib's VFO name ("VFOB"): the uplink on a split VFO
  FollowMode follow = FollowMode::kSelected;  // which tracked satellite the link follows

  bool Any() const { return !rotator.Empty() || !radio.Empty() || !radio_uplink.Empty(); }
};

// Where the uplink goes: its own daemon, or the radio's when only its VFO is given.
Endpoint UplinkEndpoint(const LinkSettings& settings);

enum class OptionResult { kNotLink, kTaken, kBad };

// "--rotator" and the other link options (name with its "--", value after "=").
OptionResult ParseLinkOption(std::string_view name, std::string_view value, bool has_value,
                             LinkSettings& settings, std::string& error);

// The link options and the environment variables that stand in for them
// ("--rotator-park" and ORB21_ROTATOR_PARK).
struct LinkVariable {
  const char* option;
  const char* variable;
};
const std::vector<LinkVariable>& LinkVariables();

}  // namespace orb::hamlib
