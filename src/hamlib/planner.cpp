/*
 * Turns a series of track steps into rotator and radio commands, leaving out those that would
 * change too little or come too soon. Step compares the new values with the last ones sent, and
 * SendRotator and SendRadio record what goes out for the next comparison. The radio's mode and
 * uplink are left to a RadioPlanner that is driven through the same begin, step and end calls.
 */
#include "hamlib/planner.h"

#include <cmath>
#include <cstdlib>

namespace orb::hamlib {
namespace {

// The smaller angle between two azimuths.
double AzimuthChangeDeg(double a_deg, double b_deg) {
  // Handles the wrap at north: 359 and 1 differ by 358, which becomes 2 degrees.
  const double d = std::fmod(std::fabs(a_deg - b_deg), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace

double RotatorElevationDeg(double elevation_deg) {
  if (elevation_deg < 0.0) return 0.0;
  if (elevation_deg > 90.0) return 90.0;
  return elevation_deg;
}

bool LinkPlanner::IntervalPassed(const Sent& sent, std::int64_t clock_cs, double interval_s) {
  if (!sent.any) return true;
  // The small tolerance absorbs rounding: 1.1 * 100.0 comes out slightly above 110, and without it
  // 110 elapsed centiseconds would not count as 1.1 s.
  const std::int64_t elapsed_cs = clock_cs - sent.clock_cs;
  // A clock set back (F10) counts as time passed.
  return elapsed_cs < 0 || static_cast<double>(elapsed_cs) >= interval_s * 100.0 - 1e-9;
}

void LinkPlanner::BeginTrack() {
  up_ = false;
  last_ = LinkStep{};
  rotator_sent_ = Sent{};
  rotator_command_.clear();
  radio_sent_ = Sent{};
  radio_command_.clear();
  radio_extra_.BeginTrack();
}

LinkPlan LinkPlanner::Step(const LinkStep& step) {
  LinkPlan plan;
  // Runs ahead of the early return below because the radio's mode can go out before the satellite
  // is up.
  plan.radio_extra = radio_extra_.Step(settings_, step);
  const bool rose = step.visible && !up_;
  const bool set = !step.visible && up_;
  up_ = step.visible;
  last_ = step;
  const bool rotator = !settings_.rotator.Empty();
  if (set && rotator && settings_.park) {
    SendRotator(plan, settings_.park_azimuth_deg, settings_.park_elevation_deg, step.clock_cs);
  }
  if (!step.visible) return plan;
  if (rotator) {
    const double elevation = RotatorElevationDeg(step.elevation_deg);
    // Measured from the last position sent, not the last step, so slow motion adds up: with a
    // least change of 1 degree and steps of 0.4, the third step counts as moved.
    const bool moved =
        AzimuthChangeDeg(step.azimuth_deg, sent_azimuth_deg_) >= settings_.rotator_min_change_deg ||
        std::fabs(elevation - sent_elevation_deg_) >= settings_.rotator_min_change_deg;
    if (!rotator_sent_.any || rose || resend_rotator_ ||
        (moved && IntervalPassed(rotator_sent_, step.clock_cs, settings_.rotator_interval_s))) {
      SendRotator(plan, step.azimuth_deg, elevation, step.clock_cs);
    }
    // Cleared only in a visible step, so a resend asked for while the satellite is down stays
    // pending until it rises.
    resend_rotator_ = false;
  }
  if (!settings_.radio.Empty() && step.has_frequency) {
    const double change_hz =
        std::fabs(static_cast<double>(step.frequency_hz - sent_frequency_hz_));
    if (!radio_sent_.any || rose || resend_radio_ ||
        (change_hz >= settings_.radio_min_change_hz &&
         IntervalPassed(radio_sent_, step.clock_cs, settings_.radio_interval_s))) {
      SendRadio(plan, step.frequency_hz, step.clock_cs);
    }
    resend_radio_ = false;
  }
  return plan;
}

LinkPlan LinkPlanner::EndTrack() {
  LinkPlan plan;
  plan.radio_extra = radio_extra_.EndTrack(settings_);
  if (!up_) return plan;
  if (!settings_.rotator.Empty()) {
    const double elevation = RotatorElevationDeg(last_.elevation_deg);
    // Comparing the command texts skips a difference that vanishes when the angles are rounded to
    // the command's decimals.
    if (SetPositionCommand(last_.azimuth_deg, elevation) != rotator_command_) {
      SendRotator(plan, last_.azimuth_deg, elevation, last_.clock_cs);
    }
  }
  if (!settings_.radio.Empty() && last_.has_frequency &&
      SetFrequencyCommand(last_.frequency_hz) != radio_command_) {
    SendRadio(plan, last_.frequency_hz, last_.clock_cs);
  }
  up_ = false;
  return plan;
}

void LinkPlanner::SendRotator(LinkPlan& plan, double azimuth_deg, double elevation_deg,
                              std::int64_t clock_cs) {
  rotator_command_ = SetPositionCommand(azimuth_deg, elevation_deg);
  plan.rotator = rotator_command_;
  sent_azimuth_deg_ = azimuth_deg;
  sent_elevation_deg_ = elevation_deg;
  rotator_sent_ = {true, clock_cs};
}

void LinkPlanner::SendRadio(LinkPlan& plan, std::int64_t frequency_hz, std::int64_t clock_cs) {
  radio_command_ = SetFrequencyCommand(frequency_hz);
  plan.radio = radio_command_;
  sent_frequency_hz_ = frequency_hz;
  radio_sent_ = {true, clock_cs};
}

}  // namespace orb::hamlib
