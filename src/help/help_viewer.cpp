/*
 * Shows help pages in a window of their own and turns keys into moves between topics. ShowHelp
 * draws the page of the wanted topic, or a notice when there is none, reads one command, and lets
 * HelpTopicAfter derive the next topic from the page just shown. AbortRequested ends the loop; it
 * is cleared on entry and again on exit, so leaving help does not look like an abort to the
 * caller.
 */
#include <string>

#include "help/help.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::help {
namespace {

constexpr int kWindowColumns = 46;  // text area of window 16: 46 columns x 19 rows
constexpr int kFirstTextRow = 3;

void DrawFrame(ui::Ui& ui) {
  auto& screen = ui.screen;
  ui::DrawScreenHeading(ui, ui.colors.Highlight(), "ORBITEER 2.1 ASSISTANT", kWindowColumns);
  screen.SetTextAttr(ui.colors.Title());
  screen.GotoXY(1, 19);
  screen.Write(ui::CentreText("USE PGUP/PGDN TO VIEW MORE | ESC = EXIT", 45));
  // Stays in force for the page text and the notices, none of which set a colour themselves.
  screen.SetTextAttr(ui.colors.Highlight());
}

// Blanks just the page rows, because DrawFrame runs once per ShowHelp and its heading and key line
// must outlive each page change.
void ClearTextRows(ui::Ui& ui) {
  ui.screen.GotoXY(1, kFirstTextRow);
  ui::ClearLines(ui, kHelpTextLines);
}

void DrawNotLoaded(ui::Ui& ui) {
  auto& screen = ui.screen;
  screen.GotoXY(1, 6);
  screen.Write(ui::CentreText("THERE IS NO HELP AVAILABLE...", 45));
  screen.GotoXY(1, 8);
  screen.Write(ui::CentreText("COULD NOT FIND HELP.TXT", 45));
  screen.GotoXY(1, 10);
  screen.Write(ui::CentreText("OR IT IS CORRUPTED.", 45));
}

// Each line goes on its own row after two blanks. The 46 columns hold two blanks and 44
// characters; a 45th character would wrap onto the next row, so the row is cut at the edge.
void DrawPage(ui::Ui& ui, const HelpPage& page) {
  ClearTextRows(ui);
  for (int i = 0; i < kHelpTextLines; ++i) {
    const std::string row = "  " + page.lines[static_cast<std::size_t>(i)];
    ui.screen.GotoXY(1, kFirstTextRow + i);
    ui.screen.Write(std::string_view(row).substr(0, kWindowColumns));
  }
}

void DrawSorry(ui::Ui& ui) {
  ClearTextRows(ui);
  ui.screen.GotoXY(1, 10);
  ui.screen.Write(ui::CentreText("SORRY...", 45));
  ui.screen.WriteLn();
  ui.screen.WriteLn();
  ui.screen.Write(ui::CentreText("NO HELP IS AVAILABLE FOR THIS TOPIC.", 45));
}

}  // namespace

// The links belong to the page on display, so without a page the paging keys keep the wanted topic
// and kHome alone leads away. With previous 1000 and next 1200, kPgDn gives 1200 and kUp gives
// 1000.
int HelpTopicAfter(const HelpPage* page, int command, int wanted, int first_topic) {
  switch (command) {
    case ui::cmd::kUp:
    case ui::cmd::kPgUp:
      return page != nullptr ? page->previous : wanted;
    case ui::cmd::kDown:
    case ui::cmd::kPgDn:
      return page != nullptr ? page->next : wanted;
    case ui::cmd::kHome:
      return first_topic;
    default:
      return wanted;
  }
}

void ShowHelp(ui::Ui& ui, const HelpState& help, int topic) {
  ui.AbortRequested = false;
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kHelp);
  DrawFrame(ui);

  int wanted = topic;
  while (!ui.AbortRequested) {
    ui::CommandCode command = ui::cmd::kNone;
    if (!help.HelpLoaded) {
      DrawNotLoaded(ui);
      ui::ReadCommandKey(ui, command);
      // Back to the loop test: another key redraws the notice, an abort leaves.
      continue;
    }
    const HelpPage* page = FindHelpPage(help, wanted);
    if (page != nullptr) {
      DrawPage(ui, *page);
    } else {
      DrawSorry(ui);
    }
    ui::ReadCommandKey(ui, command);
    if (ui.AbortRequested) break;
    wanted = HelpTopicAfter(page, command, wanted, topic);
  }

  ui.AbortRequested = false;
  ui::CloseWindowPair(ui, ui::window::kHelp);
  ui::SelectWindow(ui, remembered);
}

}  // namespace orb::help
