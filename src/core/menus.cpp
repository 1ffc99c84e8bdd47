/*
 * Draws the menus and turns keys into a choice, then starts the chosen screen through Core's
 * services. MainMenu opens the sub-menus, which all run in RunSubMenu, and both levels use
 * DrawMenu for the words and RunMenu for the keys. AbortRequested carries ESC between these
 * levels, so its value after RunMenu decides whether a screen is started. Selections count from 1,
 * while the word and topic arrays count from 0.
 */
#include "core/menus.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "core/core.h"
#include "core/startup.h"
#include "help/topics.h"
#include "ui/glyphs.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::core {
namespace {

// Entries count from 1 and stand two rows apart: entry 1 is on row 5 and entry 4 on row 11.
int Row(int k) { return 2 * k + 3; }

// The word is padded to 11 columns, as in MarkEntry, so that the whole highlighted bar is painted
// over and not just the letters.
void UnmarkEntry(Core& core, int k, const MenuEntries& entries) {
  auto& screen = core.ui.screen;
  screen.SetTextAttr(core.ui.colors.Normal());
  screen.GotoXY(2, Row(k));
  screen.Write(" ");
  screen.GotoXY(3, Row(k));
  screen.Write(ui::PadRight(entries.words[static_cast<std::size_t>(k - 1)], 11));
}

void MarkEntry(Core& core, int k, const MenuEntries& entries) {
  auto& screen = core.ui.screen;
  screen.SetTextAttr(core.ui.colors.Highlight());
  screen.GotoXY(2, Row(k));
  screen.Write(ui::glyph::kPointer);
  screen.GotoXY(3, Row(k));
  screen.Write(ui::PadRight(entries.words[static_cast<std::size_t>(k - 1)], 11));
}

// One entry of a sub-menu: its word, its F1 topic and the screen it starts.
struct SubMenuEntry {
  const char* word;
  int help_topic;
  // A pointer to the member, not a copy of the function: it is looked up in core.services at the
  // moment the entry is chosen.
  std::function<void()> Services::*screen;
};

// Runs a sub-menu until ESC: each chosen entry starts its screen and comes back to the menu.
// The sub-menu window has room for four entries.
void RunSubMenu(Core& core, const char* title, std::initializer_list<SubMenuEntry> menu) {
  MenuEntries entries;
  std::vector<std::function<void()> Services::*> screens;
  for (const SubMenuEntry& entry : menu) {
    // Entries that do not fit the word array are dropped, which keeps the two assignments below
    // within bounds.
    if (screens.size() == entries.words.size()) break;
    entries.words[screens.size()] = entry.word;
    entries.help_topics[screens.size()] = entry.help_topic;
    screens.push_back(entry.screen);
  }
  const int count = static_cast<int>(screens.size());
  ui::Ui& ui = core.ui;
  ui.AbortRequested = false;
  int selection = 1;
  ui::SetCursorHidden(ui, true);
  ui::OpenWindowPair(ui, ui::window::kSubMenu);
  DrawMenu(core, count, title, entries, ui::window::kSubMenu);
  do {
    RunMenu(core, selection, count, entries);
    if (!ui.AbortRequested) {
      // The loop test below sees AbortRequested as the screen left it, so a screen that returns
      // with the flag set closes this sub-menu too.
      RunService(core, core.services.*(screens[static_cast<std::size_t>(selection - 1)]));
    }
  } while (!ui.AbortRequested);
  ui::CloseWindowPair(ui, ui::window::kSubMenu);
}

}  // namespace

// Writes the plain words without a pointer or highlight; RunMenu adds those on its first pass.
void DrawMenu(Core& core, int count, const std::string& title, const MenuEntries& entries,
              int window) {
  ui::Ui& ui = core.ui;
  ui::SelectWindow(ui, window);
  ui::DrawScreenHeading(ui, ui.colors.Normal(), title, 13);
  for (int i = 1; i <= count; ++i) {
    ui.screen.GotoXY(3, Row(i));
    ui.screen.Write(entries.words[static_cast<std::size_t>(i - 1)]);
  }
}

// Lets the user move through the entries until one is chosen or AbortRequested is set. The
// caller's selection gives the starting entry and receives the last one marked, so a menu shown
// again starts where it was left.
void RunMenu(Core& core, int& selection, int count, const MenuEntries& entries) {
  ui::Ui& ui = core.ui;
  int previous = selection;
  ui::CommandCode command = ui::cmd::kNone;
  do {
    // Unmarking has to come first: on the first pass both numbers are the same, and the other
    // order would wipe out the mark.
    UnmarkEntry(core, previous, entries);
    MarkEntry(core, selection, entries);
    ui.AbortRequested = false;
    command = ui::cmd::kNone;
    char character = 0;
    ui::ReadKeyCommand(ui, command, character);
    previous = selection;
    if (command == ui::cmd::kUp) {
      // Moving past either end wraps round: with four entries, Up from 1 gives 0 and then 4, and
      // Down from 4 gives 5 and then 1.
      if (--selection < 1) selection = count;
    } else if (command == ui::cmd::kDown) {
      if (++selection > count) selection = 1;
    } else if (command == ui::cmd::kF1) {
      ShowHelp(core, entries.help_topics[static_cast<std::size_t>(selection - 1)]);
    } else {
      const std::string typed = ui::UpperCase(std::string(1, character));
      for (int i = 1; i <= count; ++i) {
        const std::string word = ui::UpperCase(entries.words[static_cast<std::size_t>(i - 1)]);
        // The first entry with the typed initial wins, so a later entry sharing that letter could
        // be reached with the arrow keys but not by typing it. A zero character matches nothing.
        if (character != 0 && !word.empty() && word[0] == typed[0]) {
          selection = i;
          command = ui::cmd::kEnter;
          break;
        }
      }
    }
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  // A typed letter moves the selection and ends the loop before the redraw at its top, so the mark
  // is moved here.
  if (command == ui::cmd::kEnter && !ui.AbortRequested) {
    UnmarkEntry(core, previous, entries);
    MarkEntry(core, selection, entries);
  }
}

void MainMenu(Core& core) {
  ui::Ui& ui = core.ui;
  const MenuEntries entries{{"SETUP", "TRACK", "CONFIGURE", "QUIT", "", ""},
                            {help::kTopicMainSetup, help::kTopicMainTrack,
                             help::kTopicMainConfigure, help::kTopicMainQuit}};
  ui.AbortRequested = false;
  int selection = 1;
  ui::SetCursorHidden(ui, true);
  do {
    DrawOpeningScreen(core);
    ui::OpenWindowPair(ui, ui::window::kMainMenu);
    DrawMenu(core, 4, "MAIN MENU", entries, ui::window::kMainMenu);
    RunMenu(core, selection, 4, entries);
    // This has to precede the switch, or the marked entry would still be opened. Setting QUIT also
    // ends the loop when AbortRequested is set.
    if (ui.platform.CloseRequested()) selection = 4;  // the window was closed: QUIT
    if (!ui.AbortRequested) {
      switch (selection) {
        case 1: SetupMenu(core); break;
        case 2: TrackMenu(core); break;
        case 3: ConfigureMenu(core); break;
        default: break;
      }
    }
    ui::CloseWindowPair(ui, ui::window::kMainMenu);
    ui::SetCursorHidden(ui, true);
    ui.screen.ClearScreen();
  } while (selection != 4);
  // Reached with QUIT selected. ESC elsewhere runs no entry and merely draws the menu again.
  ui::SetCursorHidden(ui, false);
  DrawClosingScreen(core);
}

void SetupMenu(Core& core) {
  RunSubMenu(core, "SETUP",
             {{"OBSERVERS", help::kTopicSetupObservers, &Services::ObserverEditor},
              {"SATELLITES", help::kTopicSetupSatellites, &Services::SatelliteEditor}});
}

void TrackMenu(Core& core) {
  RunSubMenu(core, "TRACK",
             {{"GRAPHICS", help::kTopicTrackGraphics, &Services::RunGraphicsTrack},
              {"TEXT", help::kTopicTrackText, &Services::TextTrack}});
}

void ConfigureMenu(Core& core) {
  RunSubMenu(core, "CONFIGURE",
             {{"SYSTEM", help::kTopicConfigureSystem, &Services::SystemConfiguration},
              {"PRINTER", help::kTopicConfigurePrinter, &Services::PrinterConfiguration},
              {"DISPLAY", help::kTopicConfigureDisplay, &Services::ColourConfiguration}});
}

}  // namespace orb::core
