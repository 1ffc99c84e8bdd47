/*
 * Puts a scripted headless display under the text-mode kit and turns attributes into category
 * names that tests can compare. Construction only loads the script; a test that needs windows and
 * globals calls Start itself. The display shares the platform's clock, so a new script also
 * restarts simulated time.
 */
#include "support/ui_fixture.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace orb::testing {

UiHarness::UiHarness(const std::string& script) { SetScript(script); }

// snap_dir is set before the body runs because SetScript hands it to the display.
UiHarness::UiHarness(const std::string& script, const std::filesystem::path& dir)
    : snap_dir(dir.string()) {
  SetScript(script);
}

UiHarness::~UiHarness() {
  // The new handler is process-wide and would outlive this harness; both are cleared while ui
  // still exists.
  std::set_new_handler(nullptr);
  ui::SetOutOfMemoryUi(nullptr);
}

void UiHarness::SetScript(const std::string& script) {
  std::vector<platform::ScriptToken> tokens;
  std::string error;
  // A parse error fails the test but does not stop it.
  EXPECT_TRUE(platform::ParseKeyScript(script, tokens, error)) << error;
  platform.keys.Clear();
  platform.clock.Simulate(0);
  platform.SetDisplay(std::make_unique<platform::HeadlessDisplay>(
      platform.clock, std::move(tokens), snap_dir));
}

void UiHarness::Start() {
  ui::InitWindows(ui);
  ui::InitGlobals(ui);
}

bool UiHarness::ScriptUsedUp() {
  // Null when another kind of display is installed, which counts as not used up.
  auto* display = dynamic_cast<platform::HeadlessDisplay*>(platform.GetDisplay());
  return display != nullptr && display->ScriptUsedUp();
}

std::string UiHarness::Row(int r, int from, int to) const {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(platform.screen.CharAt(c, r)));
  return s;
}

std::string UiHarness::CategoryAt(int column, int row) const {
  return ColorCategory(ui.colors, AttrAt(column, row));
}

std::string ColorCategory(const ui::ColorSet& colors, std::uint8_t attr) {
  const std::pair<std::uint8_t, const char*> categories[] = {
      {colors.Normal(), "normal"}, {colors.Highlight(), "highlight"},
      {colors.DataEntry(), "data"}, {colors.Title(), "title"},
      {colors.Error(), "error"},   {colors.Shadow(), "shadow"},
      {colors.NormalOnScreen(), "screen"},
  };
  for (const auto& [value, name] : categories) {
    if (value == attr) return name;
  }
  return AttrHex(attr);
}

std::string CategoryAt(const ui::ColorSet& colors, const Screen& screen, int column, int row) {
  return ColorCategory(colors, screen.AttrAt(column, row));
}

bool EndsProgram(const std::function<void()>& f, int exit_code) {
  try {
    // Exceptions other than ProgramExit pass through to the caller.
    f();
  } catch (const platform::ProgramExit& end) {
    return end.exit_code == exit_code;
  }
  return false;
}

}  // namespace orb::testing
