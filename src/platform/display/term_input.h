// Key input from a terminal: the bytes a terminal sends for key presses, turned into DOS key
// bytes (a plain key as its code page 437 character, an extended key as 0 and its BIOS scan code).
//
// Understands the xterm, rxvt, Linux console, tmux and kitty forms of the function, cursor and
// editing keys, with modifiers where the program knows the combination (Alt+Fn, Ctrl+Fn,
// Ctrl+Left/Right, Alt+X). A sequence it does not know is dropped whole, so it never turns into
// typed characters. The terminal's answers to the display's queries (primary device attributes,
// kitty graphics, cell and text area size in pixels) are recorded, never turned into keys; so is
// any other APC string. The parser is pure: waiting for the rest of a sequence is the caller's job
// (Flush after kEscapeDelayMs with no further byte).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orb::platform {

// How long a lone Esc waits for the rest of a sequence before it counts as the Esc key.
inline constexpr int kEscapeDelayMs = 30;
// How long a sequence already under way (or a character split across reads) waits for the
// rest before it is dropped: longer, so that a slow link does not turn its tail into typing.
inline constexpr int kSequenceDelayMs = 500;

// What the terminal has answered to the display's queries so far.
struct TerminalReplies {
  int device_attributes = 0;    // primary device attribute answers seen
  bool sixel = false;           // the last such answer lists 4 (sixel graphics)
  bool kitty_graphics = false;  // kitty graphics answered OK to the query with image id 31
  int cell_width_px = 0;        // CSI 6 ; height ; width t (0: not answered)
  int cell_height_px = 0;
  int text_width_px = 0;        // CSI 4 ; height ; width t (0: not answered)
  int text_height_px = 0;
  int size_answers = 0;         // answers of either size seen
};

// The kitty graphics query's image id, so its answer can be told from others.
inline constexpr long kKittyQueryId = 31;

class TerminalKeyParser {
 public:
  const TerminalReplies& Replies() const { return replies_; }

  // Parses the bytes; the keys they complete are appended to keys.
  void Feed(std::string_view bytes, std::vector<std::uint8_t>& keys);
  // No byte followed within the Esc delay: a waiting Esc becomes key 27, an unfinished
  // sequence is dropped.
  void Flush(std::vector<std::uint8_t>& keys);
  // Bytes are held back, waiting for the rest of a sequence.
  bool Pending() const { return state_ != State::kGround; }
  // What is held back is only an Esc (or two): it waits kEscapeDelayMs, anything else
  // kSequenceDelayMs.
  bool EscapeOnlyPending() const {
    return state_ == State::kEscape || state_ == State::kEscapeEscape;
  }

 private:
  enum class State {
    kGround,
    kEscape,        // ESC seen
    kEscapeEscape,  // ESC ESC: a lone Esc, or Alt before a sequence (rxvt)
    kCsi,           // ESC [
    kCsiSkip,       // an overlong CSI sequence, dropped up to its final byte
    kLinuxConsole,  // ESC [ [ (Linux console F1-F5)
    kSs3,           // ESC O
    kUtf8,          // inside a multi-byte character
    kApc,           // ESC _ : an application program command (kitty graphics answers)
    kApcEscape,     // ESC inside an APC string: ESC \ ends it
  };

  void Byte(std::uint8_t b, std::vector<std::uint8_t>& keys);
  void Ground(std::uint8_t b, std::vector<std::uint8_t>& keys);
  void AfterEscape(std::uint8_t b, std::vector<std::uint8_t>& keys);
  void FinishCsi(std::uint8_t final_byte, std::vector<std::uint8_t>& keys);
  void FinishSs3(std::uint8_t final_byte, std::vector<std::uint8_t>& keys);
  void FinishCharacter(std::vector<std::uint8_t>& keys);
  void FinishApc();
  // CSI answers to the display's queries; true when the sequence was one.
  bool FinishReply(std::uint8_t final_byte);
  void Reset();

  State state_ = State::kGround;
  std::string parameters_;  // parameter and intermediate bytes of the sequence being read
  bool alt_prefix_ = false;  // the sequence came after an extra ESC (Alt in rxvt)
  char32_t code_point_ = 0;
  int utf8_left_ = 0;
  int utf8_length_ = 0;
  bool drop_character_ = false;  // Alt + a multi-byte character: not a key the program knows
  std::string apc_;  // the start of the APC string being read (enough for a kitty answer)
  TerminalReplies replies_;
};

}  // namespace orb::platform
