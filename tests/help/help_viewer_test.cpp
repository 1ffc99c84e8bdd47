/*
 * Drives the help window with scripted keys and compares the screens saved on the way with the
 * exact rows expected. Show does the common work: it writes the file, loads it, opens the viewer
 * on a topic and checks that the viewer took the whole script. The snap items in the script save
 * screens into the scratch directory, and the tests read them back by name after the viewer has
 * returned. Rows and columns of the window lie four further on the screen, so window row 3 is
 * screen row 7.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "help_harness.h"
#include "ui/windows.h"

namespace orb::help {
namespace {

using orb::testing::FullPage;
using orb::testing::HelpHarness;
using orb::testing::Page;
using orb::testing::ReadSnap;
using orb::testing::ScratchDir;
using orb::testing::Snap;

class HelpViewerTest : public ::testing::Test {
 protected:
  // Loads the file, then shows topic with the key script (which should end with Esc).
  void Show(const std::string& file, int topic, const std::string& script) {
    dir.WriteFile("HELP.TXT", file);
    // The harness takes its script when it is built, so it cannot exist before Show. It stays in
    // the member afterwards because tests look at its colours and its page table.
    harness = std::make_unique<HelpHarness>(script, dir.Path());
    LoadHelpFile(harness->ui, harness->help);
    ShowHelp(harness->ui, harness->help, topic);
    // Keys left over would mean that the viewer closed before the script's final Esc.
    EXPECT_TRUE(harness->ScriptUsedUp());
  }
  Snap Read(const std::string& name) const { return ReadSnap(dir.Path(), name); }
  // The first text line on show (row 3 of the window), without the two leading blanks.
  std::string FirstLine(const std::string& name) const {
    return Read(name).FirstLine();
  }

  ScratchDir dir;
  std::unique_ptr<HelpHarness> harness;
};

// Next links run 4000, 1000, 1001, 1002 and end there with 0. Going back from 1000 leads to 4000,
// although that page comes last in the file.
std::string Chain() {
  return FullPage(1000, 4000, 1001, "MAIN") + FullPage(1001, 1000, 1002, "MAIN 2") +
         FullPage(1002, 1001, 0, "MAIN 3") + FullPage(4000, 1002, 1000, "QUIT");
}

TEST_F(HelpViewerTest, DrawsTitlesAndThePageInWindowSixteen) {
  Show(Chain(), 1000, "snap=page Esc");
  const Snap snap = Read("page");
  EXPECT_EQ(snap.HelpRow(1),
            std::string(12, ' ') + "ORBITEER 2.1 ASSISTANT" + std::string(12, ' '));
  EXPECT_EQ(snap.HelpRow(2), std::string(46, '_'));
  EXPECT_EQ(snap.HelpRow(3), ("  MAIN" + std::string(46, ' ')).substr(0, 46));
  // Text line n stands in window row n + 2 after two blanks, so the fifteen lines fill rows 3 to
  // 17 and row 18 stays empty above the footer.
  EXPECT_EQ(snap.HelpRow(4).substr(0, 16), "  1000 line 2   ");
  EXPECT_EQ(snap.HelpRow(17).substr(0, 16), "  1000 line 15  ");
  EXPECT_EQ(snap.HelpRow(18), std::string(46, ' '));
  EXPECT_EQ(snap.HelpRow(19), "   USE PGUP/PGDN TO VIEW MORE | ESC = EXIT    ");
  // Titles in T, the text in H.
  const ui::ColorSet& c = harness->ui.colors;
  // AttrAt takes the screen column first and then the row. Column 49 is window column 45, the
  // footer's last, and column 50 already has the text colour.
  EXPECT_EQ(snap.AttrAt(5, 5), c.Title());       // row 1, column 1 of the window
  EXPECT_EQ(snap.AttrAt(49, 23), c.Title());     // row 19, column 45
  EXPECT_EQ(snap.AttrAt(50, 23), c.Highlight());  // the footer is 45 wide
  EXPECT_EQ(snap.AttrAt(7, 7), c.Highlight());    // row 3, column 3
}

// Starting from 1001, the keys visit 1002, 1001, 1000, 4000, 1000 and 1002 before Home returns to
// 1001. The plain "x" has no snapshot of its own: if it closed the window, Esc would be left in
// the script and Show would fail.
TEST_F(HelpViewerTest, KeysFollowTheLinksAndHomeReturnsToTheTopicAskedFor) {
  Show(Chain(), 1001,
       "snap=a PgDn snap=b PgUp snap=c Up snap=d Up snap=e Down snap=f Down Down snap=g "
       "Home snap=h Enter snap=i F5 snap=j \"x\" Esc");
  EXPECT_EQ(FirstLine("a"), "MAIN 2");
  EXPECT_EQ(FirstLine("b"), "MAIN 3");  // PgDn: next
  EXPECT_EQ(FirstLine("c"), "MAIN 2");  // PgUp: previous
  EXPECT_EQ(FirstLine("d"), "MAIN");    // Up: previous
  EXPECT_EQ(FirstLine("e"), "QUIT");
  EXPECT_EQ(FirstLine("f"), "MAIN");  // Down: next
  EXPECT_EQ(FirstLine("g"), "MAIN 3");
  EXPECT_EQ(FirstLine("h"), "MAIN 2");  // Home: the topic first asked for
  EXPECT_EQ(FirstLine("i"), "MAIN 2");  // other command keys show it again
  EXPECT_EQ(FirstLine("j"), "MAIN 2");
}

TEST_F(HelpViewerTest, LeavesTheScreenWindowAndAbortFlagAsItFoundThem) {
  dir.WriteFile("HELP.TXT", Chain());
  HelpHarness h("PgDn Esc", dir.Path());
  LoadHelpFile(h.ui, h.help);
  // Gives the viewer something to put back: an open window 2 with text in it, which must be on
  // screen and current again after the help closes.
  ui::OpenWindowPair(h.ui, 2);
  h.ui.screen.Write("MENU");
  // Raised beforehand so that the check below means something: the flag has to be down when
  // ShowHelp returns, even after an Esc.
  h.ui.AbortRequested = true;
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(h.ScreenRow(r));
  ShowHelp(h.ui, h.help, 1000);
  EXPECT_FALSE(h.ui.AbortRequested);
  EXPECT_EQ(ui::CurrentWindow(h.ui), 2);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.ScreenRow(r), before[static_cast<std::size_t>(r - 1)]);
}

TEST_F(HelpViewerTest, ShortPageShowsEmptyRowsAfterItsLines) {
  // Coming from a full page matters, because text of page 1 left in rows 6 to 17 would show up
  // here.
  Show(FullPage(1, 0, 2, "ONE") + Page(2, 1, 0, {"a", "b", "c"}), 1, "PgDn snap=s Esc");
  const Snap snap = Read("s");
  EXPECT_EQ(snap.HelpRow(5).substr(0, 4), "  c ");
  for (int r = 6; r <= 18; ++r) EXPECT_EQ(snap.HelpRow(r), std::string(46, ' ')) << r;
}

TEST_F(HelpViewerTest, LongLineShowsWithinTheWindowWithoutSpillingOntoTheNextRow) {
  std::string sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back(static_cast<char>('A' + i % 26));
  // Running through the alphabet makes each place in the line tell its neighbours apart, so a
  // shifted or wrongly cut line fails the comparison.
  Show(Page(3, 0, 0, {sixty, "next"}), 3, "snap=s Esc");
  const Snap snap = Read("s");
  // The loader keeps 45 of the 60 characters, but two blanks in a window 46 wide leave room for
  // 44. The last one is stored, as the final check shows, and not displayed.
  EXPECT_EQ(snap.HelpRow(3), "  " + sixty.substr(0, 44));
  EXPECT_EQ(snap.HelpRow(4).substr(0, 7), "  next ");
  // Index 50 is screen column 51, the first one past the text area.
  EXPECT_EQ(snap.rows[6].substr(50, 1), " ");  // nothing beyond the window's right edge
  EXPECT_EQ(harness->help.HelpPageTable[0]->lines[0], sixty.substr(0, 45));
}

// With no page on show there are no links to follow, so PgDn, Up and Down stay on the message, and
// Home leads back to topic 10.
TEST_F(HelpViewerTest, MissingTopicShowsSorryUntilHomeOrEsc) {
  // PgUp from the first page looks for topic 0, which has no page.
  Show(FullPage(10, 0, 11, "TEN") + FullPage(11, 10, 0, "ELEVEN"), 10,
       "PgUp snap=sorry PgDn snap=still Up Down Home snap=home Esc");
  const Snap sorry = Read("sorry");
  EXPECT_EQ(sorry.HelpRow(10), std::string(18, ' ') + "SORRY..." + std::string(20, ' '));
  EXPECT_EQ(sorry.HelpRow(11), std::string(46, ' '));
  EXPECT_EQ(sorry.HelpRow(12),
            std::string(4, ' ') + "NO HELP IS AVAILABLE FOR THIS TOPIC." + std::string(6, ' '));
  EXPECT_EQ(sorry.HelpRow(3), std::string(46, ' '));
  EXPECT_TRUE(Read("still").Contains("SORRY..."));
  EXPECT_EQ(FirstLine("home"), "TEN");
}

TEST_F(HelpViewerTest, TopicWithoutAPageAskedForShowsSorry) {
  // Home goes to the topic asked for, not to the first page in the file, so the message for 2600
  // simply appears again.
  Show(FullPage(10, 0, 0, "TEN"), 2600, "snap=s Home snap=t Esc");
  EXPECT_TRUE(Read("s").Contains("SORRY..."));
  EXPECT_TRUE(Read("t").Contains("SORRY..."));
}

TEST_F(HelpViewerTest, TwoPagesWithOneTopicShowTheFirst) {
  // The first page's next link is its own topic. PgDn looks that up again and finds the first
  // page, where a step to the next table slot would show "LATER".
  Show(FullPage(9, 0, 9, "EARLIER") + FullPage(9, 0, 0, "LATER"), 9, "snap=a PgDn snap=b Esc");
  EXPECT_EQ(FirstLine("a"), "EARLIER");
  EXPECT_EQ(FirstLine("b"), "EARLIER");
}

TEST_F(HelpViewerTest, UnloadedHelpSaysSoWhateverTheTopic) {
  struct Case {
    std::string file;  // "" = no HELP.TXT at all
    const char* load_keys;
  };
  const Case cases[] = {
      {"", ""},
      {FullPage(1000, 0, 0, "A") + "bad\n0\n0\n", "Enter "},  // corrupt after one good page
  };
  for (const Case& c : cases) {
    // A directory for each case keeps the first one free of any HELP.TXT and lets both use the
    // same snapshot names.
    ScratchDir here;
    if (!c.file.empty()) here.WriteFile("HELP.TXT", c.file);
    // The corrupt file needs an Enter during loading, before the viewer's keys begin. PgDn and
    // Home must then leave the message as it is.
    HelpHarness h(std::string(c.load_keys) + "snap=none PgDn Home snap=again Esc", here.Path());
    LoadHelpFile(h.ui, h.help);
    ShowHelp(h.ui, h.help, 1000);
    EXPECT_TRUE(h.ScriptUsedUp());
    for (const char* name : {"none", "again"}) {
      const Snap snap = ReadSnap(here.Path(), name);
      EXPECT_EQ(snap.HelpRow(6),
                std::string(8, ' ') + "THERE IS NO HELP AVAILABLE..." + std::string(9, ' '));
      EXPECT_EQ(snap.HelpRow(8),
                std::string(11, ' ') + "COULD NOT FIND HELP.TXT" + std::string(12, ' '));
      EXPECT_EQ(snap.HelpRow(10),
                std::string(13, ' ') + "OR IT IS CORRUPTED." + std::string(14, ' '));
      EXPECT_EQ(snap.HelpRow(3), std::string(46, ' '));  // the good page is not shown
    }
  }
}

}  // namespace
}  // namespace orb::help
