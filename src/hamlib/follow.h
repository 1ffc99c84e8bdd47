// Which tracked satellite the rotator and radio follow: the selected one (as ever), the
// lowest-numbered slot that is up (priority), or the one highest in the sky (highest). Pure:
// fed once per step with every tracked slot's visibility and elevation and the track time.
//
// Once the link follows a satellite that is up it stays on it for at least the dwell (track
// time) before a higher-priority or higher one takes over, so two satellites near the same
// elevation, or a satellite flickering at the minimum elevation, never make the rotator swing
// back and forth. When the followed satellite sets (or leaves the slots) the next one that is
// up is taken at once; with none up the link follows nothing and the rotator parks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orb::hamlib {

enum class FollowMode : std::uint8_t { kSelected, kPriority, kHighest };

// "selected", "priority", "highest".
bool ParseFollowMode(std::string_view text, FollowMode& mode);
const char* FollowModeName(FollowMode mode);

// The least track time between two changes of the followed satellite while it is up: longer
// than a few steps of any fast track's increment up to half a minute, short beside a pass.
inline constexpr double kFollowDwellS = 30.0;

struct FollowCandidate {
  int slot = 0;          // 1..8 (the text track's one satellite is 1)
  bool visible = false;  // above the observer's minimum elevation
  double elevation_deg = 0.0;
};

class FollowChooser {
 public:
  explicit FollowChooser(FollowMode mode = FollowMode::kSelected, double dwell_s = kFollowDwellS)
      : mode_(mode), dwell_s_(dwell_s) {}

  // A new track: nothing followed, no dwell running.
  void BeginTrack();
  // The slot to follow this step (0: none). candidates are the slots that hold a satellite;
  // selected_slot is the one the user selected (followed in kSelected mode whatever it holds).
  // track_time_s is the track time in seconds on any fixed scale; it may go back (a negative
  // increment or an edited time field): the dwell counts the time between, either way.
  int Choose(const std::vector<FollowCandidate>& candidates, int selected_slot,
             double track_time_s);
  int Followed() const { return followed_; }
  FollowMode Mode() const { return mode_; }

 private:
  FollowMode mode_;
  double dwell_s_;
  int followed_ = 0;
  bool switched_ = false;  // the followed satellite changed at least once while up
  double switched_at_s_ = 0.0;
};

}  // namespace orb::hamlib
