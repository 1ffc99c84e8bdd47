/*
 * Runs the graphics help against a scripted display that hands over one key at each wait and first
 * copies the canvas, so a test gets the picture that stood before each key. These pictures are
 * compared with stored golden ones, or with the box drawn when a topic is asked for directly. The
 * screen beneath is filled with a pattern beforehand, which shows whether closing the help
 * restores every pixel. The display writes into a list owned by the caller, so it is installed
 * just before the help is shown and removed before the list is handed back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "graphics/screen_pieces.h"
#include "help/help.h"
#include "platform/platform.h"
#include "support/golden_picture.h"
#include "ui/ui.h"

namespace orb::help {
namespace {

namespace gfx = platform::gfx;

// An extended key carries a scan code and goes into the queue by PushExtended; otherwise code is a
// character, such as 27 for ESC and 13 for Enter.
struct Key {
  bool extended = false;
  std::uint8_t code = 0;
};
const Key kEscKey{false, 27};
const Key kEnterKey{false, 13};
const Key kPgDnKey{true, platform::scan::kPgDn};
const Key kPgUpKey{true, platform::scan::kPgUp};
const Key kUpKey{true, platform::scan::kUp};
const Key kDownKey{true, platform::scan::kDown};
const Key kHomeKey{true, platform::scan::kHome};

// Gives the keys one at a time and keeps the picture shown at each wait for a key; ESC once the
// keys are used up.
class RecordingDisplay final : public platform::Display {
 public:
  RecordingDisplay(std::vector<Key> keys, std::vector<platform::Canvas>& shots)
      : keys_(std::move(keys)), shots_(shots) {}
  bool Start(std::string&) override { return true; }
  void Present(const platform::Frame&) override {}
  void PollInput(const platform::Frame&, platform::KeyQueue&) override {}
  void WaitInput(const platform::Frame& frame, platform::KeyQueue& queue) override {
    // The copy comes before the key, so shots[i] is the picture that key i acts on, and the number
    // of shots is the number of keys the help waited for.
    shots_.push_back(frame.canvas);
    // The ESC fallback ends the help even with an empty or too short key list; without it the wait
    // would go on for ever.
    const Key key = next_ < keys_.size() ? keys_[next_++] : kEscKey;
    if (key.extended) {
      queue.PushExtended(key.code);
    } else {
      queue.PushChar(key.code);
    }
  }
  void Idle() override {}
  void Stop(const platform::Frame&, bool) override {}

 private:
  std::vector<Key> keys_;
  std::size_t next_ = 0;
  std::vector<platform::Canvas>& shots_;
};

HelpPage MakePage(int topic, int previous, int next, const std::string& first) {
  HelpPage page{static_cast<std::int16_t>(topic), static_cast<std::int16_t>(previous),
                static_cast<std::int16_t>(next), {}};
  page.lines[0] = first;
  for (int i = 2; i <= kHelpTextLines; ++i) {
    page.lines[static_cast<std::size_t>(i - 1)] =
        std::to_string(topic) + " LINE " + std::to_string(i) + " OF THE GRAPHICS HELP TEXT.";
  }
  return page;
}

// Pages 2200 -> 2201 -> 2202 -> 0 and back, and a page whose previous topic has no page.
HelpState Chain() {
  HelpState help;
  help.HelpPageTable[0] = MakePage(2200, 2252, 2201, "THE GRAPHICS TRACK");
  help.HelpPageTable[1] = MakePage(2201, 2200, 2202, "THE GRAPHICS TRACK, PAGE 2");
  help.HelpPageTable[2] = MakePage(2202, 2201, 0, "THE GRAPHICS TRACK, PAGE 3");
  // Previous is 0, so going back from here leads to no page; this is how the test reaches the
  // sorry text.
  help.HelpPageTable[3] = MakePage(2252, 0, 2200, "SELECTING A GLOBE VIEW");
  // Set by hand, since no file is read here.
  help.HelpLoaded = true;
  return help;
}

bool SameCanvas(const platform::Canvas& a, const platform::Canvas& b) {
  return std::equal(a.Pixels(), a.Pixels() + platform::Canvas::kWidth * platform::Canvas::kHeight,
                    b.Pixels());
}

// The graphics screen with a busy picture (every colour, changing from pixel to pixel) and the
// kit over it.
struct HelpScreen {
  HelpScreen() {
    platform.graphics.InitGraph(gfx::kEgaDriver, gfx::kEgaHighMode, "");
    for (int y = 0; y < platform::Canvas::kHeight; ++y) {
      for (int x = 0; x < platform::Canvas::kWidth; ++x) {
        // Neighbours always differ: a step right adds 7 or 8 and a step down adds 3, modulo 16. At
        // y = 0, x = 4 gives 12 and x = 5 gives 4. A background put back one pixel off would
        // therefore show.
        platform.canvas.SetPixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16));
      }
    }
  }

  // Shows the topic with the keys; the pictures shown at each wait for a key.
  std::vector<platform::Canvas> Show(const HelpState& help, int topic, std::vector<Key> keys) {
    std::vector<platform::Canvas> shots;
    platform.SetDisplay(std::make_unique<RecordingDisplay>(std::move(keys), shots));
    ShowGraphicsHelp(ui, help, topic);
    // The display holds a reference to the local shots, so it must go before this function
    // returns.
    platform.SetDisplay(nullptr);
    return shots;
  }

  // Must stay above ui, which is built from it; members are initialised in the order they are
  // declared.
  platform::Platform platform;
  ui::Ui ui{platform};
};

// What the box shows for the topic, asked for directly.
platform::Canvas BoxFor(const HelpState& help, int topic) {
  // A new screen has the same pattern behind the box, so its picture can be compared pixel for
  // pixel with one from a longer session. No keys are given, so the fallback ESC closes the help
  // after one picture.
  HelpScreen fresh;
  return fresh.Show(help, topic, {}).front();
}

class GraphicsHelpTest : public ::testing::Test, public HelpScreen {};

TEST_F(GraphicsHelpTest, DrawsThePageInItsBoxAndPutsThePictureBackExactly) {
  const platform::Canvas before = platform.canvas;
  // Set beforehand to show that the help clears it on the way out.
  ui.AbortRequested = true;
  const std::vector<platform::Canvas> shots =
      Show(Chain(), 2200, {kPgDnKey, kPgDnKey, kHomeKey, kEscKey});
  ASSERT_EQ(shots.size(), 4U);
  EXPECT_TRUE(test::MatchesGolden(shots[0], "graphics_help_page", 10, 78, 407, 209));
  EXPECT_TRUE(SameCanvas(platform.canvas, before));
  EXPECT_FALSE(ui.AbortRequested);
  EXPECT_EQ(platform.Mode(), platform::ScreenMode::kGraphics);
}

TEST_F(GraphicsHelpTest, KeysFollowThePageLinksAndHomeReturnsToTheTopicAskedFor) {
  const HelpState help = Chain();
  const std::vector<platform::Canvas> shots =
      Show(help, 2201,
           {kPgDnKey, kPgUpKey, kUpKey, kUpKey, kDownKey, kDownKey, kHomeKey, kEnterKey, kEscKey});
  // One topic for each wait, beginning with the one asked for. Page Down and Page Up go to 2202
  // and back, two Ups reach 2200 and 2252, and two Downs return to 2201. Home and Enter then leave
  // 2201 showing, and the last picture is the one ESC closes.
  const int expected[] = {2201, 2202, 2201, 2200, 2252, 2200, 2201, 2201, 2201};
  ASSERT_EQ(shots.size(), std::size(expected));
  for (std::size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(SameCanvas(shots[i], BoxFor(help, expected[i])));
  }
  // Each page looks different from the others.
  EXPECT_FALSE(SameCanvas(BoxFor(help, 2200), BoxFor(help, 2201)));
}

TEST_F(GraphicsHelpTest, AMissingTopicSaysSorryAndAMissingFileSaysSo) {
  const std::vector<platform::Canvas> sorry = Show(Chain(), 2252, {kUpKey, kEscKey});
  ASSERT_EQ(sorry.size(), 2U);
  EXPECT_TRUE(test::MatchesGolden(sorry[1], "graphics_help_sorry", 10, 78, 407, 209));

  const platform::Canvas before = platform.canvas;
  // An empty state has no pages loaded, so Page Down has nowhere to go and the second picture must
  // equal the first.
  const std::vector<platform::Canvas> missing = Show(HelpState{}, 2200, {kPgDnKey, kEscKey});
  ASSERT_EQ(missing.size(), 2U);
  EXPECT_TRUE(test::MatchesGolden(missing[0], "graphics_help_not_loaded", 10, 78, 407, 209));
  EXPECT_TRUE(SameCanvas(missing[1], missing[0]));
  EXPECT_TRUE(SameCanvas(platform.canvas, before));
}

}  // namespace
}  // namespace orb::help
