/*
 * Checks the number-line parser and the loader that turns HELP.TXT into a table of linked pages. A
 * loader test usually writes the file into a scratch directory, builds a harness over a key
 * script, calls LoadHelpFile and then examines the table, directly or through FindHelpPage. The
 * script must supply the keys the loader waits for, because a key wait on an exhausted script ends
 * the run. Failures come in two kinds: bad contents wait for Enter, while open and read errors go
 * through a dialog that can retry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "help/help.h"
#include "help_harness.h"
#include "platform/dos/dos_file.h"

namespace orb::help {
namespace {

using orb::testing::FullPage;
using orb::testing::HelpHarness;
using orb::testing::Page;
using orb::testing::ScratchDir;

// Blanks are dropped wherever they stand, so " 1 100" reads as 1100, but a tab is an ordinary bad
// character. One sign may lead, at least one digit must follow, and the value must fit sixteen
// signed bits: 32767 passes and 32768 fails.
TEST(ParseTopicNumber, ReadsBlankFreeSixteenBitIntegers) {
  struct Case {
    const char* line;
    bool ok;
    int value;
  };
  const Case cases[] = {
      {"1000", true, 1000},     {" 1 100", true, 1100},    {"  0  ", true, 0},
      {"-5", true, -5},         {"+7", true, 7},           {"32767", true, 32767},
      {"-32768", true, -32768}, {"32768", false, 0},       {"-32769", false, 0},
      {"", false, 0},           {"   ", false, 0},         {"12a", false, 0},
      {"1-2", false, 0},        {"+-3", false, 0},         {"-", false, 0},
      {"\t5", false, 0},        {"99999999999", false, 0}, {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    // No case in the table has the value 1234, so finding it afterwards proves that a refused line
    // left the output untouched.
    std::int16_t number = 1234;
    EXPECT_EQ(ParseTopicNumber(c.line, number), c.ok) << '"' << c.line << '"';
    EXPECT_EQ(number, c.ok ? c.value : 1234) << '"' << c.line << '"';
  }
}

class HelpFileTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(HelpFileTest, LoadsPagesInFileOrderWithTheirLinks) {
  // Page 1000 names 4000 as its previous topic although the file has no such page. Links are
  // stored as read, and a missing target does not stop the load.
  dir.WriteFile("HELP.TXT",
                FullPage(1000, 4000, 1001, "FIRST") + FullPage(1001, 1000, 0, "SECOND"));
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_TRUE(h.help.HelpLoaded);
  ASSERT_TRUE(h.help.HelpPageTable[0] && h.help.HelpPageTable[1]);
  EXPECT_FALSE(h.help.HelpPageTable[2]);
  const HelpPage& first = *h.help.HelpPageTable[0];
  EXPECT_EQ(first.topic, 1000);
  EXPECT_EQ(first.previous, 4000);
  EXPECT_EQ(first.next, 1001);
  EXPECT_EQ(first.lines[0], "FIRST");
  // Lines count from zero in the table and from one in FullPage's text, so lines[14] is the
  // fifteenth and last.
  EXPECT_EQ(first.lines[14], "1000 line 15");
  EXPECT_EQ(h.help.HelpPageTable[1]->lines[0], "SECOND");
  // Comparing addresses shows that the lookup hands out the page in the table itself, not a copy.
  EXPECT_EQ(FindHelpPage(h.help, 1001), &*h.help.HelpPageTable[1]);
  EXPECT_EQ(FindHelpPage(h.help, 1002), nullptr);
}

TEST_F(HelpFileTest, ShortLastPageLoadsCompletelyWithEmptyLines) {
  // The file ends after three of the second page's fifteen text lines. Once the three numbers are
  // there the page counts as complete, and the lines not reached stay empty.
  dir.WriteFile("HELP.TXT", FullPage(1, 0, 2, "ONE") + Page(2, 1, 0, {"a", "b", "c"}));
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_TRUE(h.help.HelpLoaded);
  const HelpPage* last = FindHelpPage(h.help, 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->lines[2], "c");
  for (int i = 3; i < kHelpTextLines; ++i) EXPECT_EQ(last->lines[static_cast<std::size_t>(i)], "");
}

TEST_F(HelpFileTest, BlanksInNumberLinesAreRemoved) {
  // The blanks go before the digits are read, so the second line gives 1000, not 1 with a rest.
  dir.WriteFile("HELP.TXT", " 1 100\n 1 0 0 0 \n0\nTEXT\n");
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_TRUE(h.help.HelpLoaded);
  EXPECT_EQ(h.help.HelpPageTable[0]->topic, 1100);
  EXPECT_EQ(h.help.HelpPageTable[0]->previous, 1000);
}

// The first line is "7" and 254 blanks, 255 characters in all. Reading further would add the "99"
// and, with the blanks removed, give topic 799 instead of 7.
TEST_F(HelpFileTest, KeepsFortyFiveCharactersOfALineAndSkipsPastTwoHundredFiftyFive) {
  const std::string sixty(60, 'x');
  const std::string long_number = "7" + std::string(254, ' ') + "99";  // "99" lies past 255
  const std::string long_text(300, 'y');
  dir.WriteFile("HELP.TXT", long_number + "\n0\n0\n" + sixty + "\n" + long_text + "\nlast\n");
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_TRUE(h.help.HelpLoaded);
  const HelpPage& page = *h.help.HelpPageTable[0];
  EXPECT_EQ(page.topic, 7);
  EXPECT_EQ(page.lines[0], std::string(45, 'x'));
  // Of the 300 characters 45 are kept. If the part past 255 were taken as a line of its own, it
  // would fill lines[2] with 45 more y's and push "last" down one place.
  EXPECT_EQ(page.lines[1], std::string(45, 'y'));
  EXPECT_EQ(page.lines[2], "last");  // the rest of the long line did not become a line
}

TEST_F(HelpFileTest, CrLfAndLfFilesLoadAlike) {
  std::vector<std::string> lines{"alpha", "", "gamma"};
  // The first page has to be full, since the loader expects the next page's topic right after the
  // fifteenth text line. Filling up to that length keeps page 6 in step.
  lines.resize(kHelpTextLines, "more");
  dir.WriteFile("HELP.TXT", Page(5, 0, 6, lines, "\r\n") + Page(6, 5, 0, lines, "\r\n"));
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_TRUE(h.help.HelpLoaded);
  const HelpPage* page = FindHelpPage(h.help, 6);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->previous, 5);
  // The comparisons are exact, so a carriage return left at the end of a line would fail them. The
  // empty second line still takes a place, which keeps "gamma" at index 2.
  EXPECT_EQ(page->lines[0], "alpha");
  EXPECT_EQ(page->lines[2], "gamma");
  EXPECT_EQ(page->lines[14], "more");
}

TEST_F(HelpFileTest, MissingFileLeavesHelpUnloadedSilently) {
  HelpHarness h("", dir.Path());
  const std::string before = h.ScreenRow(1);
  LoadHelpFile(h.ui, h.help);  // an empty script: any key wait would end the run
  EXPECT_FALSE(h.help.HelpLoaded);
  EXPECT_FALSE(h.help.HelpPageTable[0]);
  EXPECT_EQ(h.ScreenRow(1), before);
}

// The topic shown is that of the last finished page, not of the one being read. In the second case
// 1001 has already been parsed when the empty line fails, yet 1000 appears.
TEST_F(HelpFileTest, BadNumberLineShowsLastCompleteTopicAndWaitsForEnter) {
  struct Case {
    std::string file;
    std::string shown;
  };
  const Case cases[] = {
      {FullPage(1000, 0, 1001, "A") + FullPage(1001, 1000, 0, "B") + "12a\n0\n0\n", "1001"},
      {FullPage(1000, 0, 0, "A") + "1001\n\n0\n", "1000"},  // an empty number line
      {"x1000\n0\n0\n", ""},                                // no complete page yet
      {"", ""},                                             // an empty file has no number
  };
  for (const Case& c : cases) {
    dir.WriteFile("HELP.TXT", c.file);
    // Plain and extended keys do not end the wait; only Enter does.
    HelpHarness h("\"q\" Esc F1 Enter", dir.Path());
    // The loader writes the topic at the cursor, so the test puts it at a known place. Column 3 of
    // row 2 is index 2 in the row text compared below.
    h.ui.screen.GotoXY(3, 2);
    LoadHelpFile(h.ui, h.help);
    EXPECT_FALSE(h.help.HelpLoaded) << c.shown;
    EXPECT_TRUE(h.ScriptUsedUp()) << c.shown;
    // Padding both sides to six characters also checks the blanks after the number, and lets the
    // cases without a finished page expect six blanks.
    EXPECT_EQ(h.ScreenRow(2).substr(2, 6), (c.shown + "      ").substr(0, 6)) << c.shown;
  }
}

// None of these keys ends the wait, so the script runs dry while the loader still wants a key, and
// the run ends with exit code 3.
TEST_F(HelpFileTest, BadNumberLineWaitEndsOnlyWithEnter) {
  dir.WriteFile("HELP.TXT", "oops\n");
  HelpHarness h("\"abc\" Esc", dir.Path());
  EXPECT_TRUE(orb::testing::EndsRun([&] { LoadHelpFile(h.ui, h.help); }, 3));
}

TEST_F(HelpFileTest, UnreadableFileGoesThroughTheErrorDialogWithRetry) {
  struct Case {
    platform::FileStep failing_step;
    const char* keys;  // the answer in the error dialog
    bool loaded;
  };
  const Case cases[] = {
      {platform::FileStep::kOpen, "Enter", true},
      {platform::FileStep::kOpen, "Esc", false},
      {platform::FileStep::kRead, "Enter", true},
      {platform::FileStep::kRead, "Esc", false},
  };
  dir.WriteFile("HELP.TXT", FullPage(1, 0, 2, "ONE") + FullPage(2, 1, 0, "TWO"));
  for (const Case& c : cases) {
    // The snapshot is the first item in the script, so it is taken when the dialog first asks for
    // a key, before the answer is given.
    HelpHarness h(std::string("snap=before ") + c.keys, dir.Path());
    int failures_left = 1;
    int calls = 0;
    // The hook is asked at each file step and returns a DOS error code, or 0 to let the step go
    // on. It fails the first matching step and counts the later ones, so a retried open gives two
    // calls.
    h.platform.file_faults = [&](platform::FileStep step, const std::string&) {
      if (step != c.failing_step) return 0;
      ++calls;
      if (failures_left == 0) return 0;
      --failures_left;
      return platform::doserr::kAccessDenied;
    };
    LoadHelpFile(h.ui, h.help);
    EXPECT_EQ(h.help.HelpLoaded, c.loaded) << c.keys;
    EXPECT_TRUE(h.ScriptUsedUp()) << c.keys;
    // Reads: two pages of 18 lines, and the one retried.
    EXPECT_EQ(calls, c.loaded ? (c.failing_step == platform::FileStep::kOpen ? 2 : 37) : 1)
        << c.keys;
    EXPECT_TRUE(orb::testing::ReadSnap(dir.Path(), "before").Contains("ATTENTION")) << c.keys;
    // The attention window is gone again.
    EXPECT_EQ(h.ScreenRow(5), std::string(80, ' ')) << c.keys;
  }
}

TEST_F(HelpFileTest, KeepsTheFirstHundredPagesOfALongerFile) {
  std::string file;
  // The table takes 100 pages. Topics 101 and 102 are counted in pages_not_kept, and the load
  // still succeeds.
  for (int topic = 1; topic <= 102; ++topic) file += FullPage(topic, topic - 1, topic + 1, "page");
  dir.WriteFile("HELP.TXT", file);
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  EXPECT_TRUE(h.help.HelpLoaded);
  EXPECT_EQ(h.help.pages_not_kept, 2);
  ASSERT_NE(FindHelpPage(h.help, 100), nullptr);
  EXPECT_EQ(FindHelpPage(h.help, 101), nullptr);
}

TEST_F(HelpFileTest, ReloadingStartsFromAnEmptyTable) {
  dir.WriteFile("HELP.TXT", FullPage(1, 0, 0, "A") + FullPage(2, 0, 0, "B"));
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  // The second file is shorter on purpose: a table that was not emptied would still have page "B"
  // in its second slot.
  dir.WriteFile("HELP.TXT", FullPage(3, 0, 0, "C"));
  LoadHelpFile(h.ui, h.help);
  EXPECT_TRUE(h.help.HelpLoaded);
  EXPECT_EQ(h.help.HelpPageTable[0]->topic, 3);
  EXPECT_FALSE(h.help.HelpPageTable[1]);
}

TEST_F(HelpFileTest, TwoPagesWithOneTopicFindTheFirst) {
  // A repeated topic is no load error. The lookup goes by file order, so the later page is hidden
  // behind the earlier one.
  dir.WriteFile("HELP.TXT", FullPage(9, 0, 0, "EARLIER") + FullPage(9, 0, 0, "LATER"));
  HelpHarness h("", dir.Path());
  LoadHelpFile(h.ui, h.help);
  ASSERT_NE(FindHelpPage(h.help, 9), nullptr);
  EXPECT_EQ(FindHelpPage(h.help, 9)->lines[0], "EARLIER");
}

}  // namespace
}  // namespace orb::help
