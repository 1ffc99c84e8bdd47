// Which tracked satellite the link follows, step by step: a table of short sequences, each
// step with the slots that hold a satellite (visible or not, elevation) and the slot expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hamlib/follow.h"
#include "hamlib/settings.h"

namespace orb::hamlib {
namespace {

// Times may run backwards from step to step. A slot missing from the list holds no satellite, and
// an expected 0 means that none is followed.
struct FollowStepCase {
  double time_s;
  std::vector<FollowCandidate> slots;
  int expected;
};

// The selected slot is passed in at every step, so the other modes also show that it does not
// decide there: with slot 1 selected but down, priority follows slot 2.
struct FollowCase {
  const char* name;
  FollowMode mode;
  int selected;
  std::vector<FollowStepCase> steps;
};

// The equal default elevations leave the slot number as the only difference between satellites
// that are up, which the priority cases rely on.
FollowCandidate Up(int slot, double elevation_deg = 10.0) { return {slot, true, elevation_deg}; }
FollowCandidate Down(int slot) { return {slot, false, -5.0}; }

TEST(FollowChooser, FollowsTheSatelliteTheModeAsksFor) {
  // The dwell is 30 s from the moment a slot was taken, not from the rival's rise: slot 2, taken
  // at 0 s with slot 1 up by 10 s, is kept at 29.9 s and left at 30 s, not at 40 s. In the flicker
  // case slot 2 is taken at 40 s and so kept until 70 s. Going back from 100 s to 70 s is 30 s as
  // well.
  const std::vector<FollowCase> cases = {
      {"selected: the selected slot whatever is up",
       FollowMode::kSelected,
       3,
       {{0, {Up(1), Down(3)}, 3}, {10, {Up(1)}, 3}}},
      {"priority: nothing up follows nothing, the first to rise is taken",
       FollowMode::kPriority,
       1,
       {{0, {Down(1), Down(2)}, 0}, {10, {Down(1), Up(2)}, 2}, {20, {Down(1), Up(2)}, 2}}},
      {"priority: a higher-priority rise waits for the dwell, then takes over",
       FollowMode::kPriority,
       1,
       {{0, {Down(1), Up(2)}, 2},
        {10, {Up(1), Up(2)}, 2},
        {29.9, {Up(1), Up(2)}, 2},
        {30, {Up(1), Up(2)}, 1},
        {40, {Up(1), Up(2)}, 1}}},
      {"priority: a set satellite is left at once for the next one up",
       FollowMode::kPriority,
       1,
       {{0, {Up(1), Up(2)}, 1}, {5, {Down(1), Up(2)}, 2}, {6, {Down(1), Down(2)}, 0}}},
      {"priority: flicker at the minimum elevation does not swing back within the dwell",
       FollowMode::kPriority,
       1,
       {{0, {Up(1), Up(2)}, 1},
        {40, {Down(1), Up(2)}, 2},
        {41, {Up(1), Up(2)}, 2},
        {69, {Up(1), Up(2)}, 2},
        {70, {Up(1), Up(2)}, 1}}},
      {"priority: a free slot counts for nothing, the slot order decides",
       FollowMode::kPriority,
       1,
       {{0, {Up(5, 80.0), Up(7, 20.0)}, 5}}},
      {"priority: time going back counts towards the dwell too",
       FollowMode::kPriority,
       1,
       {{100, {Down(1), Up(2)}, 2}, {80, {Up(1), Up(2)}, 2}, {70, {Up(1), Up(2)}, 1}}},
      {"highest: the highest in the sky, ties to the lower slot",
       FollowMode::kHighest,
       1,
       {{0, {Up(1, 10.0), Up(2, 30.0), Up(3, 30.0)}, 2}}},
      {"highest: a higher one waits for the dwell",
       FollowMode::kHighest,
       1,
       {{0, {Up(1, 40.0), Up(2, 5.0)}, 1},
        {20, {Up(1, 30.0), Up(2, 35.0)}, 1},
        {31, {Up(1, 28.0), Up(2, 36.0)}, 2},
        {40, {Up(1, 37.0), Up(2, 36.0)}, 2},
        {61, {Up(1, 40.0), Up(2, 36.0)}, 1}}},
      {"highest: a slot left out is left at once",
       FollowMode::kHighest,
       1,
       {{0, {Up(1, 40.0), Up(2, 5.0)}, 1}, {1, {Up(2, 5.0)}, 2}}},
  };
  for (const FollowCase& c : cases) {
    // The steps of a case share one chooser, as each answer depends on the slot and time the
    // earlier ones left in it; a new one for each case keeps the cases apart.
    FollowChooser chooser(c.mode);
    chooser.BeginTrack();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const FollowStepCase& step = c.steps[i];
      EXPECT_EQ(chooser.Choose(step.slots, c.selected, step.time_s), step.expected)
          << c.name << ", step " << i << " at " << step.time_s << " s";
      EXPECT_EQ(chooser.Followed(), step.expected) << c.name;
    }
  }
}

TEST(FollowChooser, ANewTrackForgetsTheFollowedSlotAndTheDwell) {
  FollowChooser chooser(FollowMode::kPriority);
  chooser.BeginTrack();
  ASSERT_EQ(chooser.Choose({Down(1), Up(2)}, 1, 0), 2);
  // Slot 2 was taken at 0 s, so without this call the dwell would still hold it at 1 s, although
  // slot 1 is up by then.
  chooser.BeginTrack();
  EXPECT_EQ(chooser.Followed(), 0);
  EXPECT_EQ(chooser.Choose({Up(1), Up(2)}, 1, 1), 1) << "no dwell left from the last track";
}

// Upper and lower case matter, and an empty value is refused rather than read as the default.
TEST(FollowOption, TakesTheThreeModesAndRefusesOthers) {
  struct Case {
    const char* value;
    bool ok;
    FollowMode mode;
  };
  for (const Case& c : {Case{"selected", true, FollowMode::kSelected},
                        Case{"priority", true, FollowMode::kPriority},
                        Case{"highest", true, FollowMode::kHighest},
                        Case{"Highest", false, FollowMode::kSelected},
                        Case{"", false, FollowMode::kSelected}}) {
    // New settings for each value let a refused one show that the default mode is left as it was.
    LinkSettings settings;
    std::string error;
    const OptionResult result = ParseLinkOption("--link-follow", c.value, true, settings, error);
    EXPECT_EQ(result == OptionResult::kTaken, c.ok) << c.value;
    EXPECT_EQ(settings.follow, c.mode) << c.value;
    if (!c.ok) {
      EXPECT_NE(error.find("--link-follow"), std::string::npos) << error;
    }
  }
  EXPECT_EQ(LinkSettings{}.follow, FollowMode::kSelected) << "today's behaviour unless asked";
  bool listed = false;
  for (const LinkVariable& v : LinkVariables()) {
    // One entry must pair both names; finding them in two different entries does not count.
    listed = listed || (std::string(v.option) == "--link-follow" &&
                        std::string(v.variable) == "ORB21_LINK_FOLLOW");
  }
  EXPECT_TRUE(listed);
}

}  // namespace
}  // namespace orb::hamlib
