// Helpers of the core tests: scratch files, raw records, and a text-mode kit with the core over
// a headless display.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/record_codec.h"
#include "core/startup.h"
#include "support/program_run.h"
#include "support/ui_fixture.h"

namespace orb::testing {

using ByteString = std::vector<std::uint8_t>;

inline ByteString ReadBytes(const std::filesystem::path& path) {
  const std::string s = ReadFile(path);
  return ByteString(s.begin(), s.end());
}

inline void WriteBytes(const std::filesystem::path& path, const ByteString& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline core::ObjectRecord Satellite(const std::string& name, double catalogue_number) {
  core::ObjectRecord r;
  r.name = name;
  r.catalogue_number = catalogue_number;
  r.epoch_year = 2026;
  r.epoch_day = 355.5;
  r.inclination_deg = 51.6;
  r.mean_motion_rev_per_day = 15.5;
  r.base_frequency_mhz = 145.8;
  return r;
}

inline core::ObserverRecord Observer(const std::string& description, double longitude_deg) {
  core::ObserverRecord r;
  r.description = description;
  r.longitude_deg = longitude_deg;
  r.latitude_deg = 52.0;
  r.height_m = 30.0;
  return r;
}

inline ByteString ObjectFileBytes(const std::vector<core::ObjectRecord>& records) {
  ByteString bytes(records.size() * core::kObjectRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    core::EncodeObjectRecord(records[i], bytes.data() + i * core::kObjectRecordBytes);
  }
  return bytes;
}

inline ByteString ObserverFileBytes(const std::vector<core::ObserverRecord>& records) {
  ByteString bytes(records.size() * core::kObserverRecordBytes);
  for (std::size_t i = 0; i < records.size(); ++i) {
    core::EncodeObserverRecord(records[i], bytes.data() + i * core::kObserverRecordBytes);
  }
  return bytes;
}

// Entries of a directory, for checking that no temporary file is left behind.
inline std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The kit and the core over a headless display, windows defined as at start-up, in a scratch
// working directory.
class CoreHarness {
 public:
  explicit CoreHarness(const std::string& name, const std::string& script = "")
      : dir_(name), harness_(script) {
    harness_.snap_dir = dir_.Path().string();
    harness_.SetScript(script);
    harness_.Start();
    core::DefineStartupWindows(core);
  }
  void SetScript(const std::string& script) { harness_.SetScript(script); }
  std::string Row(int r) const { return harness_.Row(r); }
  // The whole screen as 25 lines.
  std::string ScreenText() const {
    std::string s;
    for (int r = 1; r <= 25; ++r) s += harness_.Row(r) + "\n";
    return s;
  }
  const std::filesystem::path& Path() const { return dir_.Path(); }
  ui::Ui& Ui() { return harness_.ui; }
  platform::Platform& Platform() { return harness_.platform; }
  bool ScriptUsedUp() {
    auto* display = dynamic_cast<platform::HeadlessDisplay*>(harness_.platform.GetDisplay());
    return display && display->ScriptUsedUp();
  }

 private:
  ScratchDir dir_;
  UiHarness harness_;

 public:
  core::Core core{harness_.ui};
};

}  // namespace orb::testing
