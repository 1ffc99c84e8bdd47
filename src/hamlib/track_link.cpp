/*
 * Carries the steps of a track to the hamlib daemons. Each step goes to the planner, whose plan
 * Send shares out over the rotator, radio and uplink connections; a null connection means that
 * link is not used. The follower separately decides which slot's values the caller should feed in.
 * BeginTrack comes before the steps of a track and EndTrack after them, while the connections stay
 * for the life of the object.
 */
#include "hamlib/track_link.h"

#include <chrono>

namespace orb::hamlib {
namespace {

// Asked after a connection before any command: hamlib's extended replies end in "RPRT n".
constexpr const char* kRotatorProbe = "+p\n";
constexpr const char* kRadioProbe = "+f\n";

}  // namespace

TrackLink::TrackLink(const LinkSettings& settings, LinkTimings timings, LinkLog log)
    : settings_(settings), planner_(settings), follower_(settings.follow), log_(log) {
  if (!settings.rotator.Empty()) {
    rotator_ = std::make_unique<DaemonLink>("rotator", settings.rotator, timings, log,
                                            kRotatorProbe);
  }
  if (!settings.radio.Empty()) {
    radio_ = std::make_unique<DaemonLink>("radio", settings.radio, timings, log, kRadioProbe);
  }
  const Endpoint uplink = UplinkEndpoint(settings);
  // The addresses are compared as text, so an uplink daemon given with the radio's own address
  // shares the radio's connection just as a VFO does. The flag is true only when radio_ exists,
  // and Send relies on that when it uses radio_ unchecked.
  uplink_on_radio_ = !uplink.Empty() && radio_ && uplink.Text() == settings.radio.Text();
  if (!uplink.Empty() && !uplink_on_radio_) {
    uplink_ = std::make_unique<DaemonLink>("uplink", uplink, timings, log, kRadioProbe);
  }
}

TrackLink::~TrackLink() { Flush(kCloseFlushMs, true); }

void TrackLink::BeginTrack() {
  planner_.BeginTrack();
  // The remembered commands belong to the last track; kept, the first downlink of this one would
  // go out with the old satellite's uplink.
  radio_command_.clear();
  uplink_command_.clear();
  follower_.BeginTrack();
  if (rotator_) rotator_->Start();
  if (radio_) radio_->Start();
  if (uplink_) uplink_->Start();
}

void TrackLink::Step(const LinkStep& step) {
  // After a (re)connection the daemon is told the current values whatever the least change.
  if (rotator_ && rotator_->Connections() != rotator_connections_) {
    // A count is compared rather than an on-line flag, so a connection lost and regained between
    // two steps is still noticed.
    rotator_connections_ = rotator_->Connections();
    planner_.ResendRotator();
  }
  if (radio_ && radio_->Connections() != radio_connections_) {
    radio_connections_ = radio_->Connections();
    planner_.ResendRadio();
    if (uplink_on_radio_) planner_.ResendUplink();
  }
  if (uplink_ && uplink_->Connections() != uplink_connections_) {
    uplink_connections_ = uplink_->Connections();
    planner_.ResendUplink();
  }
  Send(planner_.Step(step));
}

void TrackLink::EndTrack() { Send(planner_.EndTrack()); }

int TrackLink::Follow(const std::vector<FollowCandidate>& candidates, int selected_slot,
                      double track_time_s) {
  const int before = follower_.Followed();
  const int now = follower_.Choose(candidates, selected_slot, track_time_s);
  // The slot is part of the status texts, so a change of slot has to move StatusGeneration too.
  if (now != before) ++follow_changes_;
  return now;
}

void TrackLink::Send(const LinkPlan& plan) {
  if (plan.rotator && rotator_) rotator_->Send(*plan.rotator);
  // The mode before the frequencies of the same step; no later frequency replaces it.
  if (plan.radio_extra.mode && radio_) radio_->SendInOrder(*plan.radio_extra.mode);
  if (plan.radio_extra.uplink_mode) {
    DaemonLink* link = uplink_on_radio_ ? radio_.get() : uplink_.get();
    if (link) link->SendInOrder(*plan.radio_extra.uplink_mode);
  }
  if (uplink_on_radio_) {
    // When either half changes both are sent, the other from memory: a new downlink command is
    // followed by the last uplink, such as "S 1 VFOB\nI 435000000\n". Until a downlink has been
    // planned, its half is empty.
    if (plan.radio) radio_command_ = *plan.radio;
    // Without this, later downlinks would keep carrying the uplink of the previous transmitter.
    // Clearing sends nothing by itself.
    if (plan.radio_extra.no_uplink) uplink_command_.clear();
    if (plan.radio_extra.uplink) uplink_command_ = *plan.radio_extra.uplink;
    if (plan.radio || plan.radio_extra.uplink) radio_->Send(radio_command_ + uplink_command_);
  } else {
    if (plan.radio && radio_) radio_->Send(*plan.radio);
    if (plan.radio_extra.uplink && uplink_) uplink_->Send(*plan.radio_extra.uplink);
  }
  if (plan.radio_extra.note && log_) log_(*plan.radio_extra.note);
}

std::string TrackLink::FollowedTag() const {
  if (settings_.follow == FollowMode::kSelected) return "";
  const int slot = follower_.Followed();
  return slot == 0 ? "-" : std::to_string(slot);
}

std::string TrackLink::RotatorStatus() const {
  if (!rotator_) return "";
  const std::string tag = FollowedTag();
  return (tag.empty() ? "ROTATOR: " : "ROTATOR (" + tag + "): ") + StatusWords(rotator_->Status());
}

std::string TrackLink::RadioStatus() const {
  if (!radio_) return "";
  const std::string tag = FollowedTag();
  return (tag.empty() ? "RADIO: " : "RADIO (" + tag + "): ") + StatusWords(radio_->Status());
}

std::string TrackLink::BriefStatus() const {
  // Following what is up, the first label carries the slot and one space parts the two, so
  // the longest still fits the graphics screens' place.
  const std::string tag = FollowedTag();
  const char* between = tag.empty() ? "  " : " ";
  std::string text;
  if (rotator_) text = "ROT" + tag + " " + BriefWords(rotator_->Status());
  if (radio_) {
    // The slot goes on the first label only, so with no rotator it moves to the radio: "RIG2 "
    // instead of "ROT2 ".
    text += rotator_ ? std::string(between) + "RIG " : "RIG" + tag + " ";
    text += BriefWords(radio_->Status());
  }
  return text;
}

std::uint64_t TrackLink::StatusGeneration() const {
  // A sum shows every change only as long as its parts never go down. The uplink's own daemon is
  // left out because no status text shows it.
  return (rotator_ ? rotator_->StatusGeneration() : 0) +
         (radio_ ? radio_->StatusGeneration() : 0) + follow_changes_;
}

bool TrackLink::Flush(int timeout_ms, bool reachable_only) {
  // One deadline serves all links: if the rotator takes 700 of 1000 ms, the radio has 300 left.
  // Once it has passed, the remaining links are still asked, with a wait of 0.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto left_ms = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
  };
  bool done = true;
  for (DaemonLink* link : {rotator_.get(), radio_.get(), uplink_.get()}) {
    if (link == nullptr || (reachable_only && !link->Reachable())) continue;
    // The call stands left of && so that a link is flushed even after an earlier one failed.
    done = link->Flush(left_ms()) && done;
  }
  return done;
}

}  // namespace orb::hamlib
