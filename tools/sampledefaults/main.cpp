// Writes the sample SYSTEM.DEF of the ready directory and the installed files: the record ORB21
// creates when there is none, with the default observer and satellites named on the command
// line, so the track set-up screens offer the same ones first however the catalogues grow.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "core/record_codec.h"
#include "core/records.h"

int main(int argc, char** argv) {
  orb::core::SystemDefaults defaults = orb::core::FactorySystemDefaults();
  std::size_t satellites = 0;
  const char* out_path = nullptr;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--observer") == 0 && has_value) {
      defaults.default_observer = argv[++i];
    } else if (std::strcmp(argv[i], "--satellite") == 0 && has_value &&
               satellites < defaults.default_satellites.size()) {
      defaults.default_satellites[satellites++] = argv[++i];
    } else if (argv[i][0] != '-' && out_path == nullptr) {
      out_path = argv[i];
    } else {
      out_path = nullptr;
      break;
    }
  }
  // Longer names would be cut in the record and then match nothing.
  bool too_long = defaults.default_observer.size() > 30;
  for (const std::string& name : defaults.default_satellites) too_long |= name.size() > 20;
  if (too_long) {
    std::fprintf(stderr, "sampledefaults: an observer has at most 30 characters, a satellite 20\n");
    return 2;
  }
  if (out_path == nullptr) {
    std::fprintf(stderr,
                 "Usage: sampledefaults SYSTEM.DEF [--observer NAME] [--satellite NAME]...\n"
                 "       (at most 8 satellites)\n");
    return 2;
  }
  std::uint8_t record[orb::core::kSystemDefaultsBytes] = {};
  orb::core::EncodeSystemDefaults(defaults, record);
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record), sizeof record);
  out.close();
  if (!out) {
    std::fprintf(stderr, "sampledefaults: cannot write %s\n", out_path);
    return 1;
  }
  return 0;
}
