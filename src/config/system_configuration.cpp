#include "config/system_configuration.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "core/startup.h"
#include "platform/dos/dos_file.h"
#include "ui/attention.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/window_numbers.h"
#include "views/view_parameters.h"

namespace orb::config {
namespace {

constexpr std::string_view kTitle = "S Y S T E M   C O N F I G U R A T I O N ";
constexpr int kTitleColumns = 74;
constexpr int kRuleColumns = 75;
constexpr int kPromptRow = 22;
constexpr int kFieldCount = 8;

constexpr int kValueColumn = 17;
constexpr int kWordColumn = 25;
constexpr int kObserverRow = 4, kMapRow = 5, kGlobeRow = 6;
constexpr int kDataPathRow = 17, kMapPathRow = 18, kMeasuresRow = 19, kTimeRow = 20;
int SatelliteRow(int slot) {
  return 7 + slot;
}

// The columns a value is cleared over before it is written: the text's capacity, so that a
// shorter value never leaves the end of a longer one on show.
constexpr int kObserverColumns = 30;
constexpr int kViewNameColumns = 15;
constexpr int kSatelliteColumns = 20;
constexpr int kPathColumns = 30;
constexpr std::size_t kPathChars = 30;

constexpr std::string_view kQuestion =
    "IS EVERYTHING CORRECT (Y/N)? (<\xC4\xD9 = Y   ESC = IGNORE CHANGES) ";

enum Field { kObserver = 1, kMap, kGlobe, kSatellites, kDataPath, kMapPath, kMeasures, kTime };

std::string UpDown(std::string_view rest) {
  return std::string(ui::glyph::kUpDown) + std::string(rest);
}

class SystemScreen {
 public:
  SystemScreen(core::Core& core, const views::ViewCatalogue& views)
      : core_(core), ui_(core.ui), screen_(core.ui.screen), defaults_(core.defaults) {
    for (const views::MapParameters& map : views.SmallMapTable)
      map_names_.push_back(map.name);
    for (const views::GlobeParameters& globe : views.GlobeTableC) {
      globe_names_.push_back(globe.name);
    }
  }

  void Draw() {
    ui::DrawScreenHeading(ui_, ui_.colors.Normal(), kTitle, kTitleColumns);
    screen_.SetTextAttr(ui_.colors.Title());
    screen_.GotoXY(1, 2);
    screen_.Write(std::string(kRuleColumns, '_'));
    screen_.SetTextAttr(ui_.colors.Normal());
    auto label = [&](int row, std::string_view text) {
      screen_.GotoXY(1, row);
      screen_.Write(text);
    };
    label(3, "      SYSTEM DEFAULTS   ");
    label(kObserverRow, " OBSERVER     \xB3 ");
    label(kMapRow, " MAP          \xB3 ");
    label(kGlobeRow, " GLOBE        \xB3 ");
    label(7, " SATELLITES ");
    for (int slot = 1; slot <= 8; ++slot) {
      label(SatelliteRow(slot), "   " + std::to_string(slot) + "          \xB3");
    }
    label(kDataPathRow, " DATA PATH    \xB3");
    label(kMapPathRow, " MAP  PATH    \xB3");
    label(kMeasuresRow, " USE METRIC SYSTEM ");
    label(kTimeRow, " USE UTC OR LOCAL TIME");
    DrawValues();
  }

  // Every current value in H.
  void DrawValues() {
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(kObserverRow, kObserverColumns, defaults_.default_observer);
    Show(kMapRow, kViewNameColumns, defaults_.default_map);
    Show(kGlobeRow, kViewNameColumns, defaults_.default_globe);
    for (int slot = 1; slot <= 8; ++slot) {
      Show(SatelliteRow(slot), kSatelliteColumns, defaults_.default_satellites[slot - 1]);
    }
    Show(kDataPathRow, kPathColumns, defaults_.data_path);
    Show(kMapPathRow, kPathColumns, defaults_.map_path);
    ShowWord(kMeasuresRow, MeasuresWord());
    ShowWord(kTimeRow, TimeWord());
    screen_.SetTextAttr(saved);
  }

  void RunStep() {
    switch (field_) {
      case kObserver:
        ObserverStep();
        break;
      case kMap:
        ViewStep(map_names_, defaults_.default_map, kMapRow, "MAP", help::kTopicSystemMap);
        break;
      case kGlobe:
        ViewStep(globe_names_, defaults_.default_globe, kGlobeRow, "GLOBE",
                 help::kTopicSystemGlobe);
        break;
      case kSatellites:
        SatellitesStep();
        break;
      case kDataPath:
        PathStep(defaults_.data_path, kDataPathRow,
                 "ENTER THE DRIVE AND SUBDIRECTORY FOR DATA    PRESS <\xC4\xD9 TO ACCEPT",
                 help::kTopicSystemDataPath);
        break;
      case kMapPath:
        PathStep(defaults_.map_path, kMapPathRow,
                 "ENTER THE DRIVE AND SUBDIRECTORY FOR MAPS    PRESS <\xC4\xD9 TO ACCEPT",
                 help::kTopicSystemMapPath);
        break;
      case kMeasures:
        ToggleStep(defaults_.metric, kMeasuresRow, help::kTopicSystemMeasures);
        break;
      default:
        ToggleStep(defaults_.utc, kTimeRow, help::kTopicSystemTime);
        break;
    }
  }

 private:
  void NextField() { field_ = field_ % kFieldCount + 1; }

  void Show(int row, int columns, std::string_view text) {
    screen_.GotoXY(kValueColumn, row);
    ui::WriteSpaces(ui_, columns);
    screen_.GotoXY(kValueColumn, row);
    screen_.Write(text);
  }

  void ShowWord(int row, std::string_view word) {
    screen_.GotoXY(kWordColumn, row);
    screen_.Write(word);
  }

  std::string_view MeasuresWord() const { return defaults_.metric != 0 ? "METRIC " : "ENGLISH"; }
  std::string_view TimeWord() const { return defaults_.utc != 0 ? " UTC " : "LOCAL"; }

  void Prompt(std::string_view text, int width) {
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.Highlight());
    screen_.GotoXY(1, kPromptRow);
    screen_.Write(ui::CentreText(text, width));
    screen_.SetTextAttr(saved);
  }

  void ClearPrompt() {
    screen_.GotoXY(1, kPromptRow);
    screen_.ClearToEndOfLine();
  }

  // Reads a command key (Enter, cursor and function keys, ESC); F1 shows the field's help and
  // reads again. Gives kNone after ESC, with AbortRequested set.
  ui::CommandCode ReadKey(int help_topic) {
    for (;;) {
      ui::CommandCode command = ui::cmd::kNone;
      ui::ReadCommandKey(ui_, command);
      if (ui_.AbortRequested) return ui::cmd::kNone;
      if (command != ui::cmd::kF1) return command;
      core::ShowHelp(core_, help_topic);
    }
  }

  // The observer on show becomes the default, also when ESC ends the choice.
  void ObserverStep() {
    const core::ObserverTable& observers = core_.observers;
    if (observers.empty()) {
      defaults_.default_observer.clear();
      DrawValues();
      NextField();
      return;
    }
    Prompt("PRESS " + UpDown(" TO SELECT OBSERVER  <\xC4\xC4\xD9 TO ACCEPT"), 74);
    std::size_t index = 1;
    for (std::size_t i = 0; i < observers.size(); ++i) {
      if (observers[i].description == defaults_.default_observer) index = i + 1;
    }
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.DataEntry());
    for (;;) {
      Show(kObserverRow, kObserverColumns, observers[index - 1].description);
      const ui::CommandCode command = ReadKey(help::kTopicSystemObserver);
      if (ui_.AbortRequested || command == ui::cmd::kEnter) break;
      if (command == ui::cmd::kUp) index = index > 1 ? index - 1 : observers.size();
      if (command == ui::cmd::kDown) index = index < observers.size() ? index + 1 : 1;
    }
    defaults_.default_observer = observers[index - 1].description;
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(kObserverRow, kObserverColumns, defaults_.default_observer);
    screen_.SetTextAttr(saved);
    ClearPrompt();
    NextField();
  }

  // A map (8 entries, 0..7) or a globe (4 entries, 0..3) among the entries that have a name.
  // ESC leaves the default as it was and the field where it is.
  void ViewStep(const std::vector<std::string>& names, std::string& default_name, int row,
                std::string_view what, int help_topic) {
    const std::size_t count = names.size();
    auto present = [&](std::size_t i) { return !names[i].empty(); };
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) any = any || present(i);
    if (!any) {
      default_name.clear();
      DrawValues();
      NextField();
      return;
    }
    Prompt("PRESS " + UpDown(" TO SELECT " + std::string(what) + "  <\xC4\xC4\xD9 TO ACCEPT"), 74);
    // The default is looked for from entry 1 on, entry 0 last; without it the choice starts at
    // entry 0, or at the first entry there is when 0 has none.
    std::size_t index = count;
    for (std::size_t k = 1; k <= count && index == count; ++k) {
      const std::size_t i = k % count;
      if (present(i) && names[i] == default_name) index = i;
    }
    for (std::size_t i = 0; i < count && index == count; ++i) {
      if (present(i)) index = i;
    }
    auto step = [&](bool up) {
      for (std::size_t tried = 0; tried < count; ++tried) {
        index = up ? (index + count - 1) % count : (index + 1) % count;
        if (present(index)) return;
      }
    };
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.DataEntry());
    for (;;) {
      Show(row, kViewNameColumns, names[index]);
      const ui::CommandCode command = ReadKey(help_topic);
      if (ui_.AbortRequested || command == ui::cmd::kEnter) break;
      if (command == ui::cmd::kUp) step(true);
      if (command == ui::cmd::kDown) step(false);
    }
    const bool accepted = !ui_.AbortRequested;
    if (accepted) default_name = names[index];
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(row, kViewNameColumns, default_name);
    screen_.SetTextAttr(saved);
    if (accepted) {
      ClearPrompt();
      NextField();
    }
  }

  // The eight default satellites, slot by slot: PgDn assigns the next satellite to the next
  // slot, Home clears a slot and moves up. The satellite on show is assigned to its slot
  // whatever key ends the slot's choice, ESC included.
  void SatellitesStep() {
    const core::ObjectTable& objects = core_.objects;
    if (objects.empty()) {
      for (std::string& name : defaults_.default_satellites) name.clear();
      DrawValues();
      NextField();
      return;
    }
    const std::size_t count = objects.size();
    const std::uint8_t saved = screen_.TextAttr();
    int slot = 1;
    std::size_t candidate = 1;
    ui::CommandCode command = ui::cmd::kNone;
    do {
      Prompt(UpDown(" SELECTS | PGUP/PGDN ASSIGNS | HOME CLEARS | RETURN = DONE"), 73);
      std::string& assigned = defaults_.default_satellites[static_cast<std::size_t>(slot - 1)];
      if (!assigned.empty()) {
        candidate = count;
        for (std::size_t i = 0; i < count; ++i) {
          if (objects[i].name == assigned) {
            candidate = i + 1;
            break;
          }
        }
      }
      screen_.SetTextAttr(ui_.colors.DataEntry());
      for (;;) {
        Show(SatelliteRow(slot), kSatelliteColumns, objects[candidate - 1].name);
        command = ReadKey(help::kTopicSystemSatellites);
        if (ui_.AbortRequested || command == ui::cmd::kPgUp || command == ui::cmd::kPgDn ||
            command == ui::cmd::kHome || command == ui::cmd::kEnter) {
          break;
        }
        if (command == ui::cmd::kUp) candidate = candidate > 1 ? candidate - 1 : count;
        if (command == ui::cmd::kDown) candidate = candidate < count ? candidate + 1 : 1;
      }
      assigned = objects[candidate - 1].name;
      screen_.SetTextAttr(ui_.colors.Highlight());
      Show(SatelliteRow(slot), kSatelliteColumns, assigned);
      if (ui_.AbortRequested) break;
      if (command == ui::cmd::kPgUp) {
        slot = slot > 1 ? slot - 1 : 8;
        candidate = candidate > 1 ? candidate - 1 : count;
      } else if (command == ui::cmd::kPgDn) {
        slot = slot < 8 ? slot + 1 : 1;
        candidate = candidate < count ? candidate + 1 : 1;
      } else if (command == ui::cmd::kHome) {
        assigned.clear();
        Show(SatelliteRow(slot), kSatelliteColumns, "");
        slot = slot > 1 ? slot - 1 : 8;
      }
    } while (command != ui::cmd::kEnter);
    screen_.SetTextAttr(saved);
    if (!ui_.AbortRequested) ClearPrompt();
    NextField();
  }

  // A directory typed in: kept only when it passes the probe. ESC leaves it as it was and the
  // field where it is.
  void PathStep(std::string& path, int row, std::string_view prompt, int help_topic) {
    Prompt(prompt, 75);
    ui::SetCursorHidden(ui_, false);
    const std::uint8_t saved = screen_.TextAttr();
    std::string text = path;
    for (;;) {
      screen_.SetTextAttr(ui_.colors.DataEntry());
      screen_.GotoXY(kValueColumn, row);
      ui::CommandCode exit_command = ui::cmd::kNone;
      ui::EditField(ui_, text, static_cast<int>(kPathChars), ui::CharRange(' ', 'z'), exit_command);
      if (ui_.AbortRequested) break;
      text = ui::RemoveBlanks(text);
      if (exit_command == ui::cmd::kF1) {
        core::ShowHelp(core_, help_topic);
        continue;
      }
      text = NormalisePath(text);
      if (text.size() > kPathChars) {
        // The separator does not fit: the directory could not be kept whole.
        ui::ShowAttention(
            ui_, {"THE PATH YOU IDENTIFIED IS TOO LONG", "PRESS RETURN TO TRY AGAIN..."}, 6);
        continue;
      }
      if (PathExists(core_, text)) break;
    }
    const bool accepted = !ui_.AbortRequested;
    if (accepted) path = text;
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(row, kPathColumns, path);
    ui::SetCursorHidden(ui_, true);
    screen_.SetTextAttr(saved);
    if (accepted) {
      ClearPrompt();
      NextField();
    }
  }

  // Insert flips the flag; any other key, ESC included, ends the step.
  void ToggleStep(std::uint8_t& flag, int row, int help_topic) {
    Prompt("PRESS INSERT TO CHANGE,  <\xC4\xC4\xD9 TO ACCEPT", 75);
    const std::uint8_t saved = screen_.TextAttr();
    auto word = [&] { return row == kMeasuresRow ? MeasuresWord() : TimeWord(); };
    screen_.SetTextAttr(ui_.colors.DataEntry());
    ShowWord(row, word());
    for (;;) {
      const ui::CommandCode command = ReadKey(help_topic);
      if (ui_.AbortRequested || command != ui::cmd::kIns) break;
      flag = flag != 0 ? 0 : 1;
      ShowWord(row, word());
    }
    screen_.SetTextAttr(ui_.colors.Highlight());
    ShowWord(row, word());
    screen_.SetTextAttr(saved);
    ClearPrompt();
    NextField();
  }

  core::Core& core_;
  ui::Ui& ui_;
  platform::TextScreen& screen_;
  core::SystemDefaults& defaults_;
  std::vector<std::string> map_names_;    // SmallMapTable, entries 0..7
  std::vector<std::string> globe_names_;  // GlobeTableC, entries 0..3
  int field_ = kObserver;
};

}  // namespace

std::string NormalisePath(std::string_view typed) {
  std::string path = ui::RemoveBlanks(typed);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path.push_back('/');
  return path;
}

bool PathExists(core::Core& core, std::string_view path) {
  if (platform::ProbeDirectory(path) != platform::doserr::kPathNotFound) return true;
  ui::ShowAttention(core.ui,
                    {"THE PATH YOU IDENTIFIED DOES NOT EXIST", "PRESS RETURN TO TRY AGAIN..."}, 6);
  return false;
}

bool ConfirmChanges(core::Core& core) {
  ui::Ui& ui = core.ui;
  auto& screen = ui.screen;
  const std::uint8_t saved = screen.TextAttr();
  screen.GotoXY(1, kPromptRow);
  screen.ClearToEndOfLine();
  screen.SetTextAttr(ui.colors.Highlight());
  screen.GotoXY(5, kPromptRow);
  screen.Write(kQuestion);
  std::string answer = "Y";
  ui::CommandCode exit_command = ui::cmd::kNone;
  ui::SetCursorHidden(ui, false);
  ui::EditField(ui, answer, 1, ui::CharSetOf("NYny"), exit_command);
  ui::SetCursorHidden(ui, true);
  screen.GotoXY(1, kPromptRow);
  screen.ClearToEndOfLine();
  screen.SetTextAttr(saved);
  answer = ui::UpperCase(answer);
  return !answer.empty() && answer[0] == 'Y';
}

bool CloseAndKeepChanges(core::Core& core, int remembered_window,
                         const core::SystemDefaults& at_entry) {
  ui::Ui& ui = core.ui;
  ui::CloseWindowPair(ui, ui::window::kConfiguration);
  ui::SelectWindow(ui, remembered_window);
  if (ui.AbortRequested) {
    ui.AbortRequested = false;
    core.defaults = at_entry;
    return false;
  }
  core::WriteSystemDefaults(core);
  return true;
}

void SystemConfiguration(core::Core& core, const views::ViewCatalogue& views) {
  ui::Ui& ui = core.ui;
  // The lists offered are those of the files as they are now.
  core::RefreshFiles(core, core::kSettingsFile | core::kObjectFile | core::kObserverFile);
  const int remembered = ui::CurrentWindow(ui);
  ui::OpenWindowPair(ui, ui::window::kConfiguration);
  SystemScreen screen(core, views);
  screen.Draw();
  bool finished = false;
  ui.AbortRequested = false;
  const core::SystemDefaults at_entry = core.defaults;
  while (!finished) {
    screen.RunStep();
    if (ui.AbortRequested) {
      ui.AbortRequested = false;
      const bool accepted = ConfirmChanges(core);
      finished = accepted || ui.AbortRequested;
    }
  }
  if (CloseAndKeepChanges(core, remembered, at_entry)) {
    const bool map_path_changed = core.defaults.map_path != at_entry.map_path;
    const bool data_path_changed = core.defaults.data_path != at_entry.data_path;
    // An ESC in one file error dialog (the write's, or a reload's) abandons that file only: a
    // reload that began with AbortRequested set would read nothing and leave its tables empty,
    // and an editor would then write its one new record over the whole catalogue.
    auto reload = [&](core::LoadSelector selector) {
      ui.AbortRequested = false;
      core::LoadData(core, selector);
    };
    if (map_path_changed) reload(core::LoadSelector::kMaps);
    if (data_path_changed) reload(core::LoadSelector::kData);
    if (map_path_changed && data_path_changed) reload(core::LoadSelector::kAll);
  }
  core::SetConversionFactors(core);
  ui::SetCursorHidden(ui, true);
  ui.AbortRequested = false;
}

}  // namespace orb::config
