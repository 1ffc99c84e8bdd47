#include <functional>
#include <string>
#include <utility>

#include "help/help.h"
#include "platform/dos/dos_file.h"
#include "ui/error_dialog.h"
#include "ui/keys.h"
#include "ui/text_utils.h"
#include "ui/ui.h"

namespace orb::help {
namespace {

// Waits for the line end; every other key, extended ones included, is passed over.
void WaitForEnter(ui::Ui& ui) {
  for (;;) {
    const std::uint8_t key = ui.platform.ReadKey();
    if (key == ui::key::kEnter) return;
    if (key == ui::key::kExtended) ui.platform.ReadKey();
  }
}

}  // namespace

bool ParseTopicNumber(std::string_view line, std::int16_t& number) {
  const std::string text = ui::RemoveBlanks(line);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size()) return false;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return false;
  }
  if (negative) value = -value;
  if (value > 32767) return false;
  number = static_cast<std::int16_t>(value);
  return true;
}

void LoadHelpFile(ui::Ui& ui, HelpState& help) {
  help = HelpState{};
  if (!ui::FileExists(kHelpFileName)) return;

  // AbortRequested is left as it is: after a file dialog of the same start-up was abandoned,
  // this stops after its first step and the help stays unloaded.
  platform::DosFile file(&ui.platform.file_faults);
  // Each step on the file goes through the error dialog; false once the user gave up.
  auto step = [&](const std::function<int()>& operation) {
    return ui::RetryFileStep(ui, kHelpFileName, operation);
  };
  if (!step([&] { return file.Assign(kHelpFileName); })) return;
  if (!step([&] { return file.ResetText(); })) return;

  std::string line;
  auto read_line = [&] { return step([&] { return file.ReadLine(line, kHelpReadChars); }); };
  auto close_file = [&] { step([&] { return file.Close(); }); };

  int next_slot = 0;
  bool have_complete_page = false;
  std::int16_t last_complete_topic = 0;
  for (;;) {
    HelpPage page;
    for (std::int16_t* number : {&page.topic, &page.previous, &page.next}) {
      if (!read_line()) return;  // abandoned in the error dialog
      if (!ParseTopicNumber(line, *number)) {
        close_file();
        if (have_complete_page) ui.screen.Write(std::to_string(last_complete_topic));
        WaitForEnter(ui);
        return;
      }
    }
    for (std::string& text : page.lines) {
      if (file.EofText()) break;
      if (!read_line()) return;
      text = line.substr(0, kHelpLineChars);
    }
    have_complete_page = true;
    last_complete_topic = page.topic;
    if (next_slot < kHelpPageSlots) {
      help.HelpPageTable[static_cast<std::size_t>(next_slot++)] = std::move(page);
    } else {
      ++help.pages_not_kept;  // the table is full: later pages are checked, not kept
    }
    if (file.EofText()) {
      help.HelpLoaded = true;
      close_file();
      return;
    }
  }
}

const HelpPage* FindHelpPage(const HelpState& help, int topic) {
  for (const std::optional<HelpPage>& page : help.HelpPageTable) {
    if (!page) break;
    if (page->topic == topic) return &*page;
  }
  return nullptr;
}

}  // namespace orb::help
