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
  // The terminal type tmux gives its panes.
  explicit TmuxSession(const std::string& default_terminal = "tmux-256color");
  ~TmuxSession();  // kills the server and removes the session's own directory
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // A scratch directory of the session's own, for scripts that need no other.
  const std::filesystem::path& Dir() const { return dir_; }

  // Starts the session (80 columns, rows lines) running the script in the directory.
  bool Start(const std::filesystem::path& directory, const std::string& script, int rows = 25);
  bool Start(const std::string& script, int rows = 25) { return Start(dir_, script, rows); }
  // tmux key names or text, as send-keys takes them.
  int SendKeys(const std::string& keys);
  // The screen, with its colours as escape sequences when asked.
  std::string Capture(bool with_colours = false);
  // The normal screen with the lines scrolled off it.
  std::string CaptureWithHistory();
  // A tmux format of the pane ("#{alternate_on}", "#{cursor_flag}"), without its line end.
  std::string Format(const std::string& format);
  bool WaitForScreen(const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitForFormat(const std::string& format, const std::string& value);
  // From orb21's main menu into TRACK > TEXT with the set-up's first choices; true once the
  // track runs.
  bool EnterTextTrack();
  // Any other tmux command; its exit status.
  int Tmux(const std::string& arguments);

 private:
  std::string Command(const std::string& arguments) const;
  std::string Output(const std::string& arguments) const;
  std::string terminal_;
  std::string socket_;
  std::filesystem::path dir_;
  std::filesystem::path conf_;
};

// The time the text track shows ("Dec  22,2026        13:10:31") as seconds since 1970 (the
// calendar taken as UTC); -1 when the screen shows none.
long long ShownTrackTime(const std::string& screen);

}  // namespace orb::testing
