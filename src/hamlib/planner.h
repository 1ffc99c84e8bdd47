// Which commands a track's steps send: pure, fed once per step with the selected satellite's
// look angles and the program clock, so the rules can be tested without a daemon.
//
// While the satellite is above the observer's minimum elevation, its position goes to the
// rotator and its Doppler-shifted downlink to the radio: the first at once, later ones when the
// interval has passed on the program clock and the value moved by at least the least change.
// When it sets the rotator is parked (if asked) and the radio stays tuned. When the track ends
// while it is up, the last computed values are sent, so both stand where the track ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "hamlib/radio_plan.h"
#include "hamlib/settings.h"

namespace orb::hamlib {

struct LinkStep {
  bool visible = false;  // above the observer's minimum elevation
  double azimuth_deg = 0.0;
  double elevation_deg = 0.0;
  bool has_frequency = false;  // the satellite has a base frequency
  std::int64_t frequency_hz = 0;
  std::int64_t clock_cs = 0;  // the program clock, centiseconds
  // For the radio's mode and uplink (radio_plan.h): the satellite's base frequency, its range
  // rate (km/s, positive receding) and its transmitter, when the list has one.
  std::int64_t base_frequency_hz = 0;
  double range_rate_km_s = 0.0;
  std::optional<Transponder> transponder{};
};

struct LinkPlan {
  std::optional<std::string> rotator;  // a command line for rotctld
  std::optional<std::string> radio;    // a command line for rigctld
  RadioPlan radio_extra;               // its mode, and the uplink
};

class LinkPlanner {
 public:
  explicit LinkPlanner(const LinkSettings& settings) : settings_(settings) {}

  void BeginTrack();
  LinkPlan Step(const LinkStep& step);
  LinkPlan EndTrack();
  // The daemon (re)connected: the next step while the satellite is up sends its position
  // (frequency) whatever the least change and the interval.
  void ResendRotator() { resend_rotator_ = true; }
  void ResendRadio() { resend_radio_ = true; }
  void ResendUplink() { radio_extra_.ResendUplink(); }

 private:
  struct Sent {
    bool any = false;
    std::int64_t clock_cs = 0;
  };
  static bool IntervalPassed(const Sent& sent, std::int64_t clock_cs, double interval_s);
  void SendRotator(LinkPlan& plan, double azimuth_deg, double elevation_deg,
                   std::int64_t clock_cs);
  void SendRadio(LinkPlan& plan, std::int64_t frequency_hz, std::int64_t clock_cs);

  LinkSettings settings_;
  bool up_ = false;  // the last step was visible
  LinkStep last_;    // the last step
  Sent rotator_sent_;
  double sent_azimuth_deg_ = 0.0;
  double sent_elevation_deg_ = 0.0;
  std::string rotator_command_;  // the last command sent, to tell whether the end needs one
  Sent radio_sent_;
  std::int64_t sent_frequency_hz_ = 0;
  std::string radio_command_;
  bool resend_rotator_ = false;
  bool resend_radio_ = false;
  RadioPlanner radio_extra_;
};

// The position a rotator takes for a look angle: elevation between 0 and 90 degrees (a rotator
// has no negative elevation, and a minimum elevation below 0 lets one through).
double RotatorElevationDeg(double elevation_deg);

}  // namespace orb::hamlib
