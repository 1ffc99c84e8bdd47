/*
 * Starts the kit before defining the start-up windows on its core, so a test's script begins with
 * those windows in place.
 */
#include "support/core_fixture.h"

#include "core/startup.h"

namespace orb::testing {

CoreKit::CoreKit(const std::string& script, const std::filesystem::path& snap_dir)
    : UiHarness(script, snap_dir) {
  Start();
  core::DefineStartupWindows(core);
}

CoreHarness::CoreHarness(const std::string& name, const std::string& script)
    : dir_(name), kit_(script, dir_.Path()) {}

}  // namespace orb::testing
