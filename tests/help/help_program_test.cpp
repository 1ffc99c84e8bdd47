// F1 in the menus of the whole program, headless, run from a directory holding a HELP.TXT.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/program.h"
#include "help/help.h"
#include "help_harness.h"
#include "ui/help_topics.h"

namespace orb::help {
namespace {

using orb::testing::FullPage;
using orb::testing::ReadSnap;
using orb::testing::ScratchDir;
using orb::testing::Snap;

// Each test gets a fresh scratch directory, so a HELP.TXT has to be written there before Run
// starts the program. The screens that the key script saves with snap=NAME are read back by Read
// and FirstLine once Run has returned.
class HelpInProgramTest : public ::testing::Test {
 protected:
  int Run(const std::string& keys) {
    std::filesystem::create_directories(snaps);
    return program.Run(
        {"--display=headless", "--keys-text=" + keys, "--snap-dir=" + snaps.string()});
  }
  Snap Read(const std::string& name) const { return ReadSnap(snaps, name); }
  // The first text line on show in the help window, blanks trimmed.
  std::string FirstLine(const std::string& name) const {
    return Read(name).FirstLine();
  }

  ScratchDir dir;
  // Declared after dir because members are initialised in declaration order and this path is built
  // from dir.Path().
  std::filesystem::path snaps = dir.Path() / "snaps";
  // Kept as a member so that a test can still look at program.help after the run has ended.
  app::Program program;
};

// The links form a ring, setup to 1001 to 1002 to quit and back to setup, while the text track's
// page stands outside it with both links 0. In the file that page lies between 1002 and quit, so
// PgDn from 1002 reaches quit only by following the link, not the file order.
std::string MenuChain() {
  return FullPage(kTopicMainSetup, kTopicMainQuit, 1001, "ABOUT SETUP") +
         FullPage(1001, kTopicMainSetup, 1002, "SECOND PAGE") +
         FullPage(1002, 1001, kTopicMainQuit, "THIRD PAGE") +
         FullPage(kTopicTrackText, 0, 0, "ABOUT THE TEXT TRACK") +
         FullPage(kTopicMainQuit, 1002, kTopicMainSetup, "ABOUT QUIT");
}

TEST_F(HelpInProgramTest, F1InTheMainMenuPagesThroughTheChainAndEscReturnsToTheMenu) {
  dir.WriteFile("HELP.TXT", MenuChain());
  EXPECT_EQ(Run("snap=menu F1 snap=first PgDn snap=next PgDn snap=third PgUp snap=back1 "
                "PgDn PgDn snap=wrap Home snap=home Esc snap=menu_again \"q\""),
            0);
  const Snap first = Read("first");
  EXPECT_TRUE(first.Contains("ORBITEER 2.1 ASSISTANT"));
  EXPECT_EQ(FirstLine("first"), "ABOUT SETUP");
  EXPECT_EQ(FirstLine("next"), "SECOND PAGE");
  EXPECT_EQ(FirstLine("third"), "THIRD PAGE");
  EXPECT_EQ(FirstLine("back1"), "SECOND PAGE");
  EXPECT_EQ(FirstLine("wrap"), "ABOUT QUIT");
  EXPECT_EQ(FirstLine("home"), "ABOUT SETUP");
  // The menu comes back exactly as it was, pointer and colours included.
  const Snap menu = Read("menu");
  const Snap again = Read("menu_again");
  EXPECT_EQ(again.rows, menu.rows);
  EXPECT_EQ(again.attrs, menu.attrs);
  EXPECT_TRUE(
      menu.Contains("\x1A"
                    "SETUP"));
}

TEST_F(HelpInProgramTest, F1OnTextInTheTrackMenuShowsItsTopicAndKeepsThePointer) {
  dir.WriteFile("HELP.TXT", MenuChain());
  // Down moves to TEXT before F1. The first Esc closes the help and the second leaves the track
  // menu, so that "q" reaches the main menu.
  EXPECT_EQ(Run("\"t\" Down snap=menu F1 snap=help Esc snap=menu_again Esc \"q\""), 0);
  EXPECT_EQ(FirstLine("help"), "ABOUT THE TEXT TRACK");
  EXPECT_EQ(Read("menu_again").rows, Read("menu").rows);
  EXPECT_TRUE(
      Read("menu").Contains("\x1A"
                            "TEXT"));
}

TEST_F(HelpInProgramTest, WithoutHelpTxtF1SaysThereIsNoHelp) {
  EXPECT_EQ(Run("F1 snap=help Esc \"q\""), 0);
  EXPECT_TRUE(Read("help").Contains("THERE IS NO HELP AVAILABLE..."));
  EXPECT_TRUE(Read("help").Contains("COULD NOT FIND HELP.TXT"));
  EXPECT_FALSE(program.help.HelpLoaded);
}

TEST_F(HelpInProgramTest, CorruptHelpTxtStopsStartUpUntilEnter) {
  // The first page is complete, so the damage starts exactly where the second page's topic number
  // belongs: "1 0 0 1" instead of a single number.
  dir.WriteFile("HELP.TXT", FullPage(kTopicMainSetup, 0, 0, "ABOUT SETUP") + "1 0 0 1\nx\n0\n");
  EXPECT_EQ(Run("snap=loading Enter F1 snap=help Esc \"q\""), 0);
  // The loading window shows the topic of the last good page, after its announcement.
  EXPECT_TRUE(Read("loading").Contains("READING HELP FILE"));
  // Binding the reference to a member of the returned Snap keeps the whole temporary alive to the
  // end of the test. Index 22 is the 23rd screen row.
  const std::vector<std::string>& rows = Read("loading").rows;
  EXPECT_NE(rows[22].find("1000"), std::string::npos) << rows[22];
  EXPECT_TRUE(Read("help").Contains("OR IT IS CORRUPTED."));
}

TEST_F(HelpInProgramTest, ShippedHelpAnswersF1InTheMainMenu) {
  const char* source = std::getenv("ORB21_SOURCE_DIR");
  // Without copy options this throws if the target exists, which the fresh scratch directory rules
  // out.
  std::filesystem::copy_file(
      std::filesystem::path(source != nullptr ? source : ORB21_TEST_SOURCE_DIR) / "data/HELP.TXT",
      dir.Path() / "HELP.TXT");
  EXPECT_EQ(Run("F1 snap=help Esc \"q\""), 0);
  ASSERT_TRUE(program.help.HelpLoaded);
  const HelpPage* page = FindHelpPage(program.help, kTopicMainSetup);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FirstLine("help"), page->lines[0]);
}

}  // namespace
}  // namespace orb::help
