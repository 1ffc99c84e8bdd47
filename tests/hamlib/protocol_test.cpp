// hamlib's text protocol, the link options and the rules of what a track's steps send.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "hamlib/daemon_link.h"
#include "hamlib/planner.h"
#include "hamlib/protocol.h"
#include "hamlib/settings.h"

namespace orb::hamlib {
namespace {

// Each accepted text must come back unchanged from Text(), so the brackets round an IPv6 host are
// dropped in host and put back on output: "[::1]:4532" gives "::1" and 4532. A bare "::1:4533" is
// refused because its colons leave unclear where the host ends. Ports run from 1 to 65535, and
// trailing characters as in "45x" spoil the number.
TEST(HamlibProtocol, EndpointsTakeHostAndPort) {
  struct Case {
    const char* text;
    bool ok;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"localhost:4533", true, "localhost", 4533},
      {"127.0.0.1:1", true, "127.0.0.1", 1},
      {"[::1]:4532", true, "::1", 4532},
      {"rotor.lan:65535", true, "rotor.lan", 65535},
      {"localhost", false, "", 0},
      {":4533", false, "", 0},
      {"host:", false, "", 0},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:45x", false, "", 0},
      {"::1:4533", false, "", 0},
      {"[::1]4533", false, "", 0},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a value left by an earlier parse can't make a later one pass.
    Endpoint endpoint;
    std::string error;
    EXPECT_EQ(ParseEndpoint(c.text, endpoint, error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find(c.text), std::string::npos) << "the message names the value";
      continue;
    }
    EXPECT_EQ(endpoint.host, c.host) << c.text;
    EXPECT_EQ(endpoint.port, c.port) << c.text;
    EXPECT_EQ(endpoint.Text(), c.text);
  }
}

TEST(HamlibProtocol, CommandsAreTheDaemonsSetCommands) {
  // Two decimals, rounded and padded: 175.554 becomes 175.55 and 34.2049 becomes 34.20. The
  // newline belongs to the command, since the protocol works by lines.
  EXPECT_EQ(SetPositionCommand(175.554, 34.2049), "P 175.55 34.20\n");
  EXPECT_EQ(SetPositionCommand(0.0, 90.0), "P 0.00 90.00\n");
  EXPECT_EQ(SetFrequencyCommand(145801114), "F 145801114\n");
  // A locale with a decimal comma changes nothing: the daemons read a point.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old != nullptr ? old : "C";
  // setlocale gives null when the machine lacks this locale; the comma check is then left out and
  // the test still passes.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    EXPECT_EQ(SetPositionCommand(1.5, 2.25), "P 1.50 2.25\n");
  }
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// A line is a report only if it is exactly RPRT and one integer. Anything else, even "RPRT" alone
// or with extra words, counts as a value: the code stays 0 and the whole line is kept in value.
TEST(HamlibProtocol, RepliesAreReportsOrValues) {
  struct Case {
    const char* line;
    bool is_report;
    int code;
  };
  const Case cases[] = {{"RPRT 0", true, 0},        {"RPRT -1", true, -1},
                        {"RPRT -11", true, -11},    {"145800000", false, 0},
                        {"RPRT", false, 0},         {"RPRT x", false, 0},
                        {"RPRT -1 extra", false, 0}};
  for (const Case& c : cases) {
    const Reply reply = ParseReply(c.line);
    EXPECT_EQ(reply.is_report, c.is_report) << c.line;
    EXPECT_EQ(reply.code, c.code) << c.line;
    if (!c.is_report) {
      EXPECT_EQ(reply.value, c.line);
    }
  }
  EXPECT_EQ(ErrorName(-1), "INVALID PARAMETER");
  EXPECT_EQ(ErrorName(-9), "COMMAND REJECTED");
  // A code without a name falls back to its number, so the caller still gets words to show.
  EXPECT_EQ(ErrorName(-99), "ERROR -99");
}

// The full words for a rejection carry the code and its name but not the command held in the third
// field; likewise the system's "Connection refused" text does not show. The brief words shorten
// the same states, so code -11 becomes "E-11".
TEST(HamlibProtocol, StatusWordsSayWhatHappened) {
  EXPECT_EQ(StatusWords({LinkState::kOnline, 0, ""}), "ON LINE");
  EXPECT_EQ(StatusWords({LinkState::kRefused, 0, "Connection refused"}), "REFUSED, RETRYING");
  EXPECT_EQ(StatusWords({LinkState::kNoAnswer, 0, ""}), "NO ANSWER, RETRYING");
  EXPECT_EQ(StatusWords({LinkState::kRejected, -1, "P 10 -5"}), "RPRT -1 INVALID PARAMETER");
  EXPECT_EQ(BriefWords({LinkState::kConnecting, 0, ""}), "WAIT");
  EXPECT_EQ(BriefWords({LinkState::kLost, 0, ""}), "RETRY");
  EXPECT_EQ(BriefWords({LinkState::kRejected, -11, ""}), "E-11");
}

TEST(HamlibSettings, OptionsAreParsedOrRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* value;
    OptionResult result;
  };
  // An interval of 0 is accepted and a negative one is not. Parking takes "none" or an azimuth and
  // elevation pair, and the elevation may not be below 0, so "10,-5" is refused although it has
  // both numbers. kNotLink leaves an option such as --model to other parsing.
  const Case cases[] = {
      {"--model", "sgp4", OptionResult::kNotLink},
      {"--rotator", "localhost:4533", OptionResult::kTaken},
      {"--rotator", "localhost", OptionResult::kBad},
      {"--radio", "127.0.0.1:4532", OptionResult::kTaken},
      {"--rotator-interval", "2.5", OptionResult::kTaken},
      {"--rotator-interval", "-1", OptionResult::kBad},
      {"--radio-interval", "0", OptionResult::kTaken},
      {"--rotator-min-change", "0.5", OptionResult::kTaken},
      {"--radio-min-change", "abc", OptionResult::kBad},
      {"--rotator-park", "180,90", OptionResult::kTaken},
      {"--rotator-park", "none", OptionResult::kTaken},
      {"--rotator-park", "180", OptionResult::kBad},
      {"--rotator-park", "10,-5", OptionResult::kBad},
  };
  for (const Case& c : cases) {
    LinkSettings settings;
    std::string error;
    EXPECT_EQ(ParseLinkOption(c.name, c.value, true, settings, error), c.result)
        << c.name << "=" << c.value;
    if (c.result == OptionResult::kBad) {
      EXPECT_NE(error.find(c.value), std::string::npos) << error;
    }
  }
  LinkSettings settings;
  std::string error;
  // With false and an empty value the option is refused, and the settings must stay as they were:
  // Any() is still false afterwards.
  EXPECT_EQ(ParseLinkOption("--rotator", "", false, settings, error), OptionResult::kBad);
  EXPECT_FALSE(settings.Any()) << "off unless asked for";
  ASSERT_EQ(ParseLinkOption("--rotator-park", "180,45", true, settings, error),
            OptionResult::kTaken);
  EXPECT_TRUE(settings.park);
  EXPECT_EQ(settings.park_azimuth_deg, 180.0);
  EXPECT_EQ(settings.park_elevation_deg, 45.0);
  // Runs on the settings that the previous call gave a park position, to show that a later "none"
  // turns parking off again.
  ASSERT_EQ(ParseLinkOption("--rotator-park", "none", true, settings, error),
            OptionResult::kTaken);
  EXPECT_FALSE(settings.park);
}

// The planner, fed with steps as a track feeds it.
class PlannerTest : public ::testing::Test {
 protected:
  // Both links get a one-second interval, with least changes of 1 degree and 10 Hz; the expected
  // commands below are worked out from these. Parking is not set here and is on by default, which
  // the parking test relies on.
  PlannerTest() {
    settings_.rotator = {"localhost", 4533};
    settings_.radio = {"localhost", 4532};
    settings_.rotator_interval_s = 1.0;
    settings_.radio_interval_s = 1.0;
    settings_.rotator_min_change_deg = 1.0;
    settings_.radio_min_change_hz = 10.0;
    settings_.park_azimuth_deg = 180.0;
    settings_.park_elevation_deg = 0.0;
  }
  // The clock counts hundredths of a second, so the one-second interval is 100 units.
  static LinkStep Up(std::int64_t clock_cs, double az, double el, std::int64_t hz = 145800000) {
    return {.visible = true, .azimuth_deg = az, .elevation_deg = el, .has_frequency = true,
            .frequency_hz = hz, .clock_cs = clock_cs};
  }
  // All but the clock keeps its default, which stands for a satellite that is not visible.
  static LinkStep Down(std::int64_t clock_cs) { return {.clock_cs = clock_cs}; }

  LinkSettings settings_;
};

TEST_F(PlannerTest, SendsAtOnceThenAfterTheIntervalAndTheLeastChange) {
  struct Case {
    const char* what;
    LinkStep step;
    const char* rotator;  // nullptr: nothing sent
    const char* radio;
  };
  // Rotator and radio each keep their own time and last sent value. At 100 the radio is 10 Hz from
  // 145803000 and is sent, as the limit itself counts, while the rotator moved only 0.5 degrees.
  // At 150 the rotator is 1.0 degree from its command at 0 and is sent; the radio's last command
  // is only 0.5 s old. At 350 the changes are 0.5 degrees and 9 Hz, so both stay quiet.
  const Case cases[] = {
      {"first step", Up(0, 100.0, 10.0, 145803000), "P 100.00 10.00\n", "F 145803000\n"},
      {"before the interval", Up(50, 110.0, 20.0, 145802000), nullptr, nullptr},
      {"interval, small move, retune", Up(100, 100.5, 10.5, 145802990), nullptr,
       "F 145802990\n"},
      {"interval, move", Up(150, 101.0, 10.5, 145802985), "P 101.00 10.50\n", nullptr},
      {"interval, change again", Up(250, 102.0, 10.5, 145802970), "P 102.00 10.50\n",
       "F 145802970\n"},
      {"interval, small changes", Up(350, 102.5, 10.5, 145802961), nullptr, nullptr},
  };
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  for (const Case& c : cases) {
    const LinkPlan plan = planner.Step(c.step);
    EXPECT_EQ(plan.rotator.value_or("none"), c.rotator ? c.rotator : "none") << c.what;
    EXPECT_EQ(plan.radio.value_or("none"), c.radio ? c.radio : "none") << c.what;
  }
}

TEST_F(PlannerTest, AzimuthChangeAcrossNorthIsTheSmallAngle) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  planner.Step(Up(0, 359.8, 10.0));
  EXPECT_FALSE(planner.Step(Up(200, 0.3, 10.0)).rotator) << "0.5 degrees, not 359.5";
  // The change is measured from the last value sent, not from the last step: 1.0 is 1.2 degrees
  // from 359.8, but only 0.7 from the 0.3 that was held back.
  EXPECT_EQ(planner.Step(Up(400, 1.0, 10.0)).rotator.value_or(""), "P 1.00 10.00\n");
}

TEST_F(PlannerTest, ParksWhenTheSatelliteSetsAndTheRadioStays) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  planner.Step(Up(0, 100.0, 10.0));
  // Only 0.1 s after the last command, so parking does not wait for the interval.
  const LinkPlan set = planner.Step(Down(10));
  EXPECT_EQ(set.rotator.value_or(""), "P 180.00 0.00\n") << "parked at once";
  EXPECT_FALSE(set.radio);
  EXPECT_FALSE(planner.Step(Down(500)).rotator) << "parked once";
  const LinkPlan rise = planner.Step(Up(510, 30.0, 0.5));
  EXPECT_EQ(rise.rotator.value_or(""), "P 30.00 0.50\n") << "a rise is sent at once";
  // The frequency equals the one sent before the set, so a rise also passes over the least change.
  EXPECT_TRUE(rise.radio);
  EXPECT_FALSE(planner.EndTrack().rotator) << "the last values were sent";

  settings_.park = false;
  // Built after the change to settings_, so this planner starts with parking off.
  LinkPlanner staying(settings_);
  staying.BeginTrack();
  staying.Step(Up(0, 100.0, 10.0));
  EXPECT_FALSE(staying.Step(Down(10)).rotator) << "--rotator-park=none";
}

TEST_F(PlannerTest, TheEndSendsTheLastValuesOnlyWhileUp) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  planner.Step(Up(0, 100.0, 10.0, 145803000));
  // Held back on both links: 0.1 s is under the interval, and 0.4 degrees and 4 Hz are under the
  // least changes. EndTrack must send these values, or the daemons would be left at the first
  // step.
  planner.Step(Up(10, 100.4, 10.3, 145802996));
  const LinkPlan end = planner.EndTrack();
  EXPECT_EQ(end.rotator.value_or(""), "P 100.40 10.30\n");
  EXPECT_EQ(end.radio.value_or(""), "F 145802996\n");

  // The same planner is used again right after a track that ended with the satellite up.
  // BeginTrack has to forget that, or the first step below the horizon would look like a set and
  // park the rotator.
  planner.BeginTrack();
  EXPECT_FALSE(planner.Step(Down(0)).rotator) << "never up: no park";
  const LinkPlan down_end = planner.EndTrack();
  EXPECT_FALSE(down_end.rotator);
  EXPECT_FALSE(down_end.radio);
}

TEST_F(PlannerTest, ElevationIsKeptInTheRotatorsRangeAndNoFrequencyIsNoRetune) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  LinkStep low = Up(0, 10.0, -3.0);
  // frequency_hz still holds the helper's 145800000, so has_frequency alone decides that the radio
  // gets nothing.
  low.has_frequency = false;
  const LinkPlan plan = planner.Step(low);
  EXPECT_EQ(plan.rotator.value_or(""), "P 10.00 0.00\n") << "a minimum elevation below 0";
  EXPECT_FALSE(plan.radio) << "no base frequency";
}

TEST_F(PlannerTest, AClockSetBackCountsAsTimePassed) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  planner.Step(Up(100000, 100.0, 10.0));
  // The clock goes from 100000 back to 50. A plain difference would be negative and hold commands
  // back until the clock caught up; the 20 degree move must go out now.
  EXPECT_TRUE(planner.Step(Up(50, 120.0, 10.0)).rotator);
}

TEST_F(PlannerTest, OnlyTheLinksAskedForGetCommands) {
  // An empty endpoint means the link is off, even though the step carries a frequency and the
  // radio's other settings remain.
  settings_.radio = {};
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  const LinkPlan plan = planner.Step(Up(0, 100.0, 10.0));
  EXPECT_TRUE(plan.rotator);
  EXPECT_FALSE(plan.radio);
}

}  // namespace
}  // namespace orb::hamlib
