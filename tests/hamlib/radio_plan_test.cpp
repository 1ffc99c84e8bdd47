// The radio's mode and uplink: hamlib's modes for the list's names, the uplink of a transmitter
// and its Doppler correction, the rules of what is sent when, and a command of several lines
// against the dummy rigctld.
#include <gtest/gtest.h>

#include <mutex>

#include "hamlib/daemon_link.h"
#include "hamlib/daemons.h"
#include "hamlib/planner.h"
#include "hamlib/radio_plan.h"
#include "hamlib/settings.h"
#include "hamlib/track_link.h"

namespace orb::hamlib {
namespace {

using testing::Daemon;

// Lower case is accepted but a trailing space is not trimmed, so "FM " has no mode. Several list
// names share one hamlib mode: DATA-FM and AFSK both go out as PKTFM, and DUV as plain FM.
TEST(RadioModes, TheListsModeNamesMapToHamlibsOrToNothing) {
  const struct {
    const char* list;
    const char* command;  // empty: not sent
  } cases[] = {
      {"FM", "M FM 15000\n"},        {"fm", "M FM 15000\n"},        {"FMN", "M FMN 12500\n"},
      {"AM", "M AM 6000\n"},         {"USB", "M USB 2400\n"},       {"LSB", "M LSB 2400\n"},
      {"CW", "M CW 500\n"},          {"PKTFM", "M PKTFM 15000\n"},  {"DATA-FM", "M PKTFM 15000\n"},
      {"AFSK", "M PKTFM 15000\n"},   {"DATA-USB", "M PKTUSB 2400\n"}, {"DUV", "M FM 15000\n"},
      {"GMSK", ""},                  {"BPSK", ""},                  {"", ""},
      {"FM ", ""},
  };
  for (const auto& c : cases) {
    const std::optional<HamlibMode> mode = HamlibModeFor(c.list);
    // A name without a hamlib mode gives an empty optional, turned into "" here so that one column
    // of the table covers both outcomes.
    EXPECT_EQ(mode ? SetModeCommand(*mode) : "", c.command) << "\"" << c.list << "\"";
  }
}

// No high ends are set, which marks a single frequency each way instead of a band; Up() below
// tells the two kinds apart by that.
Transponder Fm() {
  return {.key = "25544 0", .mode = "FM", .downlink_low_hz = 145800000,
          .uplink_low_hz = 145990000};
}
// AO-07's mode B: 432.125-432.175 MHz up, 145.975-145.925 MHz down, inverting.
Transponder LinearInverting() {
  // Both bands are 50 kHz wide and run against each other, so downlink and uplink always add up to
  // 578100000 Hz: 145925000 goes with 432175000, and 145975000 with 432125000.
  return {.key = "7530 0", .mode = "USB", .downlink_low_hz = 145925000,
          .downlink_high_hz = 145975000, .uplink_low_hz = 432125000,
          .uplink_high_hz = 432175000, .invert = true};
}

TEST(RadioUplink, FollowsTheDownlinkThroughTheTransponder) {
  Transponder straight = LinearInverting();
  straight.invert = false;
  Transponder beacon = Fm();
  // An uplink of 0 means that the transmitter has none, so UplinkHz must give no value rather than
  // 0 Hz.
  beacon.uplink_low_hz = 0;
  // 145930000 lies 5 kHz above the low end of the downlink. Inverting, the uplink is 5 kHz below
  // its high end, 432170000; not inverting, it is 5 kHz above its low end, 432130000.
  const struct {
    const char* what;
    Transponder transponder;
    std::int64_t base_hz;
    std::optional<std::int64_t> uplink_hz;
  } cases[] = {
      {"one frequency", Fm(), 145800000, 145990000},
      {"no uplink", beacon, 145800000, std::nullopt},
      {"inverting, middle", LinearInverting(), 145950000, 432150000},
      {"inverting, 5 kHz up the band", LinearInverting(), 145930000, 432170000},
      {"inverting, top of the band", LinearInverting(), 145975000, 432125000},
      {"not inverting, 5 kHz up the band", straight, 145930000, 432130000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UplinkHz(c.transponder, c.base_hz), c.uplink_hz) << c.what;
  }
  // Approaching at 5 km/s the satellite hears the ground higher: the ground sends lower.
  EXPECT_EQ(UplinkDopplerHz(435000000, -5.0), 434992745);
  // The shift is the frequency times the range rate over the speed of light: 435000000 * 5 /
  // 299792.458 is about 7255 Hz, added when the satellite recedes and taken off when it
  // approaches.
  EXPECT_EQ(UplinkDopplerHz(435000000, 5.0), 435007255);
  // Without a VFO the frequency is set directly with one line. With one, split is switched on for
  // that VFO first and the split frequency set after it, so the command has two lines and gets two
  // replies.
  EXPECT_EQ(UplinkCommand(435000000, ""), "F 435000000\n");
  EXPECT_EQ(UplinkCommand(435000000, "VFOB"), "S 1 VFOB\nI 435000000\n");
  const HamlibMode usb{"USB", 2400}, cw{"CW", 500};
  // An inverting transponder turns the sideband over, so the ground sends the opposite one to what
  // it hears, packet modes included. CW has no sideband to swap, and a transponder that does not
  // invert keeps the mode.
  EXPECT_STREQ(UplinkMode(LinearInverting(), usb).name, "LSB");
  EXPECT_STREQ(UplinkMode(LinearInverting(), HamlibMode{"PKTLSB", 2400}).name, "PKTUSB");
  EXPECT_STREQ(UplinkMode(LinearInverting(), cw).name, "CW");
  EXPECT_STREQ(UplinkMode(straight, usb).name, "USB");
  EXPECT_EQ(UplinkModeCommand(usb, ""), "M USB 2400\n");
}

// The planner only returns the commands as text, so these tests need no daemon behind the radio's
// address. An uplink frequency goes out at most once a second and only for a change of at least
// about 10 Hz.
class RadioPlanTest : public ::testing::Test {
 protected:
  RadioPlanTest() {
    settings_.radio = {"127.0.0.1", 4532};
    settings_.radio_uplink_vfo = "VFOB";
    settings_.radio_interval_s = 1.0;
    settings_.radio_min_change_hz = 10.0;
  }
  // The clock is in hundredths of a second, so a step of 100 is just the radio's interval of 1 s.
  // The negative default range rate means an approaching satellite.
  static LinkStep Up(std::int64_t clock_cs, const std::optional<Transponder>& t,
                     double range_rate_km_s = -5.0) {
    LinkStep step;
    step.visible = true;
    step.has_frequency = true;
    // A transponder with a band gets the middle of LinearInverting's downlink, whatever its own
    // limits are; add another band here only with a base that fits it. Without a transponder the
    // base is 0.
    step.base_frequency_hz = t ? (t->downlink_high_hz ? 145950000 : t->downlink_low_hz) : 0;
    step.frequency_hz = step.base_frequency_hz;
    step.range_rate_km_s = range_rate_km_s;
    step.clock_cs = clock_cs;
    step.transponder = t;
    return step;
  }
  LinkSettings settings_;
};

TEST_F(RadioPlanTest, TheModeGoesWhenTheTransmitterChangesAndAnUnknownOneIsToldOnce) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  // The first step of a track has no earlier transmitter to compare with, so it sends both the
  // downlink and the uplink mode.
  const RadioPlan first = planner.Step(Up(0, Fm())).radio_extra;
  EXPECT_EQ(first.mode, "M FM 15000\n");
  EXPECT_EQ(first.uplink_mode, "S 1 VFOB\nX FM 15000\n");
  EXPECT_EQ(planner.Step(Up(100, Fm())).radio_extra.mode, std::nullopt) << "the same transmitter";
  const RadioPlan linear = planner.Step(Up(200, LinearInverting())).radio_extra;
  EXPECT_EQ(linear.mode, "M USB 2400\n");
  EXPECT_EQ(linear.uplink_mode, "S 1 VFOB\nX LSB 2400\n") << "the inverted sideband";
  // The new key makes this another transmitter; the planner must notice the change even though
  // there is no mode to send for it.
  Transponder digital = Fm();
  digital.key = "43017 1";
  digital.mode = "GMSK";
  const RadioPlan unknown = planner.Step(Up(300, digital)).radio_extra;
  EXPECT_EQ(unknown.mode, std::nullopt);
  ASSERT_TRUE(unknown.note.has_value());
  EXPECT_NE(unknown.note->find("\"GMSK\" has no hamlib mode"), std::string::npos) << *unknown.note;
  EXPECT_EQ(planner.Step(Up(400, Fm())).radio_extra.mode, "M FM 15000\n") << "back to the first";
  EXPECT_FALSE(planner.Step(Up(500, digital)).radio_extra.note.has_value()) << "told once";
  EXPECT_EQ(planner.Step(Up(600, std::nullopt)).radio_extra.mode, std::nullopt)
      << "a satellite without a transmitter leaves the mode";
  // FM was also the last mode sent, at 400, yet it goes out again: the change of transmitter
  // decides, not a comparison of the mode commands.
  EXPECT_EQ(planner.Step(Up(700, Fm())).radio_extra.mode, "M FM 15000\n");
  // A new track sets the mode again, the radio may have been turned meanwhile.
  planner.BeginTrack();
  EXPECT_EQ(planner.Step(Up(800, Fm())).radio_extra.mode, "M FM 15000\n");
}

TEST_F(RadioPlanTest, TheUplinkIsSentAsTheDownlinkIsAndNotWhileDown) {
  LinkPlanner planner(settings_);
  planner.BeginTrack();
  // At 5 km/s the shift of 432150000 Hz is about 7207 Hz, and each km/s less changes it by about
  // 1441 Hz, far above the least change of 10 Hz. Only the interval can hold back the next step.
  EXPECT_EQ(planner.Step(Up(0, LinearInverting(), -5.0)).radio_extra.uplink,
            "S 1 VFOB\nI " + std::to_string(UplinkDopplerHz(432150000, -5.0)) + "\n");
  EXPECT_EQ(planner.Step(Up(50, LinearInverting(), -4.0)).radio_extra.uplink, std::nullopt)
      << "within the interval";
  EXPECT_EQ(planner.Step(Up(100, LinearInverting(), -4.0)).radio_extra.uplink,
            "S 1 VFOB\nI " + std::to_string(UplinkDopplerHz(432150000, -4.0)) + "\n");
  // The interval has passed, but 0.00001 km/s moves the uplink by only about 0.014 Hz.
  EXPECT_EQ(planner.Step(Up(200, LinearInverting(), -4.00001)).radio_extra.uplink, std::nullopt)
      << "below the least change";
  // The interval runs from the last command sent, at 100, not from the step at 200 that sent
  // nothing; 1.5 s have passed, so this one goes out.
  EXPECT_EQ(planner.Step(Up(250, LinearInverting(), -3.0)).radio_extra.uplink,
            "S 1 VFOB\nI " + std::to_string(UplinkDopplerHz(432150000, -3.0)) + "\n");
  EXPECT_EQ(planner.Step(Up(270, LinearInverting(), -2.0)).radio_extra.uplink, std::nullopt);
  // The end sends the last value, which the interval held back.
  EXPECT_EQ(planner.EndTrack().radio_extra.uplink,
            "S 1 VFOB\nI " + std::to_string(UplinkDopplerHz(432150000, -2.0)) + "\n");

  planner.BeginTrack();
  LinkStep down = Up(0, LinearInverting());
  down.visible = false;
  // A satellite below the horizon must leave nothing pending either, or EndTrack would send an
  // uplink for a pass that is not on.
  EXPECT_EQ(planner.Step(down).radio_extra.uplink, std::nullopt);
  EXPECT_EQ(planner.EndTrack().radio_extra.uplink, std::nullopt);

  // A radio of its own for the uplink needs no VFO, so the plain F command is used. The range rate
  // of 0 leaves the transmitter's 145990000 Hz unshifted.
  LinkSettings own = settings_;
  own.radio_uplink = {"127.0.0.1", 4600};
  own.radio_uplink_vfo.clear();
  LinkPlanner second(own);
  second.BeginTrack();
  EXPECT_EQ(second.Step(Up(0, Fm(), 0.0)).radio_extra.uplink, "F 145990000\n");
  LinkSettings none = settings_;
  none.radio_uplink_vfo.clear();
  LinkPlanner without(none);
  without.BeginTrack();
  EXPECT_EQ(without.Step(Up(0, Fm())).radio_extra.uplink, std::nullopt) << "no uplink asked for";
}

// Options are parsed one at a time and may come in any order, so what they need from each other is
// checked only afterwards, by CheckUplinkSettings.
TEST(RadioUplinkOptions, AreParsedAndCheckedTogether) {
  LinkSettings settings;
  std::string error;
  EXPECT_EQ(ParseLinkOption("--radio-uplink-vfo", "b", true, settings, error),
            OptionResult::kTaken);
  EXPECT_EQ(settings.radio_uplink_vfo, "VFOB");
  EXPECT_FALSE(CheckUplinkSettings(settings, error)) << "a VFO of no radio";
  EXPECT_NE(error.find("--radio-uplink-vfo needs --radio"), std::string::npos) << error;
  ASSERT_EQ(ParseLinkOption("--radio", "127.0.0.1:4532", true, settings, error),
            OptionResult::kTaken);
  EXPECT_TRUE(CheckUplinkSettings(settings, error));
  EXPECT_EQ(UplinkEndpoint(settings).Text(), "127.0.0.1:4532") << "the radio's own VFO B";
  ASSERT_EQ(ParseLinkOption("--radio-uplink", "127.0.0.1:4600", true, settings, error),
            OptionResult::kTaken);
  EXPECT_EQ(UplinkEndpoint(settings).Text(), "127.0.0.1:4600");
  LinkSettings same = settings;
  // One daemon for both directions is allowed only while a VFO keeps the two frequencies apart;
  // clearing it below leaves both setting the same one.
  same.radio_uplink = same.radio;
  EXPECT_TRUE(CheckUplinkSettings(same, error)) << "the same daemon, on VFO B";
  same.radio_uplink_vfo.clear();
  EXPECT_FALSE(CheckUplinkSettings(same, error)) << "the uplink would retune the downlink";
  EXPECT_NE(error.find("give its VFO"), std::string::npos) << error;
  EXPECT_EQ(ParseLinkOption("--radio-uplink-vfo", "C", true, settings, error),
            OptionResult::kBad);
  EXPECT_NE(error.find("want A, B, MAIN or SUB"), std::string::npos) << error;
  EXPECT_EQ(ParseLinkOption("--radio-uplink", "nowhere", true, settings, error),
            OptionResult::kBad);
  LinkSettings uplink_only;
  ASSERT_EQ(ParseLinkOption("--radio-uplink", "127.0.0.1:4600", true, uplink_only, error),
            OptionResult::kTaken);
  // An uplink radio alone must count as a link that was asked for, even with no rotator or
  // downlink radio set.
  EXPECT_TRUE(uplink_only.Any());
}

TEST(RadioUplink, ACommandOfSeveralLinesGetsAReportALine) {
  ORB21_NEED_DAEMONS();
  Daemon radio("rigctld");
  ASSERT_TRUE(radio.Running());
  constexpr LinkTimings kPatient{.connect_ms = 2000, .reply_ms = 2000, .first_retry_ms = 50,
                                 .last_retry_ms = 400};
  // rigctld answers each line that sets something with its own RPRT line, so the link has to read
  // as many replies as the command has lines. One left unread would be taken as the answer to the
  // next command.
  DaemonLink link("uplink", {"127.0.0.1", radio.Port()}, kPatient);
  link.Send("S 1 VFOB\nI 435012345\n");
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(StatusWords(link.Status()), "ON LINE");
  // The daemon is asked on its own, apart from the link, so this shows what really arrived and not
  // what the link believes it sent.
  EXPECT_EQ(radio.Ask("i\n", 1), std::vector<std::string>{"435012345"});
  // The second line's error stands for the command, and the next reply is not taken for it.
  link.Send("S 1 VFOB\nF abc\n");
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(StatusWords(link.Status()), "RPRT -1 INVALID PARAMETER");
  // A good command after the failed one must bring the status back to ON LINE; it could not if
  // replies and commands had slipped out of step.
  link.Send("S 1 VFOB\nI 435000000\n");
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(StatusWords(link.Status()), "ON LINE");
  EXPECT_EQ(radio.Ask("i\n", 1), std::vector<std::string>{"435000000"});
}

TEST(RadioModes, AModeHamlibDoesNotKnowIsLoggedOnceAndNotSent) {
  ORB21_NEED_DAEMONS();
  Daemon radio("rigctld");
  ASSERT_TRUE(radio.Running());
  std::vector<std::string> log;
  std::mutex log_mutex;
  LinkSettings settings;
  settings.radio = {"127.0.0.1", radio.Port()};
  {
    TrackLink link(settings, {}, [&](const std::string& line) {
      // The lock lets the link call this from a thread of its own while the test holds the log.
      std::lock_guard lock(log_mutex);
      log.push_back(line);
    });
    Transponder digital{.key = "43017 0", .mode = "GMSK", .downlink_low_hz = 145960000};
    Transponder fm{.key = "25544 0", .mode = "FMN", .downlink_low_hz = 145800000};
    // Two tracks with the unknown mode twice in each give four chances to log it, and one line is
    // expected: a new track sends the modes again but does not repeat the note.
    for (int track = 0; track < 2; ++track) {
      link.BeginTrack();
      for (const Transponder& t : {digital, fm, digital}) {
        LinkStep step;
        step.visible = true;
        step.has_frequency = true;
        step.frequency_hz = step.base_frequency_hz = t.downlink_low_hz;
        step.transponder = t;
        link.Step(step);
      }
      link.EndTrack();
    }
    // The flush has to come before the link goes out of scope, so that the daemon has the commands
    // when it is asked below.
    ASSERT_TRUE(link.Flush(5000));
  }
  EXPECT_EQ(radio.Ask("m\n", 2), (std::vector<std::string>{"FMN", "12500"}))
      << "the last known mode stays";
  std::lock_guard lock(log_mutex);
  std::size_t told = 0;
  // Each comparison adds 0 or 1, so this counts the lines that name the mode.
  for (const std::string& line : log) told += line.find("\"GMSK\"") != std::string::npos;
  EXPECT_EQ(told, 1u);
}

// Frequencies given to Send may replace one another while they wait, as only the newest matters. A
// mode given to SendInOrder has to survive the burst and keep its place.
TEST(RadioModes, AModeIsNeverReplacedByTheFrequenciesAfterIt) {
  ORB21_NEED_DAEMONS();
  Daemon radio("rigctld");
  ASSERT_TRUE(radio.Running());
  DaemonLink link("radio", {"127.0.0.1", radio.Port()});
  link.SendInOrder("M USB 2400\n");
  for (int i = 1; i <= 20; ++i) link.Send("F " + std::to_string(145900000 + i) + "\n");
  link.SendInOrder("M CW 500\n");
  // This frequency comes after the CW command, so the checks below find both only if neither
  // pushed the other out.
  link.Send("F 145950000\n");
  ASSERT_TRUE(link.Flush(5000));
  EXPECT_EQ(radio.Ask("m\n", 2), (std::vector<std::string>{"CW", "500"}));
  EXPECT_EQ(radio.Ask("f\n", 1), std::vector<std::string>{"145950000"});
  EXPECT_EQ(StatusWords(link.Status()), "ON LINE");
}

}  // namespace
}  // namespace orb::hamlib
