#include "core/menus.h"

#include "core/core.h"
#include "core/startup.h"
#include "help/topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::core {
namespace {

int Row(int k) { return 2 * k + 3; }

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
  screen.Write("\x1A");  // →
  screen.GotoXY(3, Row(k));
  screen.Write(ui::PadRight(entries.words[static_cast<std::size_t>(k - 1)], 11));
}

struct SubMenu {
  const char* title;
  int count;
  MenuEntries entries;
  std::function<void()> Services::*actions[3];
};

void RunSubMenu(Core& core, const SubMenu& menu) {
  ui::Ui& ui = core.ui;
  ui.AbortRequested = false;
  int selection = 1;
  ui::SetCursorHidden(ui, true);
  ui::OpenWindowPair(ui, ui::window::kSubMenu);
  DrawMenu(core, menu.count, menu.title, menu.entries, ui::window::kSubMenu);
  do {
    RunMenu(core, selection, menu.count, menu.entries);
    if (!ui.AbortRequested) {
      RunService(core, core.services.*(menu.actions[selection - 1]));
    }
  } while (!ui.AbortRequested);
  ui::CloseWindowPair(ui, ui::window::kSubMenu);
}

}  // namespace

void DrawMenu(Core& core, int count, const std::string& title, const MenuEntries& entries,
              int window) {
  ui::Ui& ui = core.ui;
  ui::SelectWindow(ui, window);
  ui.screen.SetTextAttr(ui.colors.Normal());
  ui.screen.ClearScreen();
  ui.screen.SetTextAttr(ui.colors.Title());
  ui.screen.GotoXY(1, 1);
  ui.screen.Write(ui::CentreText(title, 13));
  ui.screen.GotoXY(1, 2);
  ui.screen.Write("_____________");
  ui.screen.SetTextAttr(ui.colors.Normal());
  for (int i = 1; i <= count; ++i) {
    ui.screen.GotoXY(3, Row(i));
    ui.screen.Write(entries.words[static_cast<std::size_t>(i - 1)]);
  }
}

void RunMenu(Core& core, int& selection, int count, const MenuEntries& entries) {
  ui::Ui& ui = core.ui;
  int previous = selection;
  ui::CommandCode command = ui::cmd::kNone;
  do {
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
  ui::SetCursorHidden(ui, false);
  DrawClosingScreen(core);
}

void SetupMenu(Core& core) {
  RunSubMenu(core, {"SETUP",
                    2,
                    {{"OBSERVERS", "SATELLITES", "", "", "", ""},
                     {help::kTopicSetupObservers, help::kTopicSetupSatellites}},
                    {&Services::ObserverEditor, &Services::SatelliteEditor, nullptr}});
}

void TrackMenu(Core& core) {
  RunSubMenu(core, {"TRACK",
                    2,
                    {{"GRAPHICS", "TEXT", "", "", "", ""},
                     {help::kTopicTrackGraphics, help::kTopicTrackText}},
                    {&Services::RunGraphicsTrack, &Services::TextTrack, nullptr}});
}

void ConfigureMenu(Core& core) {
  RunSubMenu(core,
             {"CONFIGURE",
              3,
              {{"SYSTEM", "PRINTER", "DISPLAY", "", "", ""},
               {help::kTopicConfigureSystem, help::kTopicConfigurePrinter,
                help::kTopicConfigureDisplay}},
              {&Services::SystemConfiguration, &Services::PrinterConfiguration,
               &Services::ColourConfiguration}});
}

}  // namespace orb::core
