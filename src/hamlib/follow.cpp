/*
 * Converts the follow modes to and from their names and picks, step by step, the slot to follow.
 * Choose finds the best visible candidate in one pass and weighs it against the slot kept from the
 * previous step, so the result depends on the calls since BeginTrack and not on the candidates
 * alone.
 */
#include "hamlib/follow.h"

#include <cmath>

namespace orb::hamlib {

bool ParseFollowMode(std::string_view text, FollowMode& mode) {
  if (text == "selected") mode = FollowMode::kSelected;
  else if (text == "priority") mode = FollowMode::kPriority;
  else if (text == "highest") mode = FollowMode::kHighest;
  else return false;
  return true;
}

const char* FollowModeName(FollowMode mode) {
  switch (mode) {
    case FollowMode::kSelected: return "selected";
    case FollowMode::kPriority: return "priority";
    case FollowMode::kHighest: return "highest";
  }
  return "";
}

void FollowChooser::BeginTrack() {
  followed_ = 0;
  switched_ = false;
  switched_at_s_ = 0.0;
}

int FollowChooser::Choose(const std::vector<FollowCandidate>& candidates, int selected_slot,
                          double track_time_s) {
  if (mode_ == FollowMode::kSelected) {
    followed_ = selected_slot;
    return followed_;
  }
  const FollowCandidate* best = nullptr;
  const FollowCandidate* current = nullptr;
  for (const FollowCandidate& c : candidates) {
    // Looked up before the visibility test, so that a followed satellite that has set is still
    // found and seen to be down.
    if (c.slot == followed_) current = &c;
    if (!c.visible) continue;
    const bool better =
        best == nullptr ||
        (mode_ == FollowMode::kPriority
             ? c.slot < best->slot
             : c.elevation_deg > best->elevation_deg ||
                   (c.elevation_deg == best->elevation_deg && c.slot < best->slot));
    if (better) best = &c;
  }
  if (best == nullptr) {
    followed_ = 0;  // none up: the rotator parks; the dwell of the last change still runs
    return followed_;
  }
  if (best->slot == followed_) return followed_;
  const bool current_up = current != nullptr && current->visible;
  // With a dwell of 30 s and a change at 100 s, a better satellite is refused at 120 s and taken
  // at 130 s. The dwell does not hold a satellite that is no longer up.
  if (current_up && switched_ && std::fabs(track_time_s - switched_at_s_) < dwell_s_) {
    return followed_;  // a better one waits until the dwell has passed
  }
  followed_ = best->slot;
  switched_ = true;
  switched_at_s_ = track_time_s;
  return followed_;
}

}  // namespace orb::hamlib
