// The help text and its viewer: HELP.TXT cut into numbered pages, read once at start-up, and the
// text-window viewer that F1 opens on every screen.
//
// HELP.TXT is a sequence of pages with no separators. Each page is three number lines (its
// topic, the topic before it, the topic after it; blanks ignored, 16-bit integers) followed by
// 15 text lines of which the first 45 characters count. The last page may be short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orb::ui {
struct Ui;
}

namespace orb::help {

inline constexpr const char* kHelpFileName = "HELP.TXT";
inline constexpr int kHelpPageSlots = 100;
inline constexpr int kHelpTextLines = 15;
inline constexpr std::size_t kHelpLineChars = 45;
inline constexpr std::size_t kHelpReadChars = 255;  // a longer line's rest is skipped

struct HelpPage {
  std::int16_t topic = 0;
  std::int16_t previous = 0;                        // PgUp / Up
  std::int16_t next = 0;                            // PgDn / Down
  std::array<std::string, kHelpTextLines> lines{};  // at most kHelpLineChars each
};

struct HelpState {
  // Filled from slot 0 in file order; an empty slot ends the loaded pages.
  std::array<std::optional<HelpPage>, kHelpPageSlots> HelpPageTable{};
  // True only when the whole file was read without a format error.
  bool HelpLoaded = false;
  // Pages of the file beyond the table's 100 slots; read and checked, but not kept.
  int pages_not_kept = 0;
};

// A number line: every blank removed, then an optionally signed decimal integer that fits
// 16 bits. False for anything else (an empty line included).
bool ParseTopicNumber(std::string_view line, std::int16_t& number);

// Reads HELP.TXT from the current directory into the page table. A missing file leaves the
// help unloaded without a word; an unreadable one goes through the file error dialog with
// retry. A number line that is not an integer stops the load: the topic of the last complete
// page is written at the cursor, the user presses Enter, and the help stays unloaded.
// AbortRequested is not cleared: set by an abandoned dialog earlier in the start-up, it stops
// the load after its first file step.
void LoadHelpFile(ui::Ui& ui, HelpState& help);

// The first loaded page, in slot order, with the topic; null when there is none.
const HelpPage* FindHelpPage(const HelpState& help, int topic);
// The topic a viewer shows after a command key, with page the page on show (null: none):
// Up/PgUp its previous page, Down/PgDn its next, Home the first topic asked for; any other key
// shows the same topic again.
int HelpTopicAfter(const HelpPage* page, int command, int wanted, int first_topic);

// The modal help window (window pair 16) on the topic. PgUp/Up and PgDn/Down follow the
// page's links, Home goes back to the topic asked for, ESC leaves. Returns with
// AbortRequested clear and the previously current window selected.
void ShowHelp(ui::Ui& ui, const HelpState& help, int topic);

// The same viewer in a box on the graphics screen, for help asked for while the graphics track
// runs. The picture under the box is put back exactly on return; the drawing settings (colour,
// fill, line and text style) are left as the box drew them. Returns with AbortRequested clear.
void ShowGraphicsHelp(ui::Ui& ui, const HelpState& help, int topic);

}  // namespace orb::help
