/*
 * Draws a settings screen once, alternates editing with the closing question until that is
 * settled, then saves core.defaults or restores the copy taken before editing.
 */
#include "config/settings_screen.h"

#include "core/core.h"
#include "core/files.h"
#include "ui/form.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::config {

bool RunSettingsScreen(core::Core& core, const std::function<void()>& draw,
                       const std::function<void()>& edit) {
  ui::Ui& ui = core.ui;
  ui::WindowScope window(ui, ui::window::kConfiguration);
  draw();
  ui.AbortRequested = false;
  const core::SystemDefaults at_entry = core.defaults;
  bool finished = false;
  while (!finished) {
    edit();
    // Clears the ESC that ended edit; otherwise it would count as an ESC at the question.
    ui.AbortRequested = false;
    const bool accepted = ui::ConfirmChanges(ui);
    finished = accepted || ui.AbortRequested;
  }
  window.Close();
  if (ui.AbortRequested) {
    ui.AbortRequested = false;
    core.defaults = at_entry;
    return false;
  }
  core::WriteSystemDefaults(core);
  return true;
}

}  // namespace orb::config
