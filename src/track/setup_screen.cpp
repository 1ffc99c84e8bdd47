#include "track/setup_screen.h"

#include <functional>

#include "core/core.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"

namespace orb::track {
namespace {

constexpr int kWidth = 36;
constexpr int kHintRow = 22;

// One choice: a hint, the value shown in D while Up/Down change it, F1 help, Enter accepts;
// at the end the value is shown once more in H (show's final).
void RunChoice(core::Core& core, const char* hint, int help_topic,
               const std::function<void(bool final)>& show, const std::function<void(bool up)>& change) {
  ui::Ui& ui = core.ui;
  auto& screen = ui.screen;
  const std::uint8_t saved_attr = screen.TextAttr();
  screen.SetTextAttr(ui.colors.Highlight());
  screen.GotoXY(1, kHintRow);
  screen.Write(ui::CentreText("PRESS " + std::string(ui::glyph::kUpDown) + hint, kWidth));
  screen.SetTextAttr(ui.colors.DataEntry());
  ui::CommandCode command = ui::cmd::kNone;
  do {
    show(false);
    command = ui::cmd::kNone;
    ui::ReadCommandKey(ui, command);
    if (ui.AbortRequested) break;
    if (command == ui::cmd::kUp) {
      change(true);
    } else if (command == ui::cmd::kDown) {
      change(false);
    } else if (command == ui::cmd::kF1) {
      core::ShowHelp(core, help_topic);
    }
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  screen.SetTextAttr(ui.colors.Highlight());
  show(true);
  screen.SetTextAttr(saved_attr);
  screen.GotoXY(1, kHintRow);
  screen.ClearToEndOfLine();
}

void Step(std::size_t& index, std::size_t count, bool up) {
  if (up) {
    index = index > 1 ? index - 1 : count;
  } else {
    index = index < count ? index + 1 : 1;
  }
}

}  // namespace

void SelectObjectAndObserver(core::Core& core, TrackShared& shared, SatelliteCopy& satellite) {
  ui::Ui& ui = core.ui;
  auto& screen = ui.screen;
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kSetupScreen);
  ui::DrawScreenHeading(ui, ui.colors.Normal(), "T E X T   T R A C K", kWidth);
  screen.GotoXY(1, 3);
  screen.Write(ui::CentreText("SELECT OBJECT AND OBSERVER", kWidth));
  screen.GotoXY(2, 8);
  screen.Write("OBJECT NAME");
  screen.GotoXY(2, 11);
  screen.Write("OBSERVATION POINT NAME");
  screen.GotoXY(2, 14);
  screen.Write("PRINT ALL POINTS?");

  const core::ObjectTable& objects = core.objects;
  if (!objects.empty()) {
    std::size_t index = 1;
    satellite = WorkingCopy(core::ObjectRecord{});
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].name == core.defaults.default_satellites[0]) {
        satellite = WorkingCopy(objects[i]);
        index = i + 1;
      }
    }
    RunChoice(
        core, " TO SELECT OBJECT", help::kTopicTextSetupObject,
        [&](bool) {
          screen.GotoXY(2, 9);
          ui::WriteSpaces(ui, 10);
          screen.GotoXY(2, 9);
          screen.Write(objects[index - 1].name);
        },
        [&](bool up) { Step(index, objects.size(), up); });
    satellite = WorkingCopy(objects[index - 1]);
  }

  const core::ObserverTable& observers = core.observers;
  if (!ui.AbortRequested && !observers.empty()) {
    std::size_t index = 1;
    for (std::size_t i = 0; i < observers.size(); ++i) {
      if (observers[i].description == core.defaults.default_observer) index = i + 1;
    }
    RunChoice(
        core, " TO SELECT OBSERVER", help::kTopicTextSetupObserver,
        [&](bool) {
          screen.GotoXY(2, 12);
          ui::WriteSpaces(ui, 30);
          screen.GotoXY(2, 12);
          screen.Write(observers[index - 1].description);
        },
        [&](bool up) { Step(index, observers.size(), up); });
    shared.CurrentObserver = WorkingCopy(observers[index - 1]);
  }

  if (!ui.AbortRequested) {
    RunChoice(
        core, " TO CHANGE ANSWER", help::kTopicTextSetupPrintAll,
        [&](bool final) {
          screen.GotoXY(5, 15);
          ui::WriteSpaces(ui, 3);
          screen.GotoXY(5, 15);
          screen.Write(shared.PrintAllPoints ? "YES" : (final ? "NO" : "NO "));
        },
        [&](bool) { shared.PrintAllPoints = !shared.PrintAllPoints; });
  }
  ui::CloseWindowPair(ui, ui::window::kSetupScreen);
  ui::SelectWindow(ui, remembered);
}

}  // namespace orb::track
