// What the radio gets besides its downlink: the mode and passband of the followed satellite's
// transmitter, and the uplink, Doppler-corrected the other way.
//
// The transmitter is the one whose downlink (or downlink band) holds the satellite's base
// frequency: the one the transmitter import chose and marked, or the one a base frequency set
// by hand falls in; a satellite without one gets neither mode nor uplink.
//
// Uplink, with the downlink tuned to base frequency d (the satellite's frame):
//   one frequency (no downlink band): u = uplink_low
//   a linear transponder, band dl..dh to ul..uh:
//     not inverting:  u = ul + (d - dl)
//     inverting:      u = ul + uh - (ul + (d - dl)) = uh - (d - dl)
// so the passband a station hears at d is the one its uplink lands in. The ground transmits
// u + u x v / 299792.5 (v the range rate in km/s, positive when the satellite recedes): the
// satellite, receding, hears it lower by the same factor the downlink is heard lower.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace orb::hamlib {

struct LinkSettings;
struct LinkStep;

struct Transponder {
  std::string key;   // tells one transmitter from another
  std::string mode;  // as the transmitter list names it ("FM", "USB", "AFSK")
  std::int64_t downlink_low_hz = 0;
  std::int64_t downlink_high_hz = 0;  // 0: one frequency, no band
  std::int64_t uplink_low_hz = 0;     // 0: no uplink
  std::int64_t uplink_high_hz = 0;    // 0: one frequency
  bool invert = false;
};

struct HamlibMode {
  const char* name;  // hamlib's name of the mode ("FM", "PKTFM")
  int passband_hz;
};

// hamlib's mode for a list's mode name (any case): FM, FMN, AM, USB, LSB, CW, WFM, the packet
// modes PKTFM, PKTUSB, PKTLSB, PKTAM and their DATA-FM, DATA-USB, ... spellings, AFSK and APRS
// (packet on FM) and DUV (FM voice); nothing for any other.
std::optional<HamlibMode> HamlibModeFor(std::string_view list_mode);
// "M FM 15000\n".
std::string SetModeCommand(const HamlibMode& mode);

// The uplink's mode: the downlink's, with the sidebands swapped by an inverting transponder.
HamlibMode UplinkMode(const Transponder& transponder, const HamlibMode& downlink);
// "M USB 2400\n" to a radio of its own; on a VFO, split on it and its mode: "S 1 VFOB\nX ...".
std::string UplinkModeCommand(const HamlibMode& mode, std::string_view vfo);

// The uplink in the satellite's frame for the downlink tuned to base_hz; none without uplink.
std::optional<std::int64_t> UplinkHz(const Transponder& transponder, std::int64_t base_hz);
// What the ground transmits for the satellite to receive uplink_hz at the range rate.
std::int64_t UplinkDopplerHz(std::int64_t uplink_hz, double range_rate_km_s);
// The uplink command: "F HZ\n" to a radio of its own, or with a VFO of the downlink's radio
// ("B"), split on that VFO and its frequency: "S 1 VFOB\nI HZ\n".
std::string UplinkCommand(std::int64_t hz, std::string_view vfo);

struct RadioPlan {
  std::optional<std::string> mode;    // for the radio
  std::optional<std::string> uplink;  // for the uplink's daemon
  std::optional<std::string> uplink_mode;  // likewise, with the mode
  std::optional<std::string> note;    // for the log: a mode that is not sent
  bool no_uplink = false;             // the satellite is up, its transmitter has no uplink
};

// The mode and uplink rules, fed with the same steps as the downlink's: the mode whenever the
// transmitter differs from the one it was last sent for (and at the first step of a track), to
// the radio and, for a transmitter with an uplink, to the uplink;
// the uplink while the satellite is up, as the downlink is (at once, then when the interval
// passed and it moved by the least change), and at the end of a track when it differs.
class RadioPlanner {
 public:
  void BeginTrack();
  RadioPlan Step(const LinkSettings& settings, const LinkStep& step);
  RadioPlan EndTrack(const LinkSettings& settings);
  void ResendUplink() { resend_uplink_ = true; }

 private:
  std::optional<std::int64_t> Uplink(const LinkStep& step) const;

  bool mode_sent_ = false;
  std::string mode_key_;                  // the transmitter the mode was last sent for
  std::set<std::string> unknown_modes_;   // told once a run
  bool up_ = false;
  std::optional<std::int64_t> last_uplink_hz_;  // of the last visible step
  bool uplink_sent_ = false;
  std::int64_t uplink_sent_hz_ = 0;
  std::int64_t uplink_sent_cs_ = 0;
  bool resend_uplink_ = false;
};

// Whether the uplink options make sense together; false with the reason.
bool CheckUplinkSettings(const LinkSettings& settings, std::string& error);

}  // namespace orb::hamlib
