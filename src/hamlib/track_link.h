// The rotator and radio link of the tracks: what the user asked for, the rules of what to
// send, and the two daemon connections. One lives for the whole program run, so a connection
// outlasts a track; each track begins and ends its own stream of steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hamlib/daemon_link.h"
#include "hamlib/follow.h"
#include "hamlib/planner.h"
#include "hamlib/settings.h"

namespace orb::hamlib {

class TrackLink {
 public:
  explicit TrackLink(const LinkSettings& settings, LinkTimings timings = {}, LinkLog log = {});
  // Gives what was sent to a reachable daemon up to kCloseFlushMs in all to be done (the last
  // position of a track ended just before the program), then closes.
  ~TrackLink();
  TrackLink(const TrackLink&) = delete;
  TrackLink& operator=(const TrackLink&) = delete;

  static constexpr int kCloseFlushMs = 1000;

  void BeginTrack();
  // Once per step; never waits for the network.
  void Step(const LinkStep& step);
  void EndTrack();
  // Which slot this step's values come from (follow.h): the track then gives Step that slot's.
  int Follow(const std::vector<FollowCandidate>& candidates, int selected_slot,
             double track_time_s);
  int FollowedSlot() const { return follower_.Followed(); }

  // The status texts of the screens ("ROTATOR: ON LINE"); empty for a link not asked for.
  // Following what is up, they name the followed slot ("ROTATOR (2): ON LINE", "(-)": none).
  std::string RotatorStatus() const;
  std::string RadioStatus() const;
  // Both in a few characters ("ROT OK  RIG RETRY"), for the graphics screens; following
  // what is up, with the followed slot ("ROT2 OK RIG OK", "ROT- OK RIG OK" for none).
  std::string BriefStatus() const;
  // Changes whenever either status text may have changed.
  std::uint64_t StatusGeneration() const;

  // Waits up to timeout_ms in all until both daemons answered everything sent; with
  // reachable_only, a daemon that is being retried is not waited for.
  bool Flush(int timeout_ms, bool reachable_only = false);

  const LinkSettings& Settings() const { return settings_; }

 private:
  void Send(const LinkPlan& plan);
  std::string FollowedTag() const;  // the followed slot ("-": none); empty: the selected one

  LinkSettings settings_;
  LinkPlanner planner_;
  FollowChooser follower_;
  std::uint64_t follow_changes_ = 0;  // of the followed slot, for StatusGeneration
  std::unique_ptr<DaemonLink> rotator_;
  std::unique_ptr<DaemonLink> radio_;
  std::uint64_t rotator_connections_ = 0;  // the connections the planner was told of
  std::uint64_t radio_connections_ = 0;
  // The uplink's own daemon (told in the log only); an uplink on a VFO of the radio goes with
  // the downlink in one command on the radio's connection instead, so the two never cross in
  // the daemon.
  std::unique_ptr<DaemonLink> uplink_;
  std::uint64_t uplink_connections_ = 0;
  bool uplink_on_radio_ = false;
  std::string radio_command_;   // the last downlink command, for the uplink on the radio
  std::string uplink_command_;  // the last uplink command so
  LinkLog log_;
};

}  // namespace orb::hamlib
