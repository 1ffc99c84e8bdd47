/*
 * Shows a message in the attention window until Enter is pressed. ShowAttention writes the centred
 * lines, then calls ReadEchoedLine only for the wait and drops what was typed.
 */
#include "ui/attention.h"

#include <cstdint>

#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"
#include "ui/window_numbers.h"
#include "ui/windows.h"

namespace orb::ui {

std::string ReadEchoedLine(Ui& ui) {
  std::string typed;
  for (;;) {
    const std::uint8_t k = ui.platform.ReadKey();
    if (k == key::kExtended) {
      ui.platform.ReadKey();  // extended keys have no character
      continue;
    }
    if (k == key::kEnter) break;
    if (k == key::kBackspace) {
      // With nothing typed Backspace is ignored, so it cannot rub out what stands before the
      // input.
      if (!typed.empty()) {
        typed.pop_back();
        ui.screen.Write("\b \b");
      }
      continue;
    }
    typed.push_back(static_cast<char>(k));
    ui.screen.Write(std::string(1, static_cast<char>(k)));
  }
  ui.screen.WriteLn();
  return typed;
}

void ShowAttention(Ui& ui, const std::vector<std::string>& lines, int first_row) {
  WindowScope window(ui, window::kAttention);
  ui.screen.GotoXY(1, first_row);
  for (const std::string& line : lines) {
    ui.screen.WriteLn(CentreText(line, window::kAttentionLineColumns));
  }
  ReadEchoedLine(ui);
}

}  // namespace orb::ui
