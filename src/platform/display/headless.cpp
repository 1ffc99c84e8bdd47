/*
 * Drives the program without a screen or keyboard: a key script is parsed into tokens, and the
 * display uses these up from the front whenever the program polls or waits for input. Depending on
 * its kind, a token feeds bytes to the key queue, moves the simulated clock, pauses in real time
 * until a file appears, or writes a snapshot of the current frame. Snapshots overwrite files of
 * the same name in the snapshot directory. When the script runs out, a last snapshot named end is
 * written and ProgramExit is thrown, so a script must itself lead the program to its exit if
 * another exit code is wanted.
 */
#include "platform/display/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/display/cp437.h"
#include "platform/dos/fd_io.h"
#include "platform/gfx/png.h"
#include "platform/keys/key_queue.h"

namespace orb::platform {
namespace {

// Built on the first call and shared afterwards. The values are the bytes pushed into the queue:
// one for a plain key, 0 followed by a scan code for an extended one.
const std::map<std::string, std::vector<std::uint8_t>>& KeyNames() {
  static const std::map<std::string, std::vector<std::uint8_t>> names = [] {
    std::map<std::string, std::vector<std::uint8_t>> m = {
        {"Enter", {13}},
        {"Esc", {27}},
        {"Backspace", {8}},
        {"Tab", {9}},
        {"Ctrl+X", {24}},
        {"Up", {0, scan::kUp}},
        {"Down", {0, scan::kDown}},
        {"Left", {0, scan::kLeft}},
        {"Right", {0, scan::kRight}},
        {"PgUp", {0, scan::kPgUp}},
        {"PgDn", {0, scan::kPgDn}},
        {"Home", {0, scan::kHome}},
        {"End", {0, scan::kEnd}},
        {"Ins", {0, scan::kIns}},
        {"Del", {0, scan::kDel}},
        {"Ctrl+Left", {0, scan::kCtrlLeft}},
        {"Ctrl+Right", {0, scan::kCtrlRight}},
        {"Alt+X", {0, scan::kAltX}},
    };
    // Relies on consecutive scan codes within each group of ten: i = 0 gives F1 and i = 9 gives
    // F10, which is kF1 + 9.
    for (int i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i + 1);
      m["F" + n] = {0, static_cast<std::uint8_t>(scan::kF1 + i)};
      m["Alt+F" + n] = {0, static_cast<std::uint8_t>(scan::kAltF1 + i)};
      m["Ctrl+F" + n] = {0, static_cast<std::uint8_t>(scan::kCtrlF1 + i)};
    }
    return m;
  }();
  return names;
}

// Turns an amount with a unit into hundredths of a second; cs is left as it was when the value is
// rejected.
bool ParseWait(const std::string& value, std::int64_t& cs) {
  std::size_t digits = 0;
  while (digits < value.size() && std::isdigit(static_cast<unsigned char>(value[digits]))) ++digits;
  // Nine digits at most keep stoll from throwing and the products far inside 64 bits: 999999999
  // min is about 6e12 hundredths.
  if (digits == 0 || digits > 9) return false;
  const std::int64_t amount = std::stoll(value.substr(0, digits));
  const std::string unit = value.substr(digits);
  if (unit == "s") {
    cs = amount * 100;
  } else if (unit == "ms") {
    // Rounded up, so a short wait does not vanish: 1 ms becomes 1 hundredth and 25 ms becomes 3,
    // while 0 ms stays 0.
    cs = (amount + 9) / 10;
  } else if (unit == "min") {
    cs = amount * 6000;
  } else {
    return false;
  }
  return true;
}

// The name becomes part of a path. Without slashes or a leading dot it can neither leave the
// snapshot directory nor be "." or "..".
bool ValidSnapName(const std::string& name) {
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

}  // namespace

// Splits the script at white space into key names, commands and quoted texts. On failure tokens
// still holds what was parsed before the bad word.
bool ParseKeyScript(const std::string& text, std::vector<ScriptToken>& tokens, std::string& error) {
  tokens.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    ScriptToken token;
    if (text[i] == '"') {
      // There is no escape, so a quoted text cannot contain a double quote. Its closing quote ends
      // the token even without a space after it; an empty pair gives a token with no keys.
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) {
        error = "unterminated text in key script: " + text.substr(i);
        return false;
      }
      // The queue takes code page 437 bytes, so a character of several UTF-8 bytes becomes a
      // single key.
      for (char c : Utf8ToCp437(text.substr(i + 1, close - i - 1))) {
        token.keys.push_back(static_cast<std::uint8_t>(c));
      }
      i = close + 1;
      tokens.push_back(std::move(token));
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    const std::string word = text.substr(i, end - i);
    i = end;
    if (word.rfind("wait=", 0) == 0) {
      token.kind = ScriptToken::Kind::kWait;
      if (!ParseWait(word.substr(5), token.wait_cs)) {
        error = "bad wait in key script: " + word;
        return false;
      }
    } else if (word.rfind("await=", 0) == 0) {
      token.kind = ScriptToken::Kind::kAwait;
      token.name = word.substr(6);
      if (!ValidSnapName(token.name)) {
        error = "bad await name in key script (letters, digits, '_', '-', '.'): " + word;
        return false;
      }
    } else if (word.rfind("snap=", 0) == 0) {
      token.kind = ScriptToken::Kind::kSnap;
      token.name = word.substr(5);
      if (!ValidSnapName(token.name)) {
        error = "bad snap name in key script (letters, digits, '_', '-', '.'): " + word;
        return false;
      }
    } else {
      const auto& names = KeyNames();
      const auto it = names.find(word);
      if (it == names.end()) {
        error = "unknown key in key script: " + word;
        return false;
      }
      token.keys = it->second;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

namespace {

// The file's bytes become data: written over the old ones from the start, then cut to the new
// length where the old file was longer. Snapshots are rewritten on every run; truncating to
// nothing first makes ext4 free the blocks (a discard on such mounts) and flush the new data at
// close: about a fifth of a headless start to the main menu and out.
bool ReplaceContents(const char* path, const void* data, std::size_t size) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  struct stat st{};
  bool ok = WriteAll(fd, data, size) && ::fstat(fd, &st) == 0;
  // The length can only be judged after writing: 100 bytes over an old 300 leave 200 stale ones to
  // cut, while an equal or shorter old file needs no call.
  if (ok && st.st_size > static_cast<off_t>(size)) {
    ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  }
  // close stands first so that the descriptor is released even after a failed write; its own error
  // also counts as failure.
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool WriteScreenSnapshot(const TextScreen& screen, const std::string& dir, const std::string& name) {
  // Fixed buffers and plain writes: the end screen of an out-of-memory run goes through here.
  char path[4096];
  const char* folder = dir.empty() ? "." : dir.c_str();
  // Sized for the worst case, every cell at its longest UTF-8 form plus a newline per row, so the
  // loops below need no bounds checks.
  char text[kTextRows * (kTextColumns * kMaxUtf8Bytes + 1)];
  char attrs[kTextRows * (kTextColumns * 2 + 1)];
  std::size_t text_size = 0;
  std::size_t attrs_size = 0;
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Each code's UTF-8 bytes, worked out once rather than for each of the 2000 cells.
  char utf8[256][kMaxUtf8Bytes];
  std::uint8_t utf8_size[256];
  for (int code = 0; code < 256; ++code) {
    utf8_size[code] = static_cast<std::uint8_t>(
        EncodeUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(code)), utf8[code]));
  }
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextColumns; ++c) {
      // Every cell has room for the longest form, so all of it is copied.
      const std::uint8_t code = screen.CharAt(c, r);
      // Only the real length is added to text_size, so the surplus bytes are overwritten by the
      // next cell or the newline, or lie past the size written.
      std::memcpy(text + text_size, utf8[code], kMaxUtf8Bytes);
      text_size += utf8_size[code];
      const std::uint8_t attr = screen.AttrAt(c, r);
      // Two hex digits per cell, high half first: attribute 0x1F is written as 1F, so column c
      // starts at offset 2 * (c - 1) of its row.
      attrs[attrs_size++] = kHex[attr >> 4];
      attrs[attrs_size++] = kHex[attr & 0x0F];
    }
    text[text_size++] = '\n';
    attrs[attrs_size++] = '\n';
  }
  auto write_file = [&](const char* extension, const char* data, std::size_t size) {
    const int length = std::snprintf(path, sizeof path, "%s/%s.%s", folder, name.c_str(), extension);
    // snprintf returns the length the full path would need; a cut path would name a different
    // file.
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return false;
    return ReplaceContents(path, data, size);
  };
  // Both files are attempted before the results are combined, so a failed text file does not
  // suppress the attributes.
  const bool text_ok = write_file("txt", text, text_size);
  const bool attrs_ok = write_file("attr", attrs, attrs_size);
  return text_ok && attrs_ok;
}

bool WriteCanvasSnapshot(const Canvas& canvas, const std::string& dir, const std::string& name) {
  const std::vector<std::uint8_t> png = gfx::EncodePng(canvas);
  if (png.empty()) return false;
  const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + name + ".png";
  return ReplaceContents(path.c_str(), png.data(), png.size());
}

HeadlessDisplay::HeadlessDisplay(Clock& clock, std::vector<ScriptToken> script,
                                 std::string snap_dir)
    : clock_(clock), script_(script.begin(), script.end()), snap_dir_(std::move(snap_dir)) {}

bool HeadlessDisplay::Start(std::string&) { return true; }

// Takes every snapshot at the head of the script at once, before the next key is delivered, so
// they show the screen that the preceding keys produced.
void HeadlessDisplay::TakeSnaps(const Frame& current) {
  while (!script_.empty() && script_.front().kind == ScriptToken::Kind::kSnap) {
    WriteSnapshot(current, script_.front().name);
    script_.pop_front();
  }
}

void HeadlessDisplay::WriteSnapshot(const Frame& current, const std::string& name) {
  WriteScreenSnapshot(current.text, snap_dir_, name);
  if (current.mode == ScreenMode::kGraphics) WriteCanvasSnapshot(current.canvas, snap_dir_, name);
}

// Does not return. Both input methods depend on that, since they read the front of the script
// right after calling it.
void HeadlessDisplay::EndOfScript(const Frame& current) {
  WriteSnapshot(current, "end");
  throw ProgramExit{3, false};
}

// Waits in real time and leaves the simulated clock alone. A lookup error counts as not there yet,
// and after kAwaitSeconds the script simply goes on.
void HeadlessDisplay::Await(const std::string& name) const {
  const std::filesystem::path file = std::filesystem::path(snap_dir_.empty() ? "." : snap_dir_) /
                                     name;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kAwaitSeconds);
  std::error_code ignored;
  while (!std::filesystem::exists(file, ignored) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Spends a wait one hundredth per poll: wait=50ms gives five polls without a key, and the sixth
// drops the used-up token and handles what follows by calling itself, which also takes any
// snapshots there.
void HeadlessDisplay::PollInput(const Frame& current, KeyQueue& keys) {
  TakeSnaps(current);
  if (script_.empty()) EndOfScript(current);
  ScriptToken& next = script_.front();
  if (next.kind == ScriptToken::Kind::kAwait) {
    Await(next.name);
    script_.pop_front();
    PollInput(current, keys);
    return;
  }
  if (next.kind == ScriptToken::Kind::kWait) {
    if (next.wait_cs > 0) {
      // No key: 10 ms pass, whether or not the program goes on to wait.
      clock_.Advance(1);
      --next.wait_cs;
      return;
    }
    script_.pop_front();
    PollInput(current, keys);
    return;
  }
  // All bytes of a token go in together, so a quoted text or an extended key's pair arrives in one
  // poll.
  for (std::uint8_t b : next.keys) keys.PushChar(b);
  script_.pop_front();
}

void HeadlessDisplay::WaitInput(const Frame& current, KeyQueue& keys) {
  for (;;) {
    TakeSnaps(current);
    if (script_.empty()) EndOfScript(current);
    ScriptToken& next = script_.front();
    if (next.kind == ScriptToken::Kind::kWait) {
      // The program is blocked here, so the rest of the wait passes in one step: after two polls
      // of wait=50ms, the remaining 3 hundredths.
      clock_.Advance(next.wait_cs);
      script_.pop_front();
      continue;
    }
    if (next.kind == ScriptToken::Kind::kAwait) {
      Await(next.name);
      script_.pop_front();
      continue;
    }
    for (std::uint8_t b : next.keys) keys.PushChar(b);
    script_.pop_front();
    // A token without keys leaves the queue empty; the loop then goes on, as the caller needs at
    // least one key.
    if (!keys.Empty()) return;
  }
}

void HeadlessDisplay::Idle() {}  // the poll that found no key has moved the clock

// Writes only the text screen, since encoding the canvas would allocate. The message is written by
// length because a string_view need not end in a zero byte.
void HeadlessDisplay::ReportFatalMessage(const Frame& frame, std::string_view message) {
  WriteScreenSnapshot(frame.text, snap_dir_, "end");
  std::fwrite("orb21: ", 1, 7, stderr);
  std::fwrite(message.data(), 1, message.size(), stderr);
  std::fputc('\n', stderr);
}

}  // namespace orb::platform

namespace orb::platform {

bool ReadKeyScriptFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = "cannot read key script " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info {};
  // Opening a directory for reading succeeds and only read would fail, so it is caught here with a
  // clearer message.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    error = "key script " + path + " is a directory";
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, buffer, sizeof buffer); });
    if (got < 0) {
      // The message is put together before close, which could change errno.
      error = "cannot read key script " + path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    // Checked before appending, so text never grows past the limit; a script of exactly that size
    // is accepted. Counting as it reads also covers pipes, whose size is not known beforehand.
    if (text.size() + static_cast<std::size_t>(got) > kMaxKeyScriptBytes) {
      ::close(fd);
      text.clear();
      error = "key script " + path + " is larger than 16 MB";
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

// An empty name stands for the current directory and is accepted unchecked.
bool PrepareSnapDirectory(const std::string& dir, std::string& error) {
  if (dir.empty()) return true;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // The outcome is judged by whether a directory is there now, not by ec, which only supplies the
  // reason for the message.
  if (!std::filesystem::is_directory(dir)) {
    error = "cannot create snapshot directory " + dir +
            (ec ? ": " + ec.message() : std::string(": not a directory"));
    return false;
  }
  // Creating files in a directory needs both write and search permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) {
    error = "cannot write into snapshot directory " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace orb::platform
