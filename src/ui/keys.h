// Command keys and the one-line field editor.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace orb::ui {

struct Ui;

using CommandCode = std::uint8_t;

// The characters the key readers act on. An extended key arrives as kExtended followed by its
// scan code (platform::scan).
namespace key {
inline constexpr std::uint8_t kExtended = 0;
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kCtrlX = 24;
inline constexpr std::uint8_t kEsc = 27;
}  // namespace key

namespace cmd {
inline constexpr CommandCode kUp = 0, kDown = 1, kRight = 2, kLeft = 3, kPgUp = 4, kPgDn = 5;
inline constexpr CommandCode kEnd = 8, kHome = 9, kEnter = 10, kIns = 11, kDel = 12;
inline constexpr CommandCode kCtrlRight = 15, kCtrlLeft = 16, kAltX = 17;
inline constexpr CommandCode kAltF1 = 18;   // Alt+F1..Alt+F10 = 18..27
inline constexpr CommandCode kCtrlF1 = 28;  // Ctrl+F1..Ctrl+F10 = 28..37
inline constexpr CommandCode kF1 = 38;      // F1..F10 = 38..47
inline constexpr CommandCode kF2 = 39, kF3 = 40, kF4 = 41, kF10 = 47;
inline constexpr CommandCode kNone = 50;
}  // namespace cmd

// The command code of an extended key's scan code (Alt+X only where the reader accepts it).
CommandCode CommandForScanCode(std::uint8_t scan_code, bool accept_alt_x);

// Waits for Enter, an extended key or ESC; other characters are ignored.
void ReadCommandKey(Ui& ui, CommandCode& command);
// Reads exactly one key.
void ReadKeyCommand(Ui& ui, CommandCode& command, char& character);
// As ReadKeyCommand, but returns at once with both untouched when no key is waiting.
void PollKeyCommand(Ui& ui, CommandCode& command, char& character);

using CharSet = std::bitset<256>;
CharSet CharSetOf(std::string_view characters);
CharSet CharRange(char first, char last);

std::uint8_t ReadFieldKey(Ui& ui, bool& extended, bool& allowed, const CharSet& allowed_set);
// Edits text in place at the cursor, at most max_length characters (1-255).
void EditField(Ui& ui, std::string& text, int max_length, const CharSet& allowed,
               CommandCode& exit_command);

}  // namespace orb::ui
