#include "graphics/track_setup.h"

#include <functional>
#include <string>

#include "core/core.h"
#include "graphics/graphics.h"
#include "graphics/map_images.h"
#include "orbit/constants.h"
#include "track/track.h"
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

std::string Hint(std::string_view what) {
  return "PRESS " + std::string(ui::glyph::kUpDown) + " TO SELECT " + std::string(what);
}

void WriteHint(ui::Ui& ui, int column, int row, std::string_view text, int width) {
  ui.screen.GotoXY(column, row);
  ui.screen.Write(ui::CentreText(text, width));
}

// Blanks count columns at (column, row) and writes text there.
void WriteField(ui::Ui& ui, int column, int row, int count, std::string_view text) {
  ui.screen.GotoXY(column, row);
  ui::WriteSpaces(ui, count);
  ui.screen.GotoXY(column, row);
  ui.screen.Write(text);
}

// Shows the value in D and reads command keys until Enter, ESC or a key for which on_key says
// the choice is over; Up and Down go to step, F1 to the help topic. Gives the last command.
ui::CommandCode ReadChoice(core::Core& core, int help_topic, const std::function<void()>& show,
                           const std::function<void(bool up)>& step,
                           const std::function<bool(ui::CommandCode)>& ends = {}) {
  ui::Ui& ui = core.ui;
  ui.screen.SetTextAttr(ui.colors.DataEntry());
  ui::CommandCode command = ui::cmd::kNone;
  for (;;) {
    show();
    command = ui::cmd::kNone;
    ui::ReadCommandKey(ui, command);
    if (ui.AbortRequested || command == ui::cmd::kEnter) break;
    if (command == ui::cmd::kUp || command == ui::cmd::kDown) {
      step(command == ui::cmd::kUp);
    } else if (command == ui::cmd::kF1) {
      core::ShowHelp(core, help_topic);
    } else if (ends && ends(command)) {
      break;
    }
  }
  return command;
}

// Index 1..count one up or down, wrapping at both ends.
void StepIndex(std::size_t& index, std::size_t count, bool up) {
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
    if (table[i].name == default_name) n = static_cast<int>(i);
  }
  return n;
}

void ChooseObserver(core::Core& core, track::TrackShared& shared) {
  ui::Ui& ui = core.ui;
  const core::ObserverTable& observers = core.observers;
  if (observers.empty()) return;
  std::size_t index = 1;
  for (std::size_t i = 0; i < observers.size(); ++i) {
    if (observers[i].description == core.defaults.default_observer) index = i + 1;
  }
  const std::uint8_t saved_attr = ui.screen.TextAttr();
  ui.screen.SetTextAttr(ui.colors.Highlight());
  WriteHint(ui, 1, kHintRow, Hint("OBSERVER"), kWidth);
  auto show = [&] { WriteField(ui, 2, 6, 30, observers[index - 1].description); };
  ReadChoice(core, help::kTopicGraphicsSetupObserver, show,
             [&](bool up) { StepIndex(index, observers.size(), up); });
  ui.screen.SetTextAttr(ui.colors.Highlight());
  show();
  shared.CurrentObserver = track::WorkingCopy(observers[index - 1]);
  ui.screen.SetTextAttr(saved_attr);
  ui.screen.GotoXY(1, kHintRow);
  ui.screen.ClearToEndOfLine();
}

void ChooseMap(core::Core& core, GraphicsState& graphics, int& map_number) {
  ui::Ui& ui = core.ui;
  const MapTable& maps = graphics.SmallMapTable;
  int n = DefaultEntry(maps, core.defaults.default_map);
  ui.screen.SetTextAttr(ui.colors.Highlight());
  WriteHint(ui, 1, kHintRow, Hint("MAP"), kWidth);
  ReadChoice(
      core, help::kTopicGraphicsSetupMap,
      [&] { WriteField(ui, 2, kNameRow, 15, maps[static_cast<std::size_t>(n)].name); },
      [&](bool up) { StepNamed(maps, n, up); });
  if (ui.AbortRequested) return;
  if (ui::FileExists(core.defaults.map_path + SmallMapImageFile(n)) &&
      !LoadSmallMap(core, graphics, n)) {
    ui.screen.Write("CANT READ MAP IMAGE");
    return;
  }
  ui.screen.SetTextAttr(ui.colors.Highlight());
  WriteField(ui, 2, kNameRow, 15, graphics.CurrentView.map_name);
  map_number = n;
}

void ChooseGlobe(core::Core& core, const GraphicsState& graphics, int& globe_number) {
  ui::Ui& ui = core.ui;
  const GlobeTable& globes = graphics.GlobeTableC;
  int n = DefaultEntry(globes, core.defaults.default_globe);
  ui.screen.SetTextAttr(ui.colors.Highlight());
  WriteHint(ui, 1, kHintRow, Hint("GLOBE"), kWidth);
  auto show = [&] { WriteField(ui, 20, kNameRow, 15, globes[static_cast<std::size_t>(n)].name); };
  ReadChoice(core, help::kTopicGraphicsSetupGlobe, show,
             [&](bool up) { StepNamed(globes, n, up); });
  if (ui.AbortRequested) return;
  ui.screen.SetTextAttr(ui.colors.Highlight());
  show();
  globe_number = n;
}

core::ObjectRecord NewSatellite() {
  return core::ObjectRecord{};
}

bool HoldsSatellite(const core::ObjectRecord& slot) {
  return !slot.name.empty();
}

int SlotRow(int slot) {
  return 11 + slot;
}

// Edits one slot: Up and Down page through the catalogue; PgUp, PgDn, Home, Enter or ESC end
// it, and the satellite on show goes into the slot whichever key it was.
ui::CommandCode EditSlot(core::Core& core, core::ObjectRecord& slot, int slot_number,
                         std::size_t& index) {
  ui::Ui& ui = core.ui;
  const core::ObjectTable& objects = core.objects;
  const std::uint8_t saved_attr = ui.screen.TextAttr();
  ui.screen.SetTextAttr(ui.colors.Highlight());
  WriteHint(ui, 1, 21, "USE " + std::string(ui::glyph::kUpDown) + " TO SELECT OBJECT", kWidth);
  WriteHint(ui, 1, 22, "USE PGUP & PGDN TO ASSIGN OBJECT", kWidth);
  WriteHint(ui, 1, 23, "USE HOME TO CLEAR ASSIGNMENT", 35);
  if (HoldsSatellite(slot)) {
    index = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (objects[i].name == slot.name) {
        index = i + 1;
        break;
      }
    }
  }
  auto show = [&] { WriteField(ui, 5, SlotRow(slot_number), 10, objects[index - 1].name); };
  const ui::CommandCode command = ReadChoice(
      core, help::kTopicGraphicsSetupObjects, show,
      [&](bool up) { StepIndex(index, objects.size(), up); },
      [](ui::CommandCode c) {
        return c == ui::cmd::kPgUp || c == ui::cmd::kPgDn || c == ui::cmd::kHome;
      });
  ui.screen.SetTextAttr(ui.colors.Highlight());
  show();
  slot = objects[index - 1];
  ui.screen.SetTextAttr(saved_attr);
  ui.screen.GotoXY(1, kHintRow);
  ui.screen.ClearToEndOfLine();
  return command;
}

// The slot's angles from degrees to radians, as the orbit computation takes them (the record's
// fields keep their names; they hold radians from now on).
void ToRadians(core::ObjectRecord& slot) {
  slot.inclination_deg = slot.inclination_deg * orbit::RadiansPerDegree;
  slot.right_ascension_deg = slot.right_ascension_deg * orbit::RadiansPerDegree;
  slot.argument_of_perigee_deg = slot.argument_of_perigee_deg * orbit::RadiansPerDegree;
  slot.mean_anomaly_deg = slot.mean_anomaly_deg * orbit::RadiansPerDegree;
}

void AssignSlots(core::Core& core, GraphicsState& graphics) {
  ui::Ui& ui = core.ui;
  const core::ObjectTable& objects = core.objects;
  if (objects.empty()) return;
  auto& slots = graphics.TrackedObjects;
  for (int j = 1; j <= kSlotCount; ++j) {
    core::ObjectRecord& slot = slots[static_cast<std::size_t>(j - 1)];
    slot = NewSatellite();
    for (const core::ObjectRecord& entry : objects) {
      if (entry.name == core.defaults.default_satellites[static_cast<std::size_t>(j - 1)]) {
        slot = entry;
        break;
      }
    }
    WriteField(ui, 5, SlotRow(j), 10, slot.name);
  }
  int slot_number = 1;
  std::size_t index = 1;
  ui::CommandCode command = ui::cmd::kNone;
  do {
    command = EditSlot(core, slots[static_cast<std::size_t>(slot_number - 1)], slot_number, index);
    if (command == ui::cmd::kPgUp) {
      slot_number = slot_number > 1 ? slot_number - 1 : kSlotCount;
      StepIndex(index, objects.size(), true);
    } else if (command == ui::cmd::kPgDn) {
      slot_number = slot_number < kSlotCount ? slot_number + 1 : 1;
      StepIndex(index, objects.size(), false);
    } else if (command == ui::cmd::kHome) {
      slots[static_cast<std::size_t>(slot_number - 1)] = NewSatellite();
      ui.screen.SetTextAttr(ui.colors.Highlight());
      ui.screen.GotoXY(5, SlotRow(slot_number));
      ui::WriteSpaces(ui, 10);
      slot_number = slot_number > 1 ? slot_number - 1 : kSlotCount;
    }
  } while (command != ui::cmd::kEnter && !ui.AbortRequested);
  if (ui.AbortRequested) return;
  ui.AbortRequested = true;
  for (core::ObjectRecord& slot : slots) {
    if (!HoldsSatellite(slot)) continue;
    ui.AbortRequested = false;
    ToRadians(slot);
  }
}

}  // namespace

void GraphicsTrackSetup(core::Core& core, track::TrackShared& shared, GraphicsState& graphics,
                        int& map_number, int& globe_number) {
  ui::Ui& ui = core.ui;
  auto& screen = ui.screen;
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kSetupScreen);
  ui::DrawScreenHeading(ui, ui.colors.Normal(), "G R A P H I C S   T R A C K", kWidth);
  screen.GotoXY(1, 3);
  screen.Write(ui::CentreText("SELECT OBSERVER AND SATELLITE", kWidth));
  screen.GotoXY(2, 5);
  screen.Write("OBSERVATION POINT");
  screen.GotoXY(2, 8);
  screen.Write("MAP");
  screen.GotoXY(20, 8);
  screen.Write("GLOBE");
  screen.GotoXY(2, 11);
  screen.Write("OBJECTS TO TRACK");
  for (int j = 1; j <= kSlotCount; ++j) {
    screen.GotoXY(2, SlotRow(j));
    screen.Write(ui::PadLeft(std::to_string(j), 2));
  }
  ChooseObserver(core, shared);
  if (!ui.AbortRequested) ChooseMap(core, graphics, map_number);
  if (!ui.AbortRequested) ChooseGlobe(core, graphics, globe_number);
  if (!ui.AbortRequested) AssignSlots(core, graphics);
  ui::CloseWindowPair(ui, ui::window::kSetupScreen);
  ui::SelectWindow(ui, remembered);
}

}  // namespace orb::graphics
