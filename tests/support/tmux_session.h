// A real terminal for tests: a tmux server on its own socket with one detached session running
// a shell script; keys go in with send-keys, the screen comes back with capture-pane.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace orb::testing {

bool HaveTmux();
// The orb21 program of this build.
std::string Orb21Program();
// The text in single quotes for the shell.
std::string ShellQuote(const std::string& text);

// Polls until done() holds, for at most timeout.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

class TmuxSession {
 public:
  TmuxSession();
  ~TmuxSession();  // kills the server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the session (80 columns, rows lines) running the script in the directory.
  bool Start(const std::filesystem::path& directory, const std::string& script, int rows = 25);
  // tmux key names or text, as send-keys takes them.
  int SendKeys(const std::string& keys);
  std::string Capture();
  bool WaitForScreen(const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::string Command(const std::string& arguments) const;
  std::string socket_;
  std::filesystem::path conf_;
};

// The time the text track shows ("Dec  22,2026        13:10:31") as seconds since 1970 (the
// calendar taken as UTC); -1 when the screen shows none.
long long ShownTrackTime(const std::string& screen);

}  // namespace orb::testing
