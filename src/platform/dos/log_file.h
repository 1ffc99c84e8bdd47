// The program's log (ORB21.LOG beside the settings): lines of what went wrong out of sight of
// the screens, each stamped with the UTC time, appended whole.
#pragma once

#include <string>
#include <string_view>

namespace orb::platform {

inline constexpr const char* kLogFileName = "ORB21.LOG";

// Appends "orb21 YYYY-MM-DDTHH:MM:SSZ WHO: TEXT\n"; a log that cannot be written is let be.
// Safe to call from any thread.
void AppendLogLine(const std::string& path, std::string_view who, std::string_view text);

}  // namespace orb::platform
