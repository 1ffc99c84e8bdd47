#include "config/system_configuration.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/settings_screen.h"
#include "core/core.h"
#include "core/files.h"
#include "core/startup.h"
#include "platform/dos/dos_file.h"
#include "ui/attention.h"
#include "ui/form.h"
#include "ui/glyphs.h"
#include "ui/help_topics.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/windows.h"
#include "ui/window_numbers.h"
#include "views/view_parameters.h"

namespace orb::config {
namespace {

constexpr int kTitleColumns = 74;
constexpr int kRuleColumns = 75;
constexpr int kPromptRow = 22;
constexpr int kFieldCount = 8;
constexpr std::size_t kPathChars = 30;

// Where the values are shown, each cleared over its text's capacity so that a shorter value
// never leaves the end of a longer one on show; the two words are always 7 and 5 wide.
constexpr ui::Place kObserverPlace{17, 4, 30};
constexpr ui::Place kMapPlace{17, 5, 15};
constexpr ui::Place kGlobePlace{17, 6, 15};
constexpr ui::Place kDataPathPlace{17, 17, static_cast<int>(kPathChars)};
constexpr ui::Place kMapPathPlace{17, 18, static_cast<int>(kPathChars)};
constexpr ui::Place kMeasuresPlace{25, 19, 7};
constexpr ui::Place kTimePlace{25, 20, 5};
ui::Place SatellitePlace(int slot) {
  return {17, 7 + slot, 20};
}

ui::ScreenText SystemText() {
  ui::ScreenText text{
      .title = "S Y S T E M   C O N F I G U R A T I O N ",
      .title_columns = kTitleColumns,
      .labels = {{.row = 2, .text = std::string(kRuleColumns, '_'), .tone = ui::Tone::kTitle},
                 {.row = 3, .text = "      SYSTEM DEFAULTS   "},
                 {.row = kObserverPlace.row, .text = " OBSERVER     \xB3 "},
                 {.row = kMapPlace.row, .text = " MAP          \xB3 "},
                 {.row = kGlobePlace.row, .text = " GLOBE        \xB3 "},
                 {.row = 7, .text = " SATELLITES "}}};
  for (int slot = 1; slot <= 8; ++slot) {
    text.labels.push_back(
        {.row = SatellitePlace(slot).row, .text = "   " + std::to_string(slot) + "          \xB3"});
  }
  text.labels.insert(text.labels.end(),
                     {{.row = kDataPathPlace.row, .text = " DATA PATH    \xB3"},
                      {.row = kMapPathPlace.row, .text = " MAP  PATH    \xB3"},
                      {.row = kMeasuresPlace.row, .text = " USE METRIC SYSTEM "},
                      {.row = kTimePlace.row, .text = " USE UTC OR LOCAL TIME"}});
  return text;
}

enum Field { kObserver = 1, kMap, kGlobe, kSatellites, kDataPath, kMapPath, kMeasures, kTime };

std::string UpDown(std::string_view rest) {
  return std::string(ui::glyph::kUpDown) + std::string(rest);
}

// A hint on the prompt row, in H.
ui::Hint Prompt(std::string text, int width) {
  return {.row = kPromptRow, .text = std::move(text), .width = width};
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
    ui::DrawScreenText(ui_, SystemText());
    DrawValues();
  }

  // Every current value in H.
  void DrawValues() {
    const std::uint8_t saved = screen_.TextAttr();
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(kObserverPlace, defaults_.default_observer);
    Show(kMapPlace, defaults_.default_map);
    Show(kGlobePlace, defaults_.default_globe);
    for (int slot = 1; slot <= 8; ++slot) {
      Show(SatellitePlace(slot), defaults_.default_satellites[static_cast<std::size_t>(slot - 1)]);
    }
    Show(kDataPathPlace, defaults_.data_path);
    Show(kMapPathPlace, defaults_.map_path);
    Show(kMeasuresPlace, MeasuresWord());
    Show(kTimePlace, TimeWord());
    screen_.SetTextAttr(saved);
  }

  // Edits the fields one after another until ESC.
  void EditFields() {
    while (!ui_.AbortRequested) RunStep();
  }

 private:
  void RunStep() {
    switch (field_) {
      case kObserver:
        ObserverStep();
        break;
      case kMap:
        ViewStep(map_names_, defaults_.default_map, kMapPlace, "MAP", help::kTopicSystemMap);
        break;
      case kGlobe:
        ViewStep(globe_names_, defaults_.default_globe, kGlobePlace, "GLOBE",
                 help::kTopicSystemGlobe);
        break;
      case kSatellites:
        SatellitesStep();
        break;
      case kDataPath:
        PathStep(defaults_.data_path, kDataPathPlace,
                 "ENTER THE DRIVE AND SUBDIRECTORY FOR DATA    PRESS <\xC4\xD9 TO ACCEPT",
                 help::kTopicSystemDataPath);
        break;
      case kMapPath:
        PathStep(defaults_.map_path, kMapPathPlace,
                 "ENTER THE DRIVE AND SUBDIRECTORY FOR MAPS    PRESS <\xC4\xD9 TO ACCEPT",
                 help::kTopicSystemMapPath);
        break;
      case kMeasures:
        ToggleStep(defaults_.metric, kMeasuresPlace, help::kTopicSystemMeasures);
        break;
      default:
        ToggleStep(defaults_.utc, kTimePlace, help::kTopicSystemTime);
        break;
    }
  }

  void NextField() { field_ = field_ % kFieldCount + 1; }

  void Show(const ui::Place& place, std::string_view text) { ui::ShowValue(ui_, place, text); }

  std::string_view MeasuresWord() const { return defaults_.metric != 0 ? "METRIC " : "ENGLISH"; }
  std::string_view TimeWord() const { return defaults_.utc != 0 ? " UTC " : "LOCAL"; }

  std::function<void()> Help(int topic) {
    return [this, topic] { core::ShowHelp(core_, topic); };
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
    ui::ShowHint(ui_,
                 Prompt("PRESS " + UpDown(" TO SELECT OBSERVER  <\xC4\xC4\xD9 TO ACCEPT"), 74));
    std::size_t index = 1;
    for (std::size_t i = 0; i < observers.size(); ++i) {
      if (observers[i].description == defaults_.default_observer) index = i + 1;
    }
    const std::uint8_t saved = screen_.TextAttr();
    ui::RunListChooser(ui_,
                       {.show = [&] { Show(kObserverPlace, observers[index - 1].description); },
                        .step = [&](bool up) { StepIndex(index, observers.size(), up); },
                        .help = Help(help::kTopicSystemObserver)});
    defaults_.default_observer = observers[index - 1].description;
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(kObserverPlace, defaults_.default_observer);
    screen_.SetTextAttr(saved);
    ui::ClearRow(ui_, kPromptRow);
    NextField();
  }

  static void StepIndex(std::size_t& index, std::size_t count, bool up) {
    if (up) {
      index = index > 1 ? index - 1 : count;
    } else {
      index = index < count ? index + 1 : 1;
    }
  }

  // A map (8 entries, 0..7) or a globe (4 entries, 0..3) among the entries that have a name.
  // ESC leaves the default as it was and the field where it is.
  void ViewStep(const std::vector<std::string>& names, std::string& default_name,
                const ui::Place& place, std::string_view what, int help_topic) {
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
    ui::ShowHint(ui_, Prompt("PRESS " + UpDown(" TO SELECT " + std::string(what) +
                                               "  <\xC4\xC4\xD9 TO ACCEPT"),
                             74));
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
    ui::RunListChooser(
        ui_, {.show = [&] { Show(place, names[index]); }, .step = step, .help = Help(help_topic)});
    const bool accepted = !ui_.AbortRequested;
    if (accepted) default_name = names[index];
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(place, default_name);
    screen_.SetTextAttr(saved);
    if (accepted) {
      ui::ClearRow(ui_, kPromptRow);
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
      ui::ShowHint(
          ui_, Prompt(UpDown(" SELECTS | PGUP/PGDN ASSIGNS | HOME CLEARS | RETURN = DONE"), 73));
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
      command = ui::RunListChooser(
          ui_, {.show = [&] { Show(SatellitePlace(slot), objects[candidate - 1].name); },
                .step = [&](bool up) { StepIndex(candidate, count, up); },
                .help = Help(help::kTopicSystemSatellites),
                .ends =
                    [](ui::CommandCode c) {
                      return c == ui::cmd::kPgUp || c == ui::cmd::kPgDn || c == ui::cmd::kHome;
                    }});
      assigned = objects[candidate - 1].name;
      screen_.SetTextAttr(ui_.colors.Highlight());
      Show(SatellitePlace(slot), assigned);
      if (ui_.AbortRequested) break;
      if (command == ui::cmd::kPgUp) {
        slot = slot > 1 ? slot - 1 : 8;
        StepIndex(candidate, count, true);
      } else if (command == ui::cmd::kPgDn) {
        slot = slot < 8 ? slot + 1 : 1;
        StepIndex(candidate, count, false);
      } else if (command == ui::cmd::kHome) {
        assigned.clear();
        Show(SatellitePlace(slot), "");
        slot = slot > 1 ? slot - 1 : 8;
      }
    } while (command != ui::cmd::kEnter);
    screen_.SetTextAttr(saved);
    if (!ui_.AbortRequested) ui::ClearRow(ui_, kPromptRow);
    NextField();
  }

  // A directory typed in: kept only when it passes the probe. ESC leaves it as it was and the
  // field where it is.
  void PathStep(std::string& path, const ui::Place& place, std::string_view prompt,
                int help_topic) {
    ui::ShowHint(ui_, Prompt(std::string(prompt), 75));
    ui::SetCursorHidden(ui_, false);
    const std::uint8_t saved = screen_.TextAttr();
    std::string text = path;
    for (;;) {
      screen_.SetTextAttr(ui_.colors.DataEntry());
      ui::CommandCode exit_command = ui::cmd::kNone;
      ui::EditValue(ui_, place, text, ui::CharRange(' ', 'z'), exit_command);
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
    Show(place, path);
    ui::SetCursorHidden(ui_, true);
    screen_.SetTextAttr(saved);
    if (accepted) {
      ui::ClearRow(ui_, kPromptRow);
      NextField();
    }
  }

  // Insert flips the flag; any other key, ESC included, ends the step.
  void ToggleStep(std::uint8_t& flag, const ui::Place& place, int help_topic) {
    ui::ShowHint(ui_, Prompt("PRESS INSERT TO CHANGE,  <\xC4\xC4\xD9 TO ACCEPT", 75));
    const std::uint8_t saved = screen_.TextAttr();
    auto word = [&] { return place.row == kMeasuresPlace.row ? MeasuresWord() : TimeWord(); };
    screen_.SetTextAttr(ui_.colors.DataEntry());
    Show(place, word());
    for (;;) {
      const ui::CommandCode command = ReadKey(help_topic);
      if (ui_.AbortRequested || command != ui::cmd::kIns) break;
      flag = flag != 0 ? 0 : 1;
      Show(place, word());
    }
    screen_.SetTextAttr(ui_.colors.Highlight());
    Show(place, word());
    screen_.SetTextAttr(saved);
    ui::ClearRow(ui_, kPromptRow);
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

void SystemConfiguration(core::Core& core, const views::ViewCatalogue& views) {
  ui::Ui& ui = core.ui;
  // The lists offered are those of the files as they are now.
  core::RefreshFiles(core, core::kSettingsFile | core::kObjectFile | core::kObserverFile);
  SystemScreen screen(core, views);
  const core::SystemDefaults at_entry = core.defaults;
  if (RunSettingsScreen(
          core, [&] { screen.Draw(); }, [&] { screen.EditFields(); })) {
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
