// The property check every fuzz target uses, and what a well-formed DOS key stream is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/keys/key_queue.h"

namespace orb::fuzz {

// Stops the run with a crash report when a property does not hold.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The scan codes of the extended keys the program knows.
inline bool KnownScanCode(std::uint8_t code) {
  namespace scan = platform::scan;
  switch (code) {
    case scan::kUp: case scan::kDown: case scan::kLeft: case scan::kRight:
    case scan::kPgUp: case scan::kPgDn: case scan::kHome: case scan::kEnd:
    case scan::kIns: case scan::kDel: case scan::kCtrlLeft: case scan::kCtrlRight:
    case scan::kAltX:
      return true;
    default:
      break;
  }
  return (code >= scan::kF1 && code < scan::kF1 + 10) ||
         (code >= scan::kAltF1 && code < scan::kAltF1 + 10) ||
         (code >= scan::kCtrlF1 && code < scan::kCtrlF1 + 10);
}

// DOS key bytes are well formed when every 0 is the first half of an extended key: followed
// by a known scan code, never the last byte.
inline void RequireWellFormedKeys(const std::vector<std::uint8_t>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != 0) continue;
    Require(i + 1 < keys.size(), "an extended key has its scan code");
    Require(KnownScanCode(keys[i + 1]), "an extended key's scan code is one the program knows");
    ++i;
  }
}

}  // namespace orb::fuzz
