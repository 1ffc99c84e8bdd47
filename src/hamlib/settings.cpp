/*
 * Turns the text of one link option into fields of LinkSettings. ParseLinkOption first looks the
 * name up in the LinkVariables table, then hands the value to the parser for that option. The
 * number, park and VFO parsers write their result only once the whole text is accepted, so a
 * refused value leaves those fields as they were and puts a reason in error. A new option
 * therefore needs a row in the table and a branch in ParseLinkOption.
 */
#include "hamlib/settings.h"

#include <charconv>
#include <cmath>

namespace orb::hamlib {
namespace {

// The whole text must be one number: from_chars skips no blanks and takes no leading plus sign,
// and "1.5x" fails because the end pointer stops at the x. It does accept "inf" and "nan", which
// is why the result is also tested for being finite.
bool ParseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  double parsed = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

bool ParseNonNegative(std::string_view name, std::string_view text, double& value,
                      std::string& error) {
  double parsed = 0.0;
  if (!ParseNumber(text, parsed) || parsed < 0.0) {
    error = "bad " + std::string(name) + " (want a number of 0 or more): " + std::string(text);
    return false;
  }
  value = parsed;
  return true;
}

bool ParsePark(std::string_view text, LinkSettings& settings, std::string& error) {
  if (text == "none") {
    // Only the flag changes; the park angles keep their earlier values.
    settings.park = false;
    return true;
  }
  // The first comma splits the pair: "180,45" gives azimuth 180 and elevation 45, while "180,45,0"
  // fails because "45,0" is no number. The missing comma is tested first, since npos + 1 would
  // wrap round to 0. Both ends of the two ranges are accepted.
  const std::size_t comma = text.find(',');
  double azimuth = 0.0;
  double elevation = 0.0;
  if (comma == std::string_view::npos || !ParseNumber(text.substr(0, comma), azimuth) ||
      !ParseNumber(text.substr(comma + 1), elevation) || azimuth < -180.0 || azimuth > 450.0 ||
      elevation < 0.0 || elevation > 180.0) {
    error = "bad --rotator-park (want AZ,EL in degrees, or none): " + std::string(text);
    return false;
  }
  settings.park = true;
  settings.park_azimuth_deg = azimuth;
  settings.park_elevation_deg = elevation;
  return true;
}

// A, B, MAIN, SUB (or hamlib's VFOA, VFOB, Main, Sub) as hamlib names them.
bool ParseVfo(std::string_view text, std::string& vfo, std::string& error) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  if (upper == "A" || upper == "VFOA") {
    vfo = "VFOA";
  } else if (upper == "B" || upper == "VFOB") {
    vfo = "VFOB";
  } else if (upper == "MAIN") {
    vfo = "Main";
  } else if (upper == "SUB") {
    vfo = "Sub";
  } else {
    error = "bad --radio-uplink-vfo (want A, B, MAIN or SUB): " + std::string(text);
    return false;
  }
  return true;
}

}  // namespace

Endpoint UplinkEndpoint(const LinkSettings& settings) {
  // An uplink daemon of its own wins even when a VFO is given too. With only a VFO the result is
  // the radio's endpoint, which is itself empty when no radio was asked for.
  if (!settings.radio_uplink.Empty()) return settings.radio_uplink;
  return settings.radio_uplink_vfo.empty() ? Endpoint{} : settings.radio;
}

OptionResult ParseLinkOption(std::string_view name, std::string_view value, bool has_value,
                             LinkSettings& settings, std::string& error) {
  // The name is checked before has_value, so a foreign option without a value is kNotLink and not
  // an error.
  bool known = false;
  for (const LinkVariable& v : LinkVariables()) known = known || name == v.option;
  if (!known) return OptionResult::kNotLink;
  if (!has_value) {
    error = std::string(name) + " needs a value (" + std::string(name) + "=...)";
    return OptionResult::kBad;
  }
  bool ok = false;
  if (name == "--rotator") {
    ok = ParseEndpoint(value, settings.rotator, error);
    if (!ok) error = "bad --rotator: " + error;
  } else if (name == "--radio") {
    ok = ParseEndpoint(value, settings.radio, error);
    if (!ok) error = "bad --radio: " + error;
  } else if (name == "--radio-uplink") {
    ok = ParseEndpoint(value, settings.radio_uplink, error);
    if (!ok) error = "bad --radio-uplink: " + error;
  } else if (name == "--radio-uplink-vfo") {
    ok = ParseVfo(value, settings.radio_uplink_vfo, error);
  } else if (name == "--rotator-interval") {
    ok = ParseNonNegative(name, value, settings.rotator_interval_s, error);
  } else if (name == "--radio-interval") {
    ok = ParseNonNegative(name, value, settings.radio_interval_s, error);
  } else if (name == "--rotator-min-change") {
    ok = ParseNonNegative(name, value, settings.rotator_min_change_deg, error);
  } else if (name == "--radio-min-change") {
    ok = ParseNonNegative(name, value, settings.radio_min_change_hz, error);
  } else if (name == "--rotator-park") {
    ok = ParsePark(value, settings, error);
  } else if (name == "--link-follow") {
    ok = ParseFollowMode(value, settings.follow);
    if (!ok) {
      error = "bad --link-follow (want selected, priority or highest): " + std::string(value);
    }
  }
  // A name that is in the table but has no branch above ends here as kBad, with error left unset.
  return ok ? OptionResult::kTaken : OptionResult::kBad;
}

const std::vector<LinkVariable>& LinkVariables() {
  static const std::vector<LinkVariable> kVariables = {
      {"--rotator", "ORB21_ROTATOR"},
      {"--radio", "ORB21_RADIO"},
      {"--rotator-interval", "ORB21_ROTATOR_INTERVAL"},
      {"--radio-interval", "ORB21_RADIO_INTERVAL"},
      {"--rotator-min-change", "ORB21_ROTATOR_MIN_CHANGE"},
      {"--radio-min-change", "ORB21_RADIO_MIN_CHANGE"},
      {"--rotator-park", "ORB21_ROTATOR_PARK"},
      {"--radio-uplink", "ORB21_RADIO_UPLINK"},
      {"--radio-uplink-vfo", "ORB21_RADIO_UPLINK_VFO"},
      {"--link-follow", "ORB21_LINK_FOLLOW"},
  };
  return kVariables;
}

}  // namespace orb::hamlib
