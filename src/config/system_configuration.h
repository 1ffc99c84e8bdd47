// The system configuration screen: the defaults the tracks start from (observer, map, globe,
// eight satellites), the data and map directories, the measures and the time shown.
#pragma once

#include <string>
#include <string_view>

namespace orb::core {
struct Core;
struct SystemDefaults;
}

namespace orb::views {
struct ViewCatalogue;
}

namespace orb::config {

// Runs the screen (window pair 14) until the closing question is answered. Accepting writes
// SYSTEM.DEF and re-reads what a changed directory holds; ESC there restores the settings as
// they were at entry. The measure factors follow the metric flag in both cases. Returns with
// AbortRequested clear.
void SystemConfiguration(core::Core& core, const views::ViewCatalogue& views);

// Whether a typed directory may be kept: files can be made there, or the system reports
// anything but a missing path. A missing one is refused with the attention window (until
// Enter). The probe leaves no file behind.
bool PathExists(core::Core& core, std::string_view path);

// A typed directory as it is kept: blanks removed, and the separator appended when the text is
// not empty and does not end in one ('\' or '/'; '/' is appended).
std::string NormalisePath(std::string_view typed);

// The closing question of the configuration screens on row 22 of the current window,
// "IS EVERYTHING CORRECT (Y/N)?" with Y preset: true when the answer starts with Y. ESC leaves
// AbortRequested set (the changes are then to be undone).
bool ConfirmChanges(core::Core& core);

// Ends a configuration screen after its question: closes window pair 14 and selects the window
// that was current before. ESC at the question (AbortRequested set) puts back the settings as
// they were at entry and gives false; otherwise SYSTEM.DEF is written and it gives true.
bool CloseAndKeepChanges(core::Core& core, int remembered_window,
                         const core::SystemDefaults& at_entry);

}  // namespace orb::config
