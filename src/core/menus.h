// The menu engine: the main menu and its sub-menus, drawn and run from a table of entries. The
// program builds the table (app), so the core names no screen.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace orb::core {

struct Core;

struct MenuEntries {
  std::array<std::string, 6> words;
  std::array<int, 10> help_topics{};
};

void DrawMenu(Core& core, int count, const std::string& title, const MenuEntries& entries,
              int window);
void RunMenu(Core& core, int& selection, int count, const MenuEntries& entries);

// An entry of a sub-menu: its word, its F1 topic and the screen it starts.
struct MenuScreen {
  std::string word;
  int help_topic = 0;
  std::function<void()> run;
};

// An entry of the main menu and the sub-menu it opens, titled with the entry's word. The
// sub-menu window has room for four screens.
struct SubMenu {
  std::string word;
  int help_topic = 0;
  std::vector<MenuScreen> screens;
};

// The main menu: its sub-menus in order, then QUIT (with its topic).
struct MenuTable {
  std::vector<SubMenu> menus;
  int quit_topic = 0;
};

// Runs the main menu until QUIT (or the window is closed), then draws the closing screen.
void MainMenu(Core& core, const MenuTable& table);
// Runs a sub-menu until ESC: each chosen entry starts its screen and comes back to the menu.
void RunSubMenu(Core& core, const SubMenu& menu);

}  // namespace orb::core
