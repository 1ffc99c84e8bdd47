/*
 * Turns raw key bytes into command codes and runs a one-line editor at the cursor. An extended key
 * takes two reads, a zero and then its scan code; the command readers translate the second through
 * CommandForScanCode, while EditField reads through ReadFieldKey and picks its own exit commands.
 * ESC has no command code: it sets ui.AbortRequested, which nothing here clears, so a caller has
 * to test the flag after reading and reset it before reading again.
 */
#include "ui/keys.h"

#include <algorithm>

#include "platform/keys/key_queue.h"
#include "ui/text_utils.h"
#include "ui/ui.h"

namespace orb::ui {

namespace scan = platform::scan;

CommandCode CommandForScanCode(std::uint8_t code, bool accept_alt_x) {
  switch (code) {
    case scan::kUp: return cmd::kUp;
    case scan::kDown: return cmd::kDown;
    case scan::kRight: return cmd::kRight;
    case scan::kLeft: return cmd::kLeft;
    case scan::kPgUp: return cmd::kPgUp;
    case scan::kPgDn: return cmd::kPgDn;
    case scan::kEnd: return cmd::kEnd;
    case scan::kHome: return cmd::kHome;
    case scan::kIns: return cmd::kIns;
    case scan::kDel: return cmd::kDel;
    case scan::kCtrlRight: return cmd::kCtrlRight;
    case scan::kCtrlLeft: return cmd::kCtrlLeft;
    case scan::kAltX: return accept_alt_x ? cmd::kAltX : cmd::kNone;
    default: break;
  }
  // Within a group the ten codes are consecutive on both sides, so the offset carries over: scan
  // code kF1 + 2 becomes 38 + 2 = 40, which is kF3.
  if (code >= scan::kAltF1 && code < scan::kAltF1 + 10) {
    return static_cast<CommandCode>(cmd::kAltF1 + (code - scan::kAltF1));
  }
  if (code >= scan::kCtrlF1 && code < scan::kCtrlF1 + 10) {
    return static_cast<CommandCode>(cmd::kCtrlF1 + (code - scan::kCtrlF1));
  }
  if (code >= scan::kF1 && code < scan::kF1 + 10) {
    return static_cast<CommandCode>(cmd::kF1 + (code - scan::kF1));
  }
  return cmd::kNone;
}

// ESC returns with command as the caller left it, so the abort flag has to be tested first. An
// extended key without a command code, here including Alt+X, also ends the wait and gives kNone.
void ReadCommandKey(Ui& ui, CommandCode& command) {
  for (;;) {
    const std::uint8_t key = ui.platform.ReadKey();
    if (key == key::kExtended) {
      command = CommandForScanCode(ui.platform.ReadKey(), false);
      return;
    }
    if (key == key::kEnter) {
      command = cmd::kEnter;
      return;
    }
    if (key == key::kEsc) {
      ui.AbortRequested = true;
      return;
    }
  }
}

// A plain character leaves command untouched, so the caller must preset it to tell characters from
// commands. ESC sets the abort flag and is also handed over as character 27.
void ReadKeyCommand(Ui& ui, CommandCode& command, char& character) {
  const std::uint8_t key = ui.platform.ReadKey();
  if (key == key::kExtended) {
    character = 0;
    command = CommandForScanCode(ui.platform.ReadKey(), true);
    return;
  }
  if (key == key::kEnter) {
    command = cmd::kEnter;
    character = 0;
    return;
  }
  character = static_cast<char>(key);
  if (key == key::kEsc) ui.AbortRequested = true;
}

void PollKeyCommand(Ui& ui, CommandCode& command, char& character) {
  if (!ui.platform.KeyPressed()) return;
  ReadKeyCommand(ui, command, character);
}

CharSet CharSetOf(std::string_view characters) {
  CharSet set;
  // The cast keeps codes from 128 up from becoming negative indexes where char is signed.
  for (char c : characters) set.set(static_cast<std::uint8_t>(c));
  return set;
}

CharSet CharRange(char first, char last) {
  CharSet set;
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never pass a last of
  // 255. With first above last the set stays empty.
  for (int c = static_cast<std::uint8_t>(first); c <= static_cast<std::uint8_t>(last); ++c) {
    set.set(static_cast<std::size_t>(c));
  }
  return set;
}

std::uint8_t ReadFieldKey(Ui& ui, bool& extended, bool& allowed, const CharSet& allowed_set) {
  std::uint8_t key = ui.platform.ReadKey();
  extended = false;
  if (key == key::kExtended) {
    extended = true;
    key = ui.platform.ReadKey();
  } else if (key == key::kEsc) {
    ui.AbortRequested = true;
  }
  // For an extended key this tests the scan code, not a character, so allowed means something only
  // while extended is false.
  allowed = allowed_set.test(key);
  return key;
}

// Works on a copy and stores it at the end, so ESC leaves text as it was. Enter after a change
// leaves exit_command untouched; the caller's preset value then tells an edited field from one
// left unchanged.
void EditField(Ui& ui, std::string& text, int max_length, const CharSet& allowed,
               CommandCode& exit_command) {
  auto& screen = ui.screen;
  const auto L = static_cast<std::size_t>(std::clamp(max_length, 1, 255));
  std::string work = text.substr(0, L);
  const int x0 = screen.WhereX();
  const int y0 = screen.WhereY();
  auto blank_field = [&] {
    screen.GotoXY(x0, y0);
    WriteSpaces(ui, static_cast<int>(L));
  };
  auto blank_cell = [&](std::size_t index) {  // index 0-based from x0
    screen.GotoXY(x0 + static_cast<int>(index), y0);
    screen.Write(" ");
  };
  blank_field();
  screen.GotoXY(x0, y0);
  screen.Write(work);
  bool changed = false;
  bool first_key = true;
  // p is the 1-based cursor position and stays between 1 and work.size() + 1, which keeps the
  // insert and erase indexes below valid. A full field starts with the cursor on its last cell.
  std::size_t p = std::clamp<std::size_t>(work.size() + 1, 1, L);

  for (;;) {
    screen.GotoXY(x0, y0);
    screen.Write(work);
    screen.GotoXY(x0 + static_cast<int>(p) - 1, y0);
    bool extended = false;
    bool is_allowed = false;
    const std::uint8_t key = ReadFieldKey(ui, extended, is_allowed, allowed);
    // An abort flag already set before the call also ends the edit here, after one key.
    if (ui.AbortRequested) return;
    bool done = false;
    if (extended) {
      switch (key) {
        case platform::scan::kUp: exit_command = cmd::kUp; done = true; break;
        case platform::scan::kDown: exit_command = cmd::kDown; done = true; break;
        case platform::scan::kPgUp: exit_command = cmd::kPgUp; done = true; break;
        case platform::scan::kPgDn: exit_command = cmd::kPgDn; done = true; break;
        case platform::scan::kCtrlRight: exit_command = cmd::kCtrlRight; done = true; break;
        case platform::scan::kCtrlLeft: exit_command = cmd::kCtrlLeft; done = true; break;
        case platform::scan::kHome: p = 1; break;
        // The cursor stands on the last character (on the first of an empty field).
        case platform::scan::kEnd: p = std::max<std::size_t>(work.size(), 1); break;
        case platform::scan::kLeft:
          if (p > 1) --p;
          break;
        case platform::scan::kRight:
          if (p <= work.size()) ++p;
          break;
        case platform::scan::kIns:
          // Inserting into a full field pushes its last character out: the text grows to L + 1 and
          // is cut back to L.
          work.insert(std::min(p - 1, work.size()), 1, ' ');
          if (p < L) ++p;
          if (work.size() > L) work.resize(L);
          changed = true;
          break;
        case platform::scan::kDel:
          changed = true;
          // The redraw writes just the shortened text, so the old last cell must be blanked or its
          // character would stay visible.
          if (!work.empty()) blank_cell(work.size() - 1);
          if (p <= work.size()) work.erase(p - 1, 1);
          break;
        default:
          // Function keys leave the field only while it is unchanged; after an edit they are
          // ignored, whereas the arrow and page keys above still leave.
          if (key >= platform::scan::kF1 && key < platform::scan::kF1 + 10 && !changed) {
            exit_command = static_cast<CommandCode>(cmd::kF1 + (key - platform::scan::kF1));
            done = true;
          }
          break;
      }
    } else if (key == key::kCtrlX) {
      changed = true;
      work.clear();
      p = 1;
      blank_field();
    } else if (key == key::kBackspace) {
      if (p > 1) {
        work.erase(p - 2, 1);
        --p;
      }
      if (work.size() < L) blank_cell(work.size());
      changed = true;
    } else if (key == key::kEnter) {
      if (!changed) exit_command = cmd::kEnter;
      done = true;
    } else {
      // A character typed as the very first key replaces the old text. Any other key first, such
      // as Home or Backspace, keeps it for editing.
      if (first_key) {
        changed = true;
        work.clear();
        p = 1;
        blank_field();
      }
      if (is_allowed && work.size() <= L) {
        // With L = 5, "ABCDE" and p = 3, typing x gives "ABxCDE", cut to "ABxCD", and p moves to
        // 4.
        work.insert(std::min(p - 1, work.size()), 1, static_cast<char>(key));
        if (p < L) ++p;
        if (work.size() > L) work.resize(L);
        changed = true;
      }
    }
    first_key = false;
    if (done) break;
  }
  text = work;
}

}  // namespace orb::ui
