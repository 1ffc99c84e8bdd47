// The exit codes of every orbtool command.
#pragma once

namespace orb::tools {

inline constexpr int kExitOk = 0;
// Bad input (nothing written), or an output that cannot be written.
inline constexpr int kExitBadInput = 1;
inline constexpr int kExitBadUsage = 2;

}  // namespace orb::tools
