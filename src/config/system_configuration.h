// The system configuration screen: the defaults the tracks start from (observer, map, globe,
// eight satellites), the data and map directories, the measures and the time shown.
#pragma once

#include <string>
#include <string_view>

namespace orb::core {
struct Core;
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

}  // namespace orb::config
