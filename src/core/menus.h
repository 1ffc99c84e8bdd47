// The menu engine and the four menus of ORB21.
#pragma once

#include <array>
#include <string>

namespace orb::core {

struct Core;

struct MenuEntries {
  std::array<std::string, 6> words;
  std::array<int, 10> help_topics{};
};

void DrawMenu(Core& core, int count, const std::string& title, const MenuEntries& entries,
              int window);
void RunMenu(Core& core, int& selection, int count, const MenuEntries& entries);

void MainMenu(Core& core);
void SetupMenu(Core& core);
void TrackMenu(Core& core);
void ConfigureMenu(Core& core);

}  // namespace orb::core
