/*
 * Works out the radio's mode and the Doppler-corrected uplink, and writes them as hamlib command
 * lines. The free functions are stateless conversions from a transponder's data to modes,
 * frequencies and text; RadioPlanner adds the memory of what was sent. Its Step handles the mode
 * first, whether or not the satellite is up, and then the uplink only while it is visible.
 * EndTrack relies on the uplink that the last Step stored.
 */
#include "hamlib/radio_plan.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "hamlib/planner.h"
#include "hamlib/settings.h"

namespace orb::hamlib {
namespace {

// The speed of light the program's Doppler shift takes, km/s.
constexpr double kLightKmS = 299792.5;

struct ModeName {
  const char* list;  // the list's name, upper case
  HamlibMode mode;
};

// Several list names may share one hamlib mode, as AFSK and APRS both give PKTFM. Names must be
// upper case here, because the lookup raises only the text it is given.
constexpr ModeName kModes[] = {
    {"FM", {"FM", 15000}},         {"FMN", {"FMN", 12500}},       {"WFM", {"WFM", 230000}},
    {"AM", {"AM", 6000}},          {"USB", {"USB", 2400}},        {"LSB", {"LSB", 2400}},
    {"CW", {"CW", 500}},           {"PKTFM", {"PKTFM", 15000}},   {"DATA-FM", {"PKTFM", 15000}},
    {"AFSK", {"PKTFM", 15000}},    {"APRS", {"PKTFM", 15000}},    {"PKTUSB", {"PKTUSB", 2400}},
    {"DATA-USB", {"PKTUSB", 2400}}, {"PKTLSB", {"PKTLSB", 2400}}, {"DATA-LSB", {"PKTLSB", 2400}},
    {"PKTAM", {"PKTAM", 6000}},    {"DATA-AM", {"PKTAM", 6000}},  {"DUV", {"FM", 15000}},
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace

std::optional<HamlibMode> HamlibModeFor(std::string_view list_mode) {
  const std::string name = Upper(list_mode);
  for (const ModeName& m : kModes) {
    if (name == m.list) return m.mode;
  }
  return std::nullopt;
}

std::string SetModeCommand(const HamlibMode& mode) {
  return std::string("M ") + mode.name + " " + std::to_string(mode.passband_hz) + "\n";
}

HamlibMode UplinkMode(const Transponder& transponder, const HamlibMode& downlink) {
  if (!transponder.invert) return downlink;
  const std::string name = downlink.name;
  // An inverting transponder mirrors the spectrum, so an LSB uplink comes down as USB. The pairs
  // are tried both ways; a mode in neither, such as FM, stays as it is.
  for (const auto& [one, other] : {std::pair{"USB", "LSB"}, std::pair{"PKTUSB", "PKTLSB"}}) {
    if (name == one) return {other, downlink.passband_hz};
    if (name == other) return {one, downlink.passband_hz};
  }
  return downlink;
}

std::string UplinkModeCommand(const HamlibMode& mode, std::string_view vfo) {
  if (vfo.empty()) return SetModeCommand(mode);
  // Line one turns split on with this VFO as the transmitter, line two sets the split mode. They
  // are two commands in one string, so the daemon sends two reports.
  return "S 1 " + std::string(vfo) + "\nX " + mode.name + " " + std::to_string(mode.passband_hz) +
         "\n";
}

std::optional<std::int64_t> UplinkHz(const Transponder& t, std::int64_t base_hz) {
  if (t.uplink_low_hz <= 0) return std::nullopt;
  // Both ranges must have a width for a position in one to be carried over to the other; otherwise
  // the single uplink frequency is used.
  const bool band = t.downlink_high_hz > t.downlink_low_hz && t.uplink_high_hz > t.uplink_low_hz;
  if (!band) return t.uplink_low_hz;
  // With a downlink from 435,600,000 Hz, an uplink of 145,900,000 to 146,000,000 Hz and a base of
  // 435,630,000 Hz, the offset is 30,000: the uplink is 145,930,000 Hz, or 145,970,000 Hz when
  // inverted.
  const std::int64_t offset = base_hz - t.downlink_low_hz;
  return t.invert ? t.uplink_high_hz - offset : t.uplink_low_hz + offset;
}

std::int64_t UplinkDopplerHz(std::int64_t uplink_hz, double range_rate_km_s) {
  const double f = static_cast<double>(uplink_hz);
  // The sign is opposite to the downlink's: a receding satellite hears a lower tone, so the ground
  // sends higher. 145,900,000 Hz at 6 km/s becomes 145,902,920 Hz.
  return std::llround(f + f * range_rate_km_s / kLightKmS);
}

std::string UplinkCommand(std::int64_t hz, std::string_view vfo) {
  if (vfo.empty()) return SetFrequencyCommand(hz);
  return "S 1 " + std::string(vfo) + "\nI " + std::to_string(hz) + "\n";
}

void RadioPlanner::BeginTrack() {
  mode_sent_ = false;
  mode_key_.clear();
  up_ = false;
  last_uplink_hz_.reset();
  uplink_sent_ = false;
}

std::optional<std::int64_t> RadioPlanner::Uplink(const LinkStep& step) const {
  if (!step.transponder) return std::nullopt;
  const std::optional<std::int64_t> uplink = UplinkHz(*step.transponder, step.base_frequency_hz);
  if (!uplink) return std::nullopt;
  return UplinkDopplerHz(*uplink, step.range_rate_km_s);
}

RadioPlan RadioPlanner::Step(const LinkSettings& settings, const LinkStep& step) {
  RadioPlan plan;
  if (settings.radio.Empty() && UplinkEndpoint(settings).Empty()) return plan;
  const std::string key = step.transponder ? step.transponder->key : "";
  // The mode goes out when the transponder changes, not at every step. The flag is needed beside
  // the key, since a cleared key could equal a transponder's empty one.
  if (step.transponder && (!mode_sent_ || key != mode_key_)) {
    const std::optional<HamlibMode> mode = HamlibModeFor(step.transponder->mode);
    if (mode) {
      if (!settings.radio.Empty()) plan.mode = SetModeCommand(*mode);
      if (!UplinkEndpoint(settings).Empty() && step.transponder->uplink_low_hz > 0) {
        plan.uplink_mode = UplinkModeCommand(UplinkMode(*step.transponder, *mode),
                                             settings.radio_uplink_vfo);
      }
    } else if (unknown_modes_.insert(step.transponder->mode).second) {
      // Reached once for each unknown name: insert reports whether it was new, and BeginTrack does
      // not clear the set, so a later track does not repeat the note.
      plan.note = "radio: mode \"" + step.transponder->mode +
                  "\" has no hamlib mode; the radio's mode is left as it is";
    }
  }
  // A step without a transponder resets this, so the mode is sent again when one returns, even
  // with the same key.
  mode_sent_ = step.transponder.has_value();
  mode_key_ = key;

  const bool rose = step.visible && !up_;
  up_ = step.visible;
  // Cleared before the early return so that EndTrack cannot send an uplink left from an earlier
  // step.
  last_uplink_hz_.reset();
  if (!step.visible || UplinkEndpoint(settings).Empty()) return plan;
  last_uplink_hz_ = Uplink(step);
  plan.no_uplink = !last_uplink_hz_;
  if (!last_uplink_hz_) return plan;
  const std::int64_t hz = *last_uplink_hz_;
  const double change_hz = std::fabs(static_cast<double>(hz - uplink_sent_hz_));
  const std::int64_t elapsed_cs = step.clock_cs - uplink_sent_cs_;
  const bool interval_passed = elapsed_cs < 0 || static_cast<double>(elapsed_cs) >=
                                                     settings.radio_interval_s * 100.0 - 1e-9;
  if (!uplink_sent_ || rose || resend_uplink_ ||
      (change_hz >= settings.radio_min_change_hz && interval_passed)) {
    plan.uplink = UplinkCommand(hz, settings.radio_uplink_vfo);
    uplink_sent_ = true;
    uplink_sent_hz_ = hz;
    uplink_sent_cs_ = step.clock_cs;
  }
  // Not reached while the satellite is down or has no uplink, so a requested resend waits for a
  // step that can carry it out.
  resend_uplink_ = false;
  return plan;
}

RadioPlan RadioPlanner::EndTrack(const LinkSettings& settings) {
  RadioPlan plan;
  // Sends the final uplink even if the least change or the interval held it back, but not when
  // that exact frequency was the last one sent.
  if (up_ && last_uplink_hz_ && (!uplink_sent_ || *last_uplink_hz_ != uplink_sent_hz_)) {
    plan.uplink = UplinkCommand(*last_uplink_hz_, settings.radio_uplink_vfo);
    uplink_sent_ = true;
    uplink_sent_hz_ = *last_uplink_hz_;
  }
  up_ = false;
  return plan;
}

bool CheckUplinkSettings(const LinkSettings& settings, std::string& error) {
  if (!settings.radio_uplink_vfo.empty() && settings.radio_uplink.Empty() &&
      settings.radio.Empty()) {
    error = "--radio-uplink-vfo needs --radio (the radio whose VFO it is) or --radio-uplink";
    return false;
  }
  // Without a VFO the uplink would go out as a plain "F" command and retune the very radio that
  // receives the downlink.
  if (!settings.radio_uplink.Empty() && settings.radio_uplink_vfo.empty() &&
      settings.radio_uplink.Text() == settings.radio.Text()) {
    error = "--radio-uplink is the radio's own daemon: give its VFO (--radio-uplink-vfo=B)";
    return false;
  }
  return true;
}

}  // namespace orb::hamlib
