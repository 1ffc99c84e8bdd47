/*
 * Asks the text track's three set-up questions in one window: the object, the observer and whether
 * all points are printed. Each question is a chooser whose callbacks share a 1-based index or a
 * flag with the code around them, and a picked entry is copied into the caller's record once its
 * chooser returns. ESC sets AbortRequested, which skips the questions that are still to come.
 */
#include "track/setup_screen.h"

#include <string>

#include "core/core.h"
#include "track/setup_notes.h"
#include "ui/form.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::track {
namespace {

constexpr int kWidth = 36;

const ui::ScreenText kSetupText{
    .title = "T E X T   T R A C K",
    .title_columns = kWidth,
    .labels = {{.row = 3, .text = "SELECT OBJECT AND OBSERVER", .centred = kWidth},
               {.column = 2, .row = 8, .text = "OBJECT NAME"},
               {.column = 2, .row = 11, .text = "OBSERVATION POINT NAME"},
               {.column = 2, .row = 14, .text = "PRINT ALL POINTS?"}}};

constexpr ui::Place kObjectPlace{2, 9, 10};
constexpr ui::Place kObserverPlace{2, 12, 30};
constexpr ui::Place kPrintAllPlace{5, 15, 3};

ui::Hint Hint(std::string_view rest) {
  return {.row = 22, .text = "PRESS " + std::string(ui::glyph::kUpDown) + std::string(rest)};
}

// Wraps a 1-based index at both ends: with count 5, up from 1 gives 5 and down from 5 gives 1.
// count must be at least 1, which the callers ensure by testing for an empty table first.
void Step(std::size_t& index, std::size_t count, bool up) {
  if (up) {
    index = index > 1 ? index - 1 : count;
  } else {
    index = index < count ? index + 1 : 1;
  }
}

}  // namespace

void SelectObjectAndObserver(core::Core& core, TrackShared& shared,
                             orbit::WorkingSatellite& satellite) {
  ui::Ui& ui = core.ui;
  ui::WindowScope window(ui, ui::window::kSetupScreen);
  ui::DrawScreenText(ui, kSetupText);
  SetupNotes notes(core, shared);

  const core::ObjectTable& objects = core.objects;
  if (!objects.empty()) {
    std::size_t index = 1;
    satellite = WorkingCopy(core::ObjectRecord{});
    // There is no break, so the last of several objects with the default's name wins. Without a
    // match index stays 1 and the first object is offered.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].name == core.defaults.default_satellites[0]) {
        satellite = WorkingCopy(objects[i]);
        index = i + 1;
      }
    }
    ui::RunChoice(
        ui, {.hints = {Hint(" TO SELECT OBJECT")},
             .chooser = {.show =
                             [&] {
                               ui::ShowValue(ui, kObjectPlace, objects[index - 1].name);
                               notes.Show(objects[index - 1]);
                             },
                         .step = [&](bool up) { Step(index, objects.size(), up); },
                         .help = [&] { core::ShowHelp(core, help::kTopicTextSetupObject); },
                         .character =
                             [&](char c) {
                               // satellite is settled only after the chooser returns, so the key
                               // gets a fresh copy of the entry on show, with the observer the
                               // next question would offer.
                               notes.Key(c, WorkingCopy(objects[index - 1]),
                                         notes.OfferedObserver());
                             }}});
    satellite = WorkingCopy(objects[index - 1]);
  }

  const core::ObserverTable& observers = core.observers;
  // With an empty table CurrentObserver keeps what it held before.
  if (!ui.AbortRequested && !observers.empty()) {
    std::size_t index = 1;
    for (std::size_t i = 0; i < observers.size(); ++i) {
      if (observers[i].description == core.defaults.default_observer) index = i + 1;
    }
    ui::RunChoice(
        ui,
        {.hints = {Hint(" TO SELECT OBSERVER")},
         .chooser = {
             .show = [&] { ui::ShowValue(ui, kObserverPlace, observers[index - 1].description); },
             .step = [&](bool up) { Step(index, observers.size(), up); },
             .help = [&] { core::ShowHelp(core, help::kTopicTextSetupObserver); },
             .character =
                 [&](char c) { notes.Key(c, satellite, WorkingCopy(observers[index - 1])); }}});
    shared.CurrentObserver = WorkingCopy(observers[index - 1]);
  }

  if (!ui.AbortRequested) {
    // The blank after NO makes it as long as YES, so it covers all three columns while the answer
    // is still changing.
    auto show = [&](bool final) {
      ui::ShowValue(ui, kPrintAllPlace, shared.PrintAllPoints ? "YES" : (final ? "NO" : "NO "));
    };
    // With two answers either direction is the same flip, so the step's argument is ignored. The
    // first answer shown is whatever the flag already held.
    ui::RunChoice(
        ui, {.hints = {Hint(" TO CHANGE ANSWER")},
             .chooser = {.show = [&] { show(false); },
                         .step = [&](bool) { shared.PrintAllPoints = !shared.PrintAllPoints; },
                         .help = [&] { core::ShowHelp(core, help::kTopicTextSetupPrintAll); },
                         .character =
                             [&](char c) { notes.Key(c, satellite, shared.CurrentObserver); }},
             .final = [&] { show(true); }});
  }
}

}  // namespace orb::track
