// The rotator and radio link of the tracks: what the user asked for, the rules of what to
// send, and the two daemon connections. One lives for the whole program run, so a connection
// outlasts a track; each track begins and ends its own stream of steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hamlib/daemon_link.h"
#include "hamlib/planner.h"
#include "hamlib/settings.h"

namespace orb::hamlib {

class TrackLink {
 public:
  explicit TrackLink(const LinkSettings& settings, LinkTimings timings = {});

  void BeginTrack();
  // Once per step; never waits for the network.
  void Step(const LinkStep& step);
  void EndTrack();

  // The status texts of the screens ("ROTATOR: ON LINE"); empty for a link not asked for.
  std::string RotatorStatus() const;
  std::string RadioStatus() const;
  // Both in a few characters ("ROT OK  RIG RETRY"), for the graphics screens.
  std::string BriefStatus() const;
  // Changes whenever either status text may have changed.
  std::uint64_t StatusGeneration() const;

  // Waits up to timeout_ms until both daemons answered everything sent.
  bool Flush(int timeout_ms);

  const LinkSettings& Settings() const { return settings_; }

 private:
  void Send(const LinkPlan& plan);

  LinkSettings settings_;
  LinkPlanner planner_;
  std::unique_ptr<DaemonLink> rotator_;
  std::unique_ptr<DaemonLink> radio_;
};

}  // namespace orb::hamlib
