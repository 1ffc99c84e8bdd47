// The headless display: no device; keys come from a script, screens are written on request.
//
// Script tokens, separated by blanks: key names (Enter Esc Backspace Tab Up Down Left Right PgUp
// PgDn Home End Ins Del F1..F10 Alt+F1..Alt+F10 Ctrl+F1..Ctrl+F10 Ctrl+Left Ctrl+Right Alt+X
// Ctrl+X), "text" (its characters), wait=3s / wait=250ms (time passes with no key) and
// snap=NAME (NAME.txt and NAME.attr of the text screen as it stands; in graphics mode the
// text screen underneath, and NAME.png of the graphics screen), await=NAME (the run stands
// still, in real time and on the simulated clock, until a file NAME appears in the snapshot
// directory, at most kAwaitSeconds: a test does something beside the run meanwhile, such as
// another program writing the catalogues, and then creates NAME). The clock is simulated: it
// moves 10 ms at every poll that finds no key and by the rest of a wait when the program blocks.
// When the script is used up and the program asks for a key, end.txt is written and the run
// ends with exit code 3. A run that ends on a fatal message (out of memory) writes end.txt and
// the message to standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/dos/clock.h"

namespace orb::platform {

struct ScriptToken {
  enum class Kind { kKeys, kWait, kSnap, kAwait };
  Kind kind = Kind::kKeys;
  std::vector<std::uint8_t> keys;  // DOS key bytes (0 + scan code for extended keys)
  std::int64_t wait_cs = 0;
  std::string name;
};

// How long await=NAME stands still at most before the run goes on.
inline constexpr int kAwaitSeconds = 120;

// Parses a key script; false with a message naming the bad token.
bool ParseKeyScript(const std::string& text, std::vector<ScriptToken>& tokens, std::string& error);

// Writes NAME.txt and NAME.attr of the screen into dir. Allocates nothing, so it also serves
// when memory has run out.
bool WriteScreenSnapshot(const TextScreen& screen, const std::string& dir, const std::string& name);

// Writes NAME.png of the canvas (640x350, the 16 colours as its palette) into dir.
bool WriteCanvasSnapshot(const Canvas& canvas, const std::string& dir, const std::string& name);

// The largest key script file read (as large as the batch tools' inputs).
inline constexpr std::size_t kMaxKeyScriptBytes = 16u << 20;
// Reads a key script file; false with a message for a file that cannot be read, a directory and
// one larger than kMaxKeyScriptBytes (it stops reading there, so /dev/zero ends too).
bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error);
// Creates the snapshot directory (and its parents) when it is not there; false with a message
// when it cannot be created or is not a directory.
bool PrepareSnapDirectory(const std::string& dir, std::string& error);

class HeadlessDisplay final : public Display {
 public:
  HeadlessDisplay(Clock& clock, std::vector<ScriptToken> script, std::string snap_dir);

  bool Start(std::string& reason) override;
  void Present(const Frame&) override {}
  void PollInput(const Frame& current, KeyQueue& keys) override;
  void WaitInput(const Frame& current, KeyQueue& keys) override;
  void Idle() override;
  bool PollsAreTicks() const override { return true; }
  void Stop(const Frame&, bool) override {}
  void ReportFatalMessage(const Frame& frame, std::string_view message) override;

  // Keys still to come (for tests).
  bool ScriptUsedUp() const { return script_.empty(); }

 private:
  // Snapshots are of the screen as it stands when the program asks for a key.
  void TakeSnaps(const Frame& current);
  // NAME.txt and NAME.attr, and NAME.png in graphics mode.
  void WriteSnapshot(const Frame& current, const std::string& name);
  [[noreturn]] void EndOfScript(const Frame& current);
  // await=NAME: sleeps until NAME is in the snapshot directory (or kAwaitSeconds have gone).
  void Await(const std::string& name) const;

  Clock& clock_;
  std::deque<ScriptToken> script_;
  std::string snap_dir_;
};

}  // namespace orb::platform
