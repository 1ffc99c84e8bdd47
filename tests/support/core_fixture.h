// The text-mode kit and the core over a headless display, with the start-up windows, for tests
// that drive core routines and the screens built on them without the whole program.
#pragma once

#include <filesystem>
#include <string>

#include "core/core.h"
#include "support/records.h"
#include "support/scratch_dir.h"
#include "support/screen.h"
#include "support/ui_fixture.h"

namespace orb::testing {

// The kit as the program brings it up, the start-up windows defined, over a key script whose
// snapshots go to snap_dir.
class CoreKit : public UiHarness {
 public:
  CoreKit(const std::string& script, const std::filesystem::path& snap_dir);

  core::Core core{ui};
};

// A CoreKit in its own scratch working directory, where the snapshots go too.
class CoreHarness {
 public:
  explicit CoreHarness(const std::string& name, const std::string& script = "");
  void SetScript(const std::string& script) { kit_.SetScript(script); }
  std::string Row(int r) const { return kit_.Row(r); }
  // The whole screen as 25 lines.
  std::string ScreenText() const { return kit_.Live().Text(); }
  Screen Live() const { return kit_.Live(); }
  const std::filesystem::path& Path() const { return dir_.Path(); }
  ui::Ui& Ui() { return kit_.ui; }
  platform::Platform& Platform() { return kit_.platform; }
  bool ScriptUsedUp() { return kit_.ScriptUsedUp(); }

 private:
  ScratchDir dir_;
  CoreKit kit_;

 public:
  core::Core& core = kit_.core;
};

}  // namespace orb::testing
