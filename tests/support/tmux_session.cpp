/*
 * Runs a private tmux server for a test by building shell command lines. Command makes each line;
 * Tmux runs it for its exit status and Output runs it for its text. Start must come before keys or
 * captures, since it creates the session "main" that they target. Waiting is done by polling: the
 * WaitFor methods ask tmux again until the wanted text or value turns up or time runs out.
 */
#include "support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <thread>

namespace orb::testing {

namespace fs = std::filesystem;

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string Orb21Program() { return std::string(ORB21_TEST_BINARY_DIR) + "/src/app/orb21"; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') quoted += "'\\''";
    else quoted.push_back(c);
  }
  return quoted + "'";
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // One last check, so a condition that came true during the final sleep still counts, and a zero
  // timeout still tests once.
  return done();
}

TmuxSession::TmuxSession(const std::string& default_terminal) : terminal_(default_terminal) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running at once, the counter separates sessions within
  // one program.
  socket_ = "orb21-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  char dir_template[] = "/tmp/orb21-tmux-XXXXXX";
  if (::mkdtemp(dir_template) != nullptr) dir_ = dir_template;
}

TmuxSession::~TmuxSession() {
  Tmux("kill-server");
  std::error_code ignored;
  // The configuration may lie in a caller's directory, which outlives the session, so it is
  // removed by itself.
  if (!conf_.empty()) fs::remove(conf_, ignored);
  if (!dir_.empty()) fs::remove_all(dir_, ignored);
}

bool TmuxSession::Start(const fs::path& directory, const std::string& script, int rows) {
  conf_ = directory / ("tmux-" + socket_ + ".conf");
  // The temporary stream closes at the end of the statement, so the file is complete before tmux
  // reads it. remain-on-exit keeps the last screen readable after the script ends.
  std::ofstream(conf_) << "set -g default-terminal " << terminal_ << "\n"
                       << "set -g remain-on-exit on\n"
                       << "set -g status off\n"
                       << "set -g escape-time 0\n";
  const fs::path run = directory / ("run-" + socket_ + ".sh");
  std::ofstream(run) << "cd " << ShellQuote(directory.string()) << " || exit 9\n" << script << "\n";
  // The script path is quoted twice: the outer shell strips one layer, and the shell that tmux
  // starts strips the other.
  return Tmux("-f " + ShellQuote(conf_.string()) + " new-session -d -x 80 -y " +
              std::to_string(rows) + " -s main " + ShellQuote("sh " + ShellQuote(run.string()))) ==
         0;
}

// Keys go in unquoted so that the shell splits them: "Down Enter" is two key presses.
int TmuxSession::SendKeys(const std::string& keys) { return Tmux("send-keys -t main " + keys); }

std::string TmuxSession::Capture(bool with_colours) {
  return Output(std::string("capture-pane -p ") + (with_colours ? "-e " : "") + "-t main");
}

std::string TmuxSession::CaptureWithHistory() { return Output("capture-pane -p -S - -t main"); }

std::string TmuxSession::Format(const std::string& format) {
  std::string value = Output("display-message -p -t main " + ShellQuote(format));
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

bool TmuxSession::WaitForScreen(const std::string& text, std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Capture().find(text) != std::string::npos; }, timeout);
}

bool TmuxSession::WaitForFormat(const std::string& format, const std::string& value) {
  return WaitUntil([&] { return Format(format) == value; });
}

bool TmuxSession::EnterTextTrack() {
  if (!WaitForScreen("TRACK")) return false;
  SendKeys("t");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  SendKeys("Down Enter");
  for (int k = 0; k < 3; ++k) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SendKeys("Enter");
  }
  return WaitForScreen("PRESS ESC TO END TRACKING");
}

int TmuxSession::Tmux(const std::string& arguments) {
  return std::system(Command(arguments).c_str());
}

std::string TmuxSession::Command(const std::string& arguments) const {
  // Unsetting TMUX lets this work from inside another tmux session; the timeout keeps a hung
  // command from blocking the test.
  return "env -u TMUX timeout 10 tmux -L " + socket_ + " " + arguments + " 2>/dev/null";
}

std::string TmuxSession::Output(const std::string& arguments) const {
  std::string out;
  FILE* pipe = ::popen(Command(arguments).c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

long long ShownTrackTime(const std::string& screen) {
  static const std::regex kTime(
      R"(([A-Z][a-z][a-z]) +(\d+),(\d{4}) +(\d\d):(\d\d):(\d\d))");
  std::smatch m;
  if (!std::regex_search(screen, m, kTime)) return -1;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int month = 0;
  for (int k = 0; k < 12; ++k) {
    if (m[1] == kMonths[k]) month = k + 1;
  }
  if (month == 0) return -1;
  // Days from 1970-01-01 to the civil date.
  long long y = std::stoi(m[3]);
  const int d = std::stoi(m[2]);
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= month <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For Dec 22,2026: era 5, yoe 26, doy 296, doe 9792, giving 20809 days.
  const long long days = era * 146097 + doe - 719468;
  return days * 86400 + std::stoi(m[4]) * 3600 + std::stoi(m[5]) * 60 + std::stoi(m[6]);
}

}  // namespace orb::testing
