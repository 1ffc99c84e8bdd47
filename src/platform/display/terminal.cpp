#include "platform/display/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/cp437.h"
#include "platform/display/term_input.h"
#include "platform/display/term_kitty.h"
#include "platform/display/term_output.h"
#include "platform/display/term_sixel.h"
#include "platform/display/term_symbols.h"
#include "platform/dos/fd_io.h"

namespace orb::platform {
namespace {

// Alternate screen (saving the cursor), no line wrap, cursor hidden, bracketed paste off.
constexpr std::string_view kEnterSequence =
    "\033[?1049h\033[?7l\033[?25l\033[?2004l\033[0m\033[H\033[2J";
// Default colours, cursor shown, line wrap on, normal screen (cursor as it was).
constexpr std::string_view kLeaveSequence = "\033[0m\033[?25h\033[?7h\033[?1049l";
// The Linux console's palette back to its own.
constexpr std::string_view kConsolePaletteReset = "\033]R";
// An idle poll waits this long for input; a key ends the wait at once, so only a real-time step
// can start up to this much late (it shows the clock as read then, so nothing drifts).
constexpr int kIdleWaitMs = 20;
// Kitty graphics (a one-pixel query that the terminal answers and does not keep), then the
// cell size and text area size in pixels, then the primary device attributes: every terminal
// answers those, and answers in order, so their answer ends the wait for the others.
constexpr std::string_view kKittyQuery = "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\";
constexpr std::string_view kSizeQueries = "\033[16t\033[14t";
constexpr std::string_view kDeviceAttributesQuery = "\033[c";
// How long the start waits for the answers; a terminal that answers nothing gets symbols.
constexpr int kQueryWaitMs = 200;
// Entering a picture: the text cleared away, the cursor hidden.
constexpr std::string_view kClearForPicture = "\033[0m\033[?25l\033[H\033[2J";

// Signals whose default action ends the program (with or without a core dump); the real-time
// signals join them at run time.
constexpr int kEndingSignals[] = {
    SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
    SIGTRAP, SIGSYS,  SIGUSR1,   SIGUSR2, SIGALRM, SIGPIPE, SIGPROF, SIGXCPU, SIGVTALRM,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// Signals whose default action stops the program (SIGSTOP cannot be caught).
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int kSignalSlots = 65;

bool IsFault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

// Every signal the display handles: those that end or stop the program, SIGCONT and SIGWINCH.
sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kSignalSlots; ++sig) sigaddset(&set, sig);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

// What a picture on the terminal needs put back before the leave sequence.
enum PictureCleanup : int { kNoPicture = 0, kKittyPicture = 1, kSixelPicture = 2 };

// What the signal handlers need to put the terminal back. A handler can reach nothing but
// namespace-scope storage, so this is the one piece of such state in the program: the running
// terminal display fills it in Start and clears it in Stop; only one can run at a time.
struct SignalRestore {
  volatile std::sig_atomic_t active = 0;   // the terminal is in the program's mode
  volatile std::sig_atomic_t picture = kNoPicture;  // a PictureCleanup
  volatile std::sig_atomic_t changed = 0;  // resized, or resumed after a stop: redraw
  volatile std::sig_atomic_t console_palette = 0;  // the Linux console's palette was set
  int input_fd = -1;
  int output_fd = -1;
  int wake_fd = -1;  // write end of the pipe that wakes a waiting poll()
  bool atexit_registered = false;
  struct termios saved {};
  struct termios raw {};
  struct sigaction previous[kSignalSlots] {};
  bool installed[kSignalSlots] = {};
};
constinit SignalRestore signal_restore{};

// Best effort from a signal handler: what cannot be written is lost.
void WriteAllRaw(int fd, const char* data, std::size_t size) { (void)WriteAll(fd, data, size); }

// Async-signal-safe: the leave sequence and the saved line mode.
void RestoreTerminalNow() {
  if (!signal_restore.active) return;
  signal_restore.active = 0;
  if (signal_restore.picture == kKittyPicture) {
    WriteAllRaw(signal_restore.output_fd, kKittyDeleteAll.data(), kKittyDeleteAll.size());
  } else if (signal_restore.picture == kSixelPicture) {
    WriteAllRaw(signal_restore.output_fd, kSixelScrollingOn.data(), kSixelScrollingOn.size());
  }
  signal_restore.picture = kNoPicture;
  if (signal_restore.console_palette) {
    WriteAllRaw(signal_restore.output_fd, kConsolePaletteReset.data(), kConsolePaletteReset.size());
  }
  WriteAllRaw(signal_restore.output_fd, kLeaveSequence.data(), kLeaveSequence.size());
  ::tcsetattr(signal_restore.input_fd, TCSANOW, &signal_restore.saved);
}

void Wake() {
  if (signal_restore.wake_fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(signal_restore.wake_fd, &byte, 1);
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  RestoreTerminalNow();
  if (sig > 0 && sig < kSignalSlots && signal_restore.installed[sig]) {
    ::sigaction(sig, &signal_restore.previous[sig], nullptr);
    signal_restore.installed[sig] = false;
  }
  // A fault repeats when the handler returns and then meets the previous action; a signal
  // sent by someone is sent again, to be delivered when the handler returns.
  const bool sent = info == nullptr || info->si_code <= 0;
  if (sent || !IsFault(sig)) ::raise(sig);
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  signal_restore.changed = 1;
  Wake();
  errno = saved_errno;
}

// Ctrl+Z (or a background read or write, or a stop sent by someone): the terminal as it was,
// then stop as the default action would.
void OnStop(int sig) {
  const int saved_errno = errno;
  const bool was_active = signal_restore.active != 0;
  RestoreTerminalNow();
  struct sigaction stop_default {};
  stop_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_default.sa_mask);
  ::sigaction(sig, &stop_default, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  ::raise(sig);
  // Continued (OnResume has run): catch the next stop again.
  ::sigprocmask(SIG_BLOCK, &unblock, nullptr);
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  ::sigaction(sig, &again, nullptr);
  if (was_active && !signal_restore.active) {
    // Resumed without a SIGCONT handler run (it was blocked): take the terminal back here.
    signal_restore.changed = 1;
    Wake();
  }
  errno = saved_errno;
}

// Continued after a stop: the program's terminal mode again, and a full redraw. In the
// background the terminal is left alone until the program is brought to the foreground.
void OnResume(int) {
  const int saved_errno = errno;
  if (signal_restore.input_fd >= 0 && signal_restore.output_fd >= 0 && !signal_restore.active &&
      signal_restore.wake_fd >= 0 && ::tcgetpgrp(signal_restore.input_fd) == ::getpgrp()) {
    ::tcsetattr(signal_restore.input_fd, TCSANOW, &signal_restore.raw);
    WriteAllRaw(signal_restore.output_fd, kEnterSequence.data(), kEnterSequence.size());
    if (signal_restore.console_palette) {
      const std::string_view palette = ConsolePaletteSequence();
      WriteAllRaw(signal_restore.output_fd, palette.data(), palette.size());
    }
    signal_restore.active = 1;
  }
  signal_restore.changed = 1;
  Wake();
  errno = saved_errno;
}

void RestoreAtExit() { RestoreTerminalNow(); }

bool IsStopSignal(int sig) { return sig == SIGTSTP || sig == SIGTTIN || sig == SIGTTOU; }

void InstallHandler(int sig, bool only_if_not_ignored) {
  struct sigaction previous {};
  if (::sigaction(sig, nullptr, &previous) != 0) return;
  if (only_if_not_ignored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_mask = HandledSignals();
  if (sig == SIGWINCH) {
    action.sa_handler = OnResize;
    action.sa_flags = SA_RESTART;
  } else if (IsStopSignal(sig)) {
    action.sa_handler = OnStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);  // SIGCONT must reach its handler while this one waits
  } else if (sig == SIGCONT) {
    action.sa_handler = OnResume;
    action.sa_flags = SA_RESTART;
  } else {
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO;
  }
  signal_restore.previous[sig] = previous;
  signal_restore.installed[sig] = true;
  ::sigaction(sig, &action, nullptr);
}

void InstallHandlers() {
  for (int sig : kEndingSignals) InstallHandler(sig, true);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kSignalSlots; ++sig) InstallHandler(sig, true);
  for (int sig : kStopSignals) InstallHandler(sig, true);
  InstallHandler(SIGCONT, false);
  InstallHandler(SIGWINCH, false);
}

// Puts back the actions the handlers replaced; one that someone else has set since stays.
void RemoveHandlers() {
  for (int sig = 1; sig < kSignalSlots; ++sig) {
    if (!signal_restore.installed[sig]) continue;
    signal_restore.installed[sig] = false;
    struct sigaction current {};
    if (::sigaction(sig, nullptr, &current) != 0) continue;
    const bool ours = (current.sa_flags & SA_SIGINFO)
                          ? current.sa_sigaction == OnFatalSignal
                          : (current.sa_handler == OnStop || current.sa_handler == OnResume ||
                             current.sa_handler == OnResize);
    if (ours) ::sigaction(sig, &signal_restore.previous[sig], nullptr);
  }
}

void BlockHandledSignals(sigset_t& old_mask) {
  const sigset_t mask = HandledSignals();
  ::sigprocmask(SIG_BLOCK, &mask, &old_mask);
}

// Whether the locale's characters are UTF-8 (LC_ALL, else LC_CTYPE, else LANG).
bool IsUtf8Locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string lower(value);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
  }
  return false;
}

bool IsLinuxConsole(const char* term) {
  return term != nullptr && std::string_view(term).substr(0, 5) == "linux";
}

}  // namespace

bool ParseGraphicsPath(std::string_view text, GraphicsPath& path) {
  if (text == "kitty") path = GraphicsPath::kKitty;
  else if (text == "sixel") path = GraphicsPath::kSixel;
  else if (text == "symbols") path = GraphicsPath::kSymbols;
  else return false;
  return true;
}

GraphicsPath ChooseGraphicsPath(const TerminalReplies& replies) {
  if (replies.kitty_graphics) return GraphicsPath::kKitty;
  if (replies.device_attributes > 0 && replies.sixel) return GraphicsPath::kSixel;
  return GraphicsPath::kSymbols;
}

namespace {

class TerminalDisplay final : public Display {
 public:
  TerminalDisplay(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}
  ~TerminalDisplay() override { Leave(nullptr); }
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  bool Start(std::string& reason) override;
  void Present(const Frame& frame) override;
  void PollInput(const Frame& current, KeyQueue& keys) override;
  void WaitInput(const Frame& current, KeyQueue& keys) override;
  void Idle() override;
  void IdleFor(int longest_ms) override;
  void Stop(const Frame& last, bool keep_text) override { Leave(keep_text ? &last.text : nullptr); }
  GraphicsPath Graphics() const { return graphics_path_; }

 private:
  using SteadyClock = std::chrono::steady_clock;

  void Write(std::string_view bytes);
  void QuerySize();
  // One row short still runs (the renderer scrolls); anything smaller shows a notice.
  bool TooSmall() const { return columns_ < kTextColumns || rows_ < kTextRows - 1; }
  std::chrono::milliseconds PendingDelay() const {
    return std::chrono::milliseconds(parser_.EscapeOnlyPending() ? kEscapeDelayMs
                                                                 : kSequenceDelayMs);
  }
  // A resize or resume since the last look: the new size, and the screen drawn anew.
  void TakeTerminalChanges(const Frame& current);
  // Puts the terminal back; kept_text, when given, is left on the normal screen.
  void Leave(const TextScreen* kept_text);
  // Waits up to timeout_ms (-1: no limit) for input or a signal.
  void WaitReady(int timeout_ms);
  // Reads what the terminal has sent, without waiting; false at the end of input.
  bool ReadAvailable();
  // Asks the terminal what it can draw and chooses the graphics path.
  void DetectGraphics();
  // The cell size in pixels as far as the terminal has told it (0 when unknown).
  void CellSizePx(int& width, int& height) const;
  void PresentPicture(const Frame& frame);
  // Takes a picture off the terminal before text is drawn over it.
  void RemovePicture();
  [[noreturn]] void EndOfInput();

  int input_fd_ = 0;
  int output_fd_ = 1;
  bool started_ = false;
  bool output_failed_ = false;
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  TerminalRenderer renderer_{ColorMode::kPalette256};
  TerminalKeyParser parser_;
  std::vector<std::uint8_t> parsed_;
  SteadyClock::time_point last_input_{};
  int columns_ = kTextColumns;
  int rows_ = kTextRows;
  bool notice_shown_ = false;    // the too-small notice covers the terminal
  bool graphics_shown_ = false;  // the graphics screen is what the terminal shows
  GraphicsPath graphics_path_ = GraphicsPath::kSymbols;
  // Made when the graphics screen is first shown.
  std::unique_ptr<KittyPicture> kitty_;
  std::unique_ptr<SixelPicture> sixel_;
  std::unique_ptr<SymbolPicture> symbols_;
  // Reserved in Start: the last frame and the text left at the end are written even when
  // memory has run out.
  std::string frame_;
  std::string exit_text_;
};

bool TerminalDisplay::Start(std::string& reason) {
  if (started_) return true;
  if (!::isatty(input_fd_)) {
    reason = "standard input is not a terminal";
    return false;
  }
  if (!::isatty(output_fd_)) {
    reason = "standard output is not a terminal";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") {
    reason = "TERM=dumb cannot show the screen";
    return false;
  }
  if (signal_restore.active || signal_restore.wake_fd >= 0) {
    reason = "another terminal display is running";
    return false;
  }
  struct termios saved {};
  if (::tcgetattr(input_fd_, &saved) != 0) {
    reason = std::string("cannot read the terminal mode: ") + std::strerror(errno);
    return false;
  }
  int wake[2] = {-1, -1};
  if (::pipe(wake) != 0) {
    reason = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int fd : wake) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wake_read_fd_ = wake[0];
  wake_write_fd_ = wake[1];

  struct termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // ISIG stays on: Ctrl+C ends the program (through the handler that restores the terminal).
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;

  const char* colorterm = std::getenv("COLORTERM");
  renderer_ = TerminalRenderer(ChooseColorMode(term ? term : "", colorterm ? colorterm : ""));

  sigset_t old_mask;
  BlockHandledSignals(old_mask);
  signal_restore.input_fd = input_fd_;
  signal_restore.output_fd = output_fd_;
  signal_restore.wake_fd = wake_write_fd_;
  signal_restore.saved = saved;
  signal_restore.raw = raw;
  signal_restore.changed = 0;
  InstallHandlers();
  if (!signal_restore.atexit_registered) {
    signal_restore.atexit_registered = std::atexit(RestoreAtExit) == 0;
  }
  if (::tcsetattr(input_fd_, TCSADRAIN, &raw) != 0) {
    reason = std::string("cannot set the terminal mode: ") + std::strerror(errno);
    RemoveHandlers();
    signal_restore.wake_fd = -1;
    ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    ::close(wake_read_fd_);
    ::close(wake_write_fd_);
    wake_read_fd_ = wake_write_fd_ = -1;
    return false;
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  signal_restore.active = 1;
  started_ = true;
  output_failed_ = false;
  frame_.reserve(kMaxFrameBytes + 512);
  exit_text_.reserve(kMaxExitTextBytes);
  Write(kEnterSequence);
  if (IsLinuxConsole(term)) {
    // The console has 16 colours, but its palette can be set: the EGA's own colours.
    Write(ConsolePaletteSequence());
    signal_restore.console_palette = 1;
  }
  QuerySize();
  if (columns_ < kTextColumns || rows_ < kTextRows) {
    // Most terminals open at 80x24: ask for the screen's size (a terminal that does not grow
    // still runs one row short, or shows the notice).
    char grow[32];
    std::snprintf(grow, sizeof grow, "\033[8;%d;%dt", std::max(rows_, kTextRows),
                  std::max(columns_, kTextColumns));
    Write(grow);
  }
  renderer_.Invalidate();
  notice_shown_ = false;
  graphics_shown_ = false;
  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  DetectGraphics();
  return true;
}

void TerminalDisplay::DetectGraphics() {
  const char* term = std::getenv("TERM");
  const char* forced = std::getenv("ORB21_GRAPHICS");
  GraphicsPath path = GraphicsPath::kSymbols;
  if (forced != nullptr && ParseGraphicsPath(forced, path)) {
    // Chosen by the user: only the cell size is asked, its answer taken whenever it comes.
    graphics_path_ = path;
    Write(kSizeQueries);
    return;
  }
  std::string queries;
  if (!IsLinuxConsole(term)) queries += kKittyQuery;  // the console would print it
  queries += kSizeQueries;
  queries += kDeviceAttributesQuery;
  Write(queries);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(kQueryWaitMs);
  const int answers_before = parser_.Replies().device_attributes;
  while (parser_.Replies().device_attributes == answers_before && !output_failed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - SteadyClock::now());
    if (left.count() <= 0) break;
    WaitReady(static_cast<int>(left.count()));
    if (!ReadAvailable()) break;  // the terminal is gone: the first poll ends the run
  }
  graphics_path_ = ChooseGraphicsPath(parser_.Replies());
}

void TerminalDisplay::CellSizePx(int& width, int& height) const {
  const TerminalReplies& replies = parser_.Replies();
  width = height = 0;
  if (replies.cell_width_px > 0 && replies.cell_height_px > 0) {
    width = replies.cell_width_px;
    height = replies.cell_height_px;
    return;
  }
  if (replies.text_width_px > 0 && replies.text_height_px > 0) {
    width = replies.text_width_px / std::max(columns_, 1);
    height = replies.text_height_px / std::max(rows_, 1);
    return;
  }
  struct winsize size {};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_xpixel > 0 && size.ws_ypixel > 0 &&
      size.ws_col > 0 && size.ws_row > 0) {
    width = size.ws_xpixel / size.ws_col;
    height = size.ws_ypixel / size.ws_row;
  }
}

void TerminalDisplay::Write(std::string_view bytes) {
  if (output_failed_) return;
  const char* data = bytes.data();
  std::size_t size = bytes.size();
  while (size > 0) {
    const ssize_t n = ::write(output_fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{output_fd_, POLLOUT, 0};
      if (::poll(&out, 1, 1000) > 0) continue;
    }
    output_failed_ = true;  // the terminal is gone; input will tell the program
    return;
  }
}

void TerminalDisplay::QuerySize() {
  struct winsize size {};
  if (::ioctl(output_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = kTextColumns;  // size unknown: assume it fits
    rows_ = kTextRows;
  }
  renderer_.SetTerminalRows(rows_);
}

void TerminalDisplay::TakeTerminalChanges(const Frame& current) {
  if (!started_ || !signal_restore.changed) return;
  signal_restore.changed = 0;
  QuerySize();
  if (graphics_path_ != GraphicsPath::kSymbols) Write(kSizeQueries);  // the font may have changed
  RemovePicture();
  renderer_.Invalidate();
  notice_shown_ = false;
  graphics_shown_ = false;
  Present(current);
}

void TerminalDisplay::RemovePicture() {
  if (signal_restore.picture == kKittyPicture) Write(kKittyDeleteAll);
  if (signal_restore.picture == kSixelPicture) Write(kSixelScrollingOn);
  signal_restore.picture = kNoPicture;
}

void TerminalDisplay::PresentPicture(const Frame& frame) {
  const bool entering = !graphics_shown_;
  const int shown_rows = std::min(rows_, kTextRows);
  frame_.clear();
  switch (graphics_path_) {
    case GraphicsPath::kSymbols:
      if (!symbols_) symbols_ = std::make_unique<SymbolPicture>(IsUtf8Locale());
      renderer_.RenderFrame(symbols_->Render(frame.canvas), TextCursor{}, frame_,
                            symbols_->Glyphs());
      break;
    case GraphicsPath::kKitty: {
      if (!kitty_) kitty_ = std::make_unique<KittyPicture>();
      if (entering) {
        frame_ += kClearForPicture;
        kitty_->Invalidate();
      }
      int cell_width = 0, cell_height = 0;
      CellSizePx(cell_width, cell_height);
      kitty_->SetGeometry(shown_rows, cell_width, cell_height);
      signal_restore.picture = kKittyPicture;
      kitty_->RenderFrame(frame.canvas, frame_);
      break;
    }
    case GraphicsPath::kSixel: {
      if (!sixel_) sixel_ = std::make_unique<SixelPicture>();
      if (entering) {
        frame_ += kClearForPicture;
        frame_ += kSixelScrollingOff;
        sixel_->Invalidate();
      }
      int cell_width = 0, cell_height = 0;
      CellSizePx(cell_width, cell_height);
      // The picture keeps off the last row: xterm scrolls the screen when a sixel picture
      // reaches it (sixel scrolling on), or cuts the picture short in it (scrolling off, with
      // a scalable font).
      sixel_->SetGeometry(shown_rows - 1, cell_width, cell_height);
      signal_restore.picture = kSixelPicture;
      sixel_->RenderFrame(frame.canvas, frame_);
      break;
    }
  }
  Write(frame_);
  graphics_shown_ = true;
}

void TerminalDisplay::Present(const Frame& frame) {
  if (!started_) return;
  TakeTerminalChanges(frame);
  if (!signal_restore.active) return;  // suspended, or in the background after a stop
  if (TooSmall()) {
    if (!notice_shown_) {
      RemovePicture();
      graphics_shown_ = false;
      frame_.clear();
      renderer_.RenderTooSmall(columns_, rows_, frame_);
      Write(frame_);
      notice_shown_ = true;
    }
    return;
  }
  if (frame.mode == ScreenMode::kGraphics) {
    PresentPicture(frame);
    return;
  }
  if (graphics_shown_) {
    graphics_shown_ = false;
    if (graphics_path_ == GraphicsPath::kSymbols) {
      renderer_.ForgetScreen();  // symbols are cells: only those that differ are drawn
    } else {
      RemovePicture();  // the picture goes; the text is drawn whole
      renderer_.Invalidate();
    }
  }
  if (!renderer_.NeedsFrame(frame.text, frame.cursor)) return;
  frame_.clear();
  renderer_.RenderFrame(frame.text, frame.cursor, frame_);
  Write(frame_);
}

void TerminalDisplay::WaitReady(int timeout_ms) {
  pollfd fds[2] = {{input_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
  if (::poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & POLLIN)) {
    char drain[64];
    while (::read(wake_read_fd_, drain, sizeof drain) > 0) {
    }
  }
}

bool TerminalDisplay::ReadAvailable() {
  char buffer[4096];
  for (int round = 0; round < 16; ++round) {
    pollfd in{input_fd_, POLLIN, 0};
    const int ready = ::poll(&in, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return true;
    if ((in.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0) return true;
    const ssize_t n = ::read(input_fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return false;
    parser_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), parsed_);
    last_input_ = SteadyClock::now();
  }
  return true;
}

void TerminalDisplay::EndOfInput() {
  // The terminal closed (hang-up without the signal): nothing more can be typed.
  Leave(nullptr);
  throw ProgramExit{1, false};
}

void TerminalDisplay::PollInput(const Frame& current, KeyQueue& keys) {
  if (!started_) return;
  TakeTerminalChanges(current);
  if (!ReadAvailable()) EndOfInput();
  if (parser_.Pending() && SteadyClock::now() - last_input_ >= PendingDelay()) {
    parser_.Flush(parsed_);
  }
  // Keys typed while the notice covers the screen would act unseen: they are dropped.
  if (!TooSmall()) {
    for (std::uint8_t b : parsed_) keys.PushChar(b);
  }
  parsed_.clear();
}

void TerminalDisplay::WaitInput(const Frame& current, KeyQueue& keys) {
  if (!started_) {
    keys.PushChar(27);  // not running: never block
    return;
  }
  for (;;) {
    PollInput(current, keys);
    if (!keys.Empty()) return;
    int timeout_ms = -1;
    if (parser_.Pending()) {
      const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
          SteadyClock::now() - last_input_);
      timeout_ms = static_cast<int>(std::max<std::int64_t>(1, (PendingDelay() - waited).count()));
    }
    WaitReady(timeout_ms);
  }
}

void TerminalDisplay::Idle() {
  if (started_) WaitReady(kIdleWaitMs);
}

void TerminalDisplay::IdleFor(int longest_ms) {
  if (!started_ || longest_ms <= 0) return;
  // The whole span (up to a second, the next real-time step); a lone Esc still waiting to be
  // told from a key's sequence ends it when its delay is up.
  int wait_ms = longest_ms;
  if (parser_.Pending()) {
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - last_input_);
    wait_ms = std::min<int>(
        wait_ms, static_cast<int>(std::max<std::int64_t>(1, (PendingDelay() - waited).count())));
  }
  WaitReady(wait_ms);
}

void TerminalDisplay::Leave(const TextScreen* kept_text) {
  if (!started_) return;
  started_ = false;
  sigset_t old_mask;
  BlockHandledSignals(old_mask);
  if (signal_restore.active) {
    RemovePicture();
    signal_restore.active = 0;
    if (signal_restore.console_palette) Write(kConsolePaletteReset);
    Write(kLeaveSequence);
    ::tcsetattr(input_fd_, TCSADRAIN, &signal_restore.saved);
  }
  RemoveHandlers();
  signal_restore.wake_fd = -1;
  signal_restore.input_fd = -1;
  signal_restore.output_fd = -1;
  signal_restore.changed = 0;
  signal_restore.picture = kNoPicture;
  signal_restore.console_palette = 0;
  ::close(wake_read_fd_);
  ::close(wake_write_fd_);
  wake_read_fd_ = wake_write_fd_ = -1;
  ::sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  if (kept_text != nullptr) {
    exit_text_.clear();
    AppendScreenTextForExit(*kept_text, exit_text_);
    Write(exit_text_);
  }
}

}  // namespace

void AppendScreenTextForExit(const TextScreen& screen, std::string& out) {
  int last_row = 0;
  int row_ends[kTextRows + 1] = {};
  for (int r = 1; r <= kTextRows; ++r) {
    for (int c = 1; c <= kTextColumns; ++c) {
      const std::uint8_t ch = screen.CharAt(c, r);
      if (ch != 0 && ch != ' ') row_ends[r] = c;
    }
    if (row_ends[r] > 0) last_row = r;
  }
  for (int r = 1; r <= last_row; ++r) {
    for (int c = 1; c <= row_ends[r]; ++c) AppendUtf8(out, Cp437ToUnicode(screen.CharAt(c, r)));
    out += '\n';
  }
}

std::string ScreenTextForExit(const TextScreen& screen) {
  std::string text;
  AppendScreenTextForExit(screen, text);
  return text;
}

std::unique_ptr<Display> MakeTerminalDisplay(int input_fd, int output_fd) {
  return std::make_unique<TerminalDisplay>(input_fd, output_fd);
}

GraphicsPath TerminalGraphicsPath(const Display& display) {
  const auto* terminal = dynamic_cast<const TerminalDisplay*>(&display);
  return terminal != nullptr ? terminal->Graphics() : GraphicsPath::kSymbols;
}

}  // namespace orb::platform
