/*
 * Runs the set-up screen that comes before a graphics track: observer, start map, start globe,
 * then the satellite slots. GraphicsTrackSetup fixes this order and skips the remaining choices
 * once AbortRequested is set. The observer goes into the shared track data, the satellites into
 * TrackedObjects, and the map and globe numbers into the caller's references. The choosers share
 * one pattern: an index held outside the list routine, a callback that shows its entry and one
 * that steps it.
 */
#include "graphics/track_setup.h"

#include <string>

#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/constants.h"
#include "track/setup_notes.h"
#include "track/track.h"
#include "ui/form.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::graphics {
namespace {

constexpr int kWidth = 36;
constexpr int kHintRow = 22;
constexpr int kNameRow = 9;
constexpr int kSlotCount = 8;

ui::Hint Hint(std::string_view what) {
  return {.row = kHintRow,
          .text = "PRESS " + std::string(ui::glyph::kUpDown) + " TO SELECT " + std::string(what)};
}

constexpr ui::Place kObserverPlace{2, 6, 30};
constexpr ui::Place kMapPlace{2, kNameRow, 15};
constexpr ui::Place kGlobePlace{20, kNameRow, 15};

// Index 1..count one up or down, wrapping at both ends.
void StepIndex(std::size_t& index, std::size_t count, bool up) {
  // With three entries, up from 1 gives 3 and down from 3 gives 1. The count must be at least 1,
  // or up would give 0 and the callers' index - 1 would leave the table.
  if (up) {
    index = index > 1 ? index - 1 : count;
  } else {
    index = index < count ? index + 1 : 1;
  }
}

// The next (or previous) entry with a name, wrapping; after a full round the same entry.
template <typename Table>
void StepNamed(const Table& table, int& n, bool up) {
  const int count = static_cast<int>(table.size());
  for (int moves = 0; moves < count; ++moves) {
    // Adding count before the remainder keeps the result from going negative: in a table of 8, up
    // from 0 gives (0 + 8 - 1) % 8 = 7. The last move lands on the starting entry, so a table
    // without names ends too.
    n = up ? (n + count - 1) % count : (n + 1) % count;
    if (!table[static_cast<std::size_t>(n)].name.empty()) return;
  }
}

// The last entry named like the default, else 0. An empty default names no entry: absent
// entries have empty names too, and a fresh settings file has no default view.
template <typename Table>
int DefaultEntry(const Table& table, const std::string& default_name) {
  int n = 0;
  if (default_name.empty()) return n;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // There is no break, so a later entry with the same name replaces an earlier one.
    if (table[i].name == default_name) n = static_cast<int>(i);
  }
  return n;
}

void ChooseObserver(core::Core& core, track::TrackShared& shared) {
  ui::Ui& ui = core.ui;
  const core::ObserverTable& observers = core.observers;
  // With no entries observers[index - 1] would read outside the table; CurrentObserver then stays
  // as it was.
  if (observers.empty()) return;
  std::size_t index = 1;
  for (std::size_t i = 0; i < observers.size(); ++i) {
    // The last of several equal descriptions wins; without a match the list opens on the first
    // observer.
    if (observers[i].description == core.defaults.default_observer) index = i + 1;
  }
  ui::RunChoice(
      ui, {.hints = {Hint("OBSERVER")},
           .chooser = {
               .show = [&] { ui::ShowValue(ui, kObserverPlace, observers[index - 1].description); },
               .step = [&](bool up) { StepIndex(index, observers.size(), up); },
               .help = [&] { core::ShowHelp(core, help::kTopicGraphicsSetupObserver); }}});
  // AbortRequested is not tested first, so the observer on show is stored after ESC as well.
  shared.CurrentObserver = track::WorkingCopy(observers[index - 1]);
}

void ChooseMap(core::Core& core, GraphicsState& graphics, int& map_number) {
  ui::Ui& ui = core.ui;
  const MapTable& maps = graphics.SmallMapTable;
  int n = DefaultEntry(maps, core.defaults.default_map);
  ui.screen.SetTextAttr(ui.colors.Highlight());
  ui::ShowHint(ui, Hint("MAP"));
  ui::RunListChooser(
      ui, {.show = [&] { ui::ShowValue(ui, kMapPlace, maps[static_cast<std::size_t>(n)].name); },
           .step = [&](bool up) { StepNamed(maps, n, up); },
           .help = [&] { core::ShowHelp(core, help::kTopicGraphicsSetupMap); }});
  if (ui.AbortRequested) return;
  // A missing image file is passed over and the choice still counts. A file that exists but cannot
  // be loaded gives the message, and map_number keeps the caller's value.
  if (ui::FileExists(core.defaults.map_path + SmallMapImageFile(n)) &&
      !LoadSmallMap(core, graphics, n)) {
    ui.screen.Write("CANT READ MAP IMAGE");
    return;
  }
  ui.screen.SetTextAttr(ui.colors.Highlight());
  ui::ShowValue(ui, kMapPlace, graphics.CurrentView.map_name);
  map_number = n;
}

void ChooseGlobe(core::Core& core, const GraphicsState& graphics, int& globe_number) {
  ui::Ui& ui = core.ui;
  const GlobeTable& globes = graphics.GlobeTableC;
  int n = DefaultEntry(globes, core.defaults.default_globe);
  ui.screen.SetTextAttr(ui.colors.Highlight());
  ui::ShowHint(ui, Hint("GLOBE"));
  auto show = [&] { ui::ShowValue(ui, kGlobePlace, globes[static_cast<std::size_t>(n)].name); };
  ui::RunListChooser(ui, {.show = show,
                          .step = [&](bool up) { StepNamed(globes, n, up); },
                          .help = [&] { core::ShowHelp(core, help::kTopicGraphicsSetupGlobe); }});
  if (ui.AbortRequested) return;
  ui.screen.SetTextAttr(ui.colors.Highlight());
  show();
  globe_number = n;
}

core::ObjectRecord NewSatellite() {
  return core::ObjectRecord{};
}

// The empty name is the mark of a free slot; Home and the final check in AssignSlots both depend
// on it.
bool HoldsSatellite(const core::ObjectRecord& slot) {
  return !slot.name.empty();
}

// Slots 1 to 8 fall on rows 12 to 19, below the heading on row 11 and above the hints from row 21.
int SlotRow(int slot) {
  return 11 + slot;
}

ui::Place SlotPlace(int slot) {
  return {5, SlotRow(slot), 10};
}

// Edits one slot: Up and Down page through the catalogue; PgUp, PgDn, Home, Enter or ESC end
// it, and the satellite on show goes into the slot whichever key it was.
ui::CommandCode EditSlot(core::Core& core, core::ObjectRecord& slot, int slot_number,
                         std::size_t& index, track::SetupNotes& notes) {
  ui::Ui& ui = core.ui;
  const core::ObjectTable& objects = core.objects;
  if (HoldsSatellite(slot)) {
    // index carries over between calls: an occupied slot opens on its own satellite, a free one
    // goes on from where the caller left it. Starting at objects.size() makes the last entry the
    // fallback when no name matches.
    index = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].name == slot.name) {
        index = i + 1;
        break;
      }
    }
  }
  const ui::CommandCode command = ui::RunChoice(
      ui, {.hints = {{.row = 21,
                      .text = "USE " + std::string(ui::glyph::kUpDown) + " TO SELECT OBJECT"},
                     {.row = 22, .text = "USE PGUP & PGDN TO ASSIGN OBJECT"},
                     {.row = 23, .text = "USE HOME TO CLEAR ASSIGNMENT", .width = 35}},
           .chooser = {
               .show =
                   [&] {
                     ui::ShowValue(ui, SlotPlace(slot_number), objects[index - 1].name);
                     notes.Show(objects[index - 1]);
                   },
               .step = [&](bool up) { StepIndex(index, objects.size(), up); },
               .help = [&] { core::ShowHelp(core, help::kTopicGraphicsSetupObjects); },
               .ends =
                   [](ui::CommandCode c) {
                     return c == ui::cmd::kPgUp || c == ui::cmd::kPgDn || c == ui::cmd::kHome;
                   }}});
  slot = objects[index - 1];
  return command;
}

void AssignSlots(core::Core& core, GraphicsState& graphics, track::SetupNotes& notes) {
  ui::Ui& ui = core.ui;
  const core::ObjectTable& objects = core.objects;
  if (objects.empty()) return;
  auto& slots = graphics.TrackedObjects;
  for (int j = 1; j <= kSlotCount; ++j) {
    core::ObjectRecord& slot = slots[static_cast<std::size_t>(j - 1)];
    // Emptied first, so a default name missing from the catalogue leaves the slot free instead of
    // keeping an earlier satellite.
    slot = NewSatellite();
    for (const core::ObjectRecord& entry : objects) {
      if (entry.name == core.defaults.default_satellites[static_cast<std::size_t>(j - 1)]) {
        slot = entry;
        break;
      }
    }
    ui::ShowValue(ui, SlotPlace(j), slot.name);
  }
  int slot_number = 1;
  std::size_t index = 1;
  ui::CommandCode command = ui::cmd::kNone;
  do {
    command = EditSlot(core, slots[static_cast<std::size_t>(slot_number - 1)], slot_number, index,
                       notes);
    if (command == ui::cmd::kPgUp) {
      slot_number = slot_number > 1 ? slot_number - 1 : kSlotCount;
      // The satellite moves along with the slot: PgUp on slot 3 showing entry 5 goes to slot 2 and
      // entry 4. That entry is offered only if slot 2 is free, because EditSlot looks up the index
      // anew for an occupied slot.
      StepIndex(index, objects.size(), true);
    } else if (command == ui::cmd::kPgDn) {
      slot_number = slot_number < kSlotCount ? slot_number + 1 : 1;
      StepIndex(index, objects.size(), false);
    } else if (command == ui::cmd::kHome) {
      // EditSlot has just stored the satellite on show, so the clearing must come after it. The
      // index is not stepped, so a free slot reached next offers the same satellite.
      slots[static_cast<std::size_t>(slot_number - 1)] = NewSatellite();
      ui.screen.SetTextAttr(ui.colors.Highlight());
      ui::ShowValue(ui, SlotPlace(slot_number), "");
      slot_number = slot_number > 1 ? slot_number - 1 : kSlotCount;
    }
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  if (ui.AbortRequested) return;
  // The flag doubles as the answer not to start the track: raised first, then lowered if any slot
  // is occupied.
  ui.AbortRequested = true;
  for (const core::ObjectRecord& slot : slots) {
    if (HoldsSatellite(slot)) ui.AbortRequested = false;
  }
}

ui::ScreenText SetupText() {
  ui::ScreenText text{
      .title = "G R A P H I C S   T R A C K",
      .title_columns = kWidth,
      .labels = {{.row = 3, .text = "SELECT OBSERVER AND SATELLITE", .centred = kWidth},
                 {.column = 2, .row = 5, .text = "OBSERVATION POINT"},
                 {.column = 2, .row = 8, .text = "MAP"},
                 {.column = 20, .row = 8, .text = "GLOBE"},
                 {.column = 2, .row = 11, .text = "OBJECTS TO TRACK"}}};
  for (int j = 1; j <= kSlotCount; ++j) {
    text.labels.push_back(
        {.column = 2, .row = SlotRow(j), .text = ui::PadLeft(std::to_string(j), 2)});
  }
  return text;
}

}  // namespace

void GraphicsTrackSetup(core::Core& core, track::TrackShared& shared, GraphicsState& graphics,
                        int& map_number, int& globe_number) {
  ui::Ui& ui = core.ui;
  ui::WindowScope window(ui, ui::window::kSetupScreen);
  ui::DrawScreenText(ui, SetupText());
  ChooseObserver(core, shared);
  if (!ui.AbortRequested) ChooseMap(core, graphics, map_number);
  if (!ui.AbortRequested) ChooseGlobe(core, graphics, globe_number);
  // Built after ChooseObserver because it is given shared, which by then holds the chosen
  // observer. Declared after window, it is also destroyed before it.
  track::SetupNotes notes(core, shared);
  if (!ui.AbortRequested) AssignSlots(core, graphics, notes);
}

}  // namespace orb::graphics
