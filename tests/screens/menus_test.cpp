#include <gtest/gtest.h>

#include "support/program_run.h"

namespace orb {
namespace {

using testing::RunHeadless;
using testing::ScratchDir;
using testing::Shows;
using testing::SnapLines;

// Column (1-based, in characters) of the first code point of s at byte offset at.
int ColumnOf(const std::string& s, std::size_t at) {
  int column = 1;
  for (std::size_t i = 0; i < at; ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++column;
  }
  return column;
}

// The menu entry the pointer (→) stands on: in the sub-menu (column 11) when one is open, else
// in the main menu (column 5); "" when none.
std::string PointedEntry(const std::vector<std::string>& lines) {
  const std::string arrow = "\u2192";
  for (int column : {11, 5}) {
    for (const std::string& line : lines) {
      const std::size_t at = line.find(arrow);
      if (at == std::string::npos || ColumnOf(line, at) != column) continue;
      const std::string rest = line.substr(at + arrow.size());
      return rest.substr(0, rest.find(' '));
    }
  }
  return "";
}

TEST(Menus, MainMenuAndTrackMenu) {
  ScratchDir dir("menus_main");
  ASSERT_EQ(RunHeadless("snap=menu \"t\" snap=track Esc \"q\""), 0);
  const auto menu = SnapLines(dir.Path(), "menu");
  ASSERT_EQ(menu.size(), 25u);
  EXPECT_NE(menu[4].find("MAIN MENU"), std::string::npos);
  for (const char* entry : {"SETUP", "TRACK", "CONFIGURE", "QUIT"}) {
    EXPECT_TRUE(Shows(menu, entry)) << entry;
  }
  EXPECT_EQ(PointedEntry(menu), "SETUP");
  EXPECT_TRUE(Shows(menu, "PRESS F1"));
  const auto track = SnapLines(dir.Path(), "track");
  EXPECT_TRUE(Shows(track, "TRACK"));
  EXPECT_TRUE(Shows(track, "GRAPHICS"));
  EXPECT_TRUE(Shows(track, "TEXT"));
  EXPECT_EQ(PointedEntry(track), "GRAPHICS");
}

TEST(Menus, PointerMovesWrapsAndFollowsLetters) {
  struct Case {
    std::string keys;
    std::string pointed;
  } cases[] = {
      {"Up", "QUIT"},
      {"Up Down", "SETUP"},
      {"Down Down", "CONFIGURE"},
      {"\"x\"", "SETUP"},                       // no entry starts with X
      // CONFIGURE menu, an entry chosen by letter: ESC leaves the colour screen, ESC twice (the
      // screen, its closing question) the system and printer screens.
      {"\"c\" \"p\" Esc Esc", "PRINTER"},
      {"\"c\" \"D\" Esc", "DISPLAY"},
      {"\"c\" \"s\" Esc Esc", "SYSTEM"},
      {"\"t\" Down F1 Esc", "TEXT"},            // help keeps the pointer
      {"\"t\" Down Down", "GRAPHICS"},
      {"\"c\" Up", "DISPLAY"},
      {"Down Down Esc", "CONFIGURE"},           // ESC on CONFIGURE redraws the main menu
      {"\"s\" Esc", "SETUP"},                   // the main menu keeps its selection
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("menus_pointer");
    EXPECT_EQ(RunHeadless(c.keys + " snap=s"), 3) << "the script ends while a key is awaited";
    EXPECT_EQ(PointedEntry(SnapLines(dir.Path(), "s")), c.pointed);
  }
}

TEST(Menus, QuitEndsTheRun) {
  struct Case {
    std::string keys;
  } cases[] = {{"\"q\""}, {"Up Enter"}, {"Up Esc"}, {"\"t\" Esc \"Q\""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScratchDir dir("menus_quit");
    EXPECT_EQ(RunHeadless(c.keys), 0);
  }
}

TEST(Menus, ClosingScreen) {
  ScratchDir dir("menus_closing");
  // After "q" the run ends; the last screen is left as it stands.
  app::Program program;
  ASSERT_EQ(program.Run({"--display=headless", "--keys-text=\"q\""}), 0);
  EXPECT_EQ(testing::ScreenOf(program.platform.screen).Cells(1, 1, 21), "  THANK YOU FOR USING");
  EXPECT_FALSE(program.platform.screen.CursorHidden()) << "the cursor is shown again";
}

}  // namespace
}  // namespace orb
