/*
 * Draws numbered menus and runs them from the keyboard. The main loop shows the menu, lets the
 * user pick an entry and hands the pick to the sub-menu loop, which calls the chosen screen and
 * then waits for the next choice. Selections count from 1 while the entry arrays count from 0,
 * hence the many subtractions of one. The loops share AbortRequested: it ends a sub-menu, but the
 * main menu ends only with QUIT as the selection.
 */
#include "core/menus.h"

#include <algorithm>
#include <cstddef>

#include "core/core.h"
#include "core/startup.h"
#include "ui/glyphs.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::core {
namespace {

// Entries stand on every second row: entry 1 on row 5, entry 4 on row 11.
int Row(int k) { return 2 * k + 3; }

// Padding the word to 11 columns repaints the full width of the bar that MarkEntry leaves, even
// for a short word.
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

}  // namespace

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

// The selection must come in within 1..count, since it indexes the words at once. After an abort
// it still holds the entry last marked, so callers test AbortRequested before using it.
void RunMenu(Core& core, int& selection, int count, const MenuEntries& entries) {
  ui::Ui& ui = core.ui;
  int previous = selection;
  ui::CommandCode command = ui::cmd::kNone;
  do {
    // Unmarking comes first: on the first pass both calls address the same entry, and the later
    // one must win.
    UnmarkEntry(core, previous, entries);
    MarkEntry(core, selection, entries);
    ui.AbortRequested = false;
    command = ui::cmd::kNone;
    char character = 0;
    ui::ReadKeyCommand(ui, command, character);
    previous = selection;
    if (command == ui::cmd::kUp) {
      if (--selection < 1) selection = count;
    } else if (command == ui::cmd::kDown) {
      if (++selection > count) selection = 1;
    } else if (command == ui::cmd::kF1) {
      ShowHelp(core, entries.help_topics[static_cast<std::size_t>(selection - 1)]);
    } else {
      const std::string typed = ui::UpperCase(std::string(1, character));
      // The first entry from the top with the typed initial wins and counts as chosen; a later one
      // with the same initial is reached with the arrow keys.
      for (int i = 1; i <= count; ++i) {
        const std::string word = ui::UpperCase(entries.words[static_cast<std::size_t>(i - 1)]);
        if (character != 0 && !word.empty() && word[0] == typed[0]) {
          selection = i;
          command = ui::cmd::kEnter;
          break;
        }
      }
    }
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  // A typed letter moves the selection and ends the loop before the bar is redrawn, so it is moved
  // here.
  if (command == ui::cmd::kEnter && !ui.AbortRequested) {
    UnmarkEntry(core, previous, entries);
    MarkEntry(core, selection, entries);
  }
}

void MainMenu(Core& core, const MenuTable& table) {
  ui::Ui& ui = core.ui;
  MenuEntries entries;
  // One of the six slots is kept for QUIT, so at most five sub-menus are taken; with three, QUIT
  // is entry 4.
  const std::size_t menus = std::min(table.menus.size(), entries.words.size() - 1);
  for (std::size_t i = 0; i < menus; ++i) {
    entries.words[i] = table.menus[i].word;
    entries.help_topics[i] = table.menus[i].help_topic;
  }
  entries.words[menus] = "QUIT";
  entries.help_topics[menus] = table.quit_topic;
  const int quit = static_cast<int>(menus) + 1;
  ui.AbortRequested = false;
  int selection = 1;
  ui::SetCursorHidden(ui, true);
  do {
    DrawOpeningScreen(core);
    ui::OpenWindowPair(ui, ui::window::kMainMenu);
    DrawMenu(core, quit, "MAIN MENU", entries, ui::window::kMainMenu);
    RunMenu(core, selection, quit, entries);
    if (ui.platform.CloseRequested()) selection = quit;  // the window was closed: QUIT
    // After ESC the selection is not QUIT, so the menu is simply drawn again.
    if (!ui.AbortRequested && selection != quit) {
      RunSubMenu(core, table.menus[static_cast<std::size_t>(selection - 1)]);
    }
    ui::CloseWindowPair(ui, ui::window::kMainMenu);
    ui::SetCursorHidden(ui, true);
    ui.screen.ClearScreen();
  } while (selection != quit);
  ui::SetCursorHidden(ui, false);
  DrawClosingScreen(core);
}

void RunSubMenu(Core& core, const SubMenu& menu) {
  MenuEntries entries;
  const std::size_t count = std::min(menu.screens.size(), entries.words.size());
  if (count == 0) return;
  for (std::size_t i = 0; i < count; ++i) {
    entries.words[i] = menu.screens[i].word;
    entries.help_topics[i] = menu.screens[i].help_topic;
  }
  ui::Ui& ui = core.ui;
  ui.AbortRequested = false;
  int selection = 1;
  ui::SetCursorHidden(ui, true);
  ui::OpenWindowPair(ui, ui::window::kSubMenu);
  DrawMenu(core, static_cast<int>(count), menu.word, entries, ui::window::kSubMenu);
  do {
    RunMenu(core, selection, static_cast<int>(count), entries);
    // A screen that returns with AbortRequested set also closes this sub-menu. The menu is drawn
    // once, before the loop, so a screen has to leave its window intact.
    if (!ui.AbortRequested) menu.screens[static_cast<std::size_t>(selection - 1)].run();
  } while (!ui.AbortRequested);
  ui::CloseWindowPair(ui, ui::window::kSubMenu);
}

}  // namespace orb::core
