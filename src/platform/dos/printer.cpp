/*
 * Feeds bytes to a file, a command's standard input or standard output through one descriptor and
 * one pending buffer. Write opens the target when needed, appends to the buffer and drains it;
 * what a file or pipe cannot take yet stays for a later Write or for Close. Errors go through
 * Fail, which logs, drops the waiting bytes and stops the command, so the next Write opens afresh.
 * The settable clock judges stalls between writes, while real waiting uses the steady clock.
 */
#include "platform/dos/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>

extern char** environ;

namespace orb::platform {
namespace {

constexpr const char* kStallReason = "the printer took nothing for 2 s";

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// write(2) with SIGPIPE blocked for this thread, so a printer that has gone gives EPIPE instead
// of ending the program; the SIGPIPE the write raised is taken back before the mask is restored.
ssize_t WriteWithoutSigpipe(int fd, const char* data, std::size_t size, int& error) {
  sigset_t pipe_signal;
  sigset_t previous;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
  sigset_t pending;
  sigpending(&pending);
  // A SIGPIPE that was pending before this write is not ours to take back, so it is noted first.
  const bool already_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t written = ::write(fd, data, size);
  error = errno;
  if (written < 0 && error == EPIPE && !already_pending) {
    // The zero timeout collects the signal without waiting; left pending, it would be delivered
    // once a mask that lets it through is restored.
    const timespec no_wait{};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

// Appending matters: the program's own lines and the command's output reach the same file through
// separate descriptors, and neither may overwrite the other.
int OpenLog(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
}

std::string StatusText(int status) {
  if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

// Waits up to limit_ms (real time) for the child to end; true with its status when it did.
bool WaitForChild(pid_t child, std::int64_t limit_ms, int& status) {
  const std::int64_t start = SteadyMilliseconds();
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) return true;
    if (done < 0 && errno != EINTR) {
      status = 0;
      return true;  // not ours to wait for any more
    }
    if (SteadyMilliseconds() - start >= limit_ms) return false;
    ::usleep(2000);
  }
}

}  // namespace

Printer::Printer() : clock_(SteadyMilliseconds) {}

Printer::~Printer() { Close(); }

// The old target is finished first, because the waiting bytes and the log lines belong to it; the
// new one is opened only by the next Write.
void Printer::SetTarget(std::string target) {
  Close();
  target_ = std::move(target);
}

void Printer::SetClock(MillisecondClock clock) {
  clock_ = clock ? std::move(clock) : MillisecondClock(SteadyMilliseconds);
}

void Printer::Log(const std::string& line) const {
  if (log_path_.empty() || target_ == "-") return;  // the batch tools report their own output
  const int fd = OpenLog(log_path_);
  if (fd < 0) return;
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  const std::string text =
      std::string("orb21 ") + stamp + " printer " + target_ + ": " + line + "\n";
  int ignored = 0;
  WriteWithoutSigpipe(fd, text.data(), text.size(), ignored);
  ::close(fd);
}

// Order matters: the byte count needs the buffer that CloseDevice empties, and the descriptor is
// closed before the command is stopped. The constant false lets callers return the call itself.
bool Printer::Fail(const std::string& reason) {
  std::string line = reason;
  if (PendingBytes() > 0) line += " (" + std::to_string(PendingBytes()) + " bytes not printed)";
  last_error_ = reason;
  Log(line);
  CloseDevice();
  EndCommand(true);
  return false;
}

bool Printer::StartCommand(const std::string& command) {
  int pipe_fds[2];
  // Close-on-exec keeps the write end out of the command; if the command held one itself, its
  // input would never end.
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
    return Fail(std::string("no pipe: ") + std::strerror(errno));
  }
  Log("starting the printer command");
  // The command's output and complaints go to the log, never to the terminal.
  int output = log_path_.empty() ? -1 : OpenLog(log_path_);
  if (output < 0) output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 makes copies without the close-on-exec flag, so descriptors 0, 1 and 2 survive the exec
  // while the originals close.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
    posix_spawn_file_actions_adddup2(&actions, output, 2);
  } else {
    posix_spawn_file_actions_addclose(&actions, 1);
    posix_spawn_file_actions_addclose(&actions, 2);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, stopped as a whole
  // Blocked and ignored signals are inherited through exec; an empty mask and default actions let
  // the command react normally to SIGTERM or SIGPIPE, whatever this program has set.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGXFSZ, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGTSTP, SIGTTIN, SIGTTOU,
                SIGUSR1, SIGUSR2, SIGALRM, SIGCHLD}) {
    sigaddset(&defaults, s);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);

  std::string shell = "sh", dash_c = "-c", text = command;
  char* argv[] = {shell.data(), dash_c.data(), text.data(), nullptr};
  pid_t child = -1;
  const int spawn_error = ::posix_spawn(&child, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(pipe_fds[0]);
  // The read end closed just above must not stay open here: a write gives EPIPE only once no
  // reader is left.
  if (output >= 0) ::close(output);
  if (spawn_error != 0) {
    ::close(pipe_fds[1]);
    return Fail(std::string("cannot start /bin/sh: ") + std::strerror(spawn_error));
  }
  child_ = child;
  // Only the write end becomes non-blocking; the two ends of a pipe carry separate flags, so the
  // command still reads its input in the ordinary blocking way.
  fd_ = pipe_fds[1];
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool Printer::Open() {
  if (fd_ >= 0) return true;
  // Runs before Write appends its bytes, so nothing new is lost; blocking_ is reset because the
  // target may have changed.
  pending_.clear();
  pending_start_ = 0;
  blocking_ = false;
  if (target_ == "-") {
    // Standard output, through a descriptor of its own so closing the printer leaves it open.
    fd_ = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) return Fail(std::string("no standard output: ") + std::strerror(errno));
    blocking_ = true;
    return true;
  }
  if (!target_.empty() && target_[0] == '|') return StartCommand(target_.substr(1));
  // Without O_NONBLOCK a FIFO with no reader would hold the program in open().
  fd_ = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
               0666);
  if (fd_ < 0) return Fail(std::string("cannot open: ") + std::strerror(errno));
  return true;
}

bool Printer::Drain() {
  while (PendingBytes() > 0) {
    int error = 0;
    const ssize_t written =
        WriteWithoutSigpipe(fd_, pending_.data() + pending_start_, PendingBytes(), error);
    if (written > 0) {
      pending_start_ += static_cast<std::size_t>(written);
      last_progress_ms_ = clock_();
      continue;
    }
    if (written < 0 && error == EINTR) continue;
    // A full device is no error: the rest stays in pending_ and the caller decides whether to
    // wait.
    if (written < 0 && (error == EAGAIN || error == EWOULDBLOCK)) break;
    return Fail(written == 0 ? std::string("the device took no bytes")
                             : std::string("write failed: ") + std::strerror(error));
  }
  if (pending_start_ == pending_.size()) {
    pending_.clear();
    pending_start_ = 0;
  }
  return true;
}

bool Printer::WaitForDevice(std::size_t keep) {
  // A round that shrinks the backlog restarts the limit, so a slow device may take any total time,
  // but 2000 ms without a byte taken fails.
  std::int64_t since = SteadyMilliseconds();
  while (PendingBytes() > keep) {
    const std::size_t before = PendingBytes();
    if (!Drain()) return false;
    if (PendingBytes() <= keep) break;
    if (PendingBytes() < before) since = SteadyMilliseconds();
    const std::int64_t left = kStallLimitMs - (SteadyMilliseconds() - since);
    if (left <= 0) return Fail(kStallReason);
    pollfd device{fd_, POLLOUT, 0};
    if (::poll(&device, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
      return Fail(std::string("cannot wait for the printer: ") + std::strerror(errno));
    }
  }
  return true;
}

bool Printer::Write(std::string_view bytes) {
  if (fd_ < 0 && !Open()) return false;
  if (PendingBytes() == 0) {
    last_progress_ms_ = clock_();  // the stall clock starts with the first byte that waits
  } else if (pending_start_ >= pending_.size() / 2) {
    // The taken front is cut off only once it is about half the buffer, so that bytes are not
    // moved on every call: with 600 of 1000 taken, 400 move.
    pending_.erase(0, pending_start_);
    pending_start_ = 0;
  }
  pending_.append(bytes);
  if (!Drain()) return false;
  if (PendingBytes() == 0) return true;
  if (blocking_) return WaitForDevice(0);
  if (PendingBytes() > kBufferBytes) return WaitForDevice(kBufferBytes);
  // If the last byte was taken at 1000 on this clock, a write at 2999 still passes and one at 3000
  // fails.
  if (clock_() - last_progress_ms_ >= kStallLimitMs) return Fail(kStallReason);
  return true;
}

void Printer::CloseDevice() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pending_.clear();
  pending_start_ = 0;
}

void Printer::EndCommand(bool stop_it) {
  if (child_ < 0) return;
  const pid_t child = child_;
  child_ = -1;
  int status = 0;
  if (stop_it) {
    // A command that ended by itself has its status logged; one stopped here gets SIGTERM, 200 ms,
    // then SIGKILL, and no status line.
    if (::waitpid(child, &status, WNOHANG) == child) {
      Log("the printer command ended with " + StatusText(status));
      return;
    }
    // A printer given up on: its whole group goes, gently first.
    ::kill(-child, SIGTERM);
    if (!WaitForChild(child, 200, status)) {
      ::kill(-child, SIGKILL);
      WaitForChild(child, 2000, status);
    }
    return;
  }
  // The end of its input: the command finishes the job on its own.
  if (!WaitForChild(child, kStallLimitMs, status)) {
    Log("the printer command is still running; it is left to finish");
    return;
  }
  if (status != 0) Log("the printer command ended with " + StatusText(status));
}

void Printer::Close() {
  if (fd_ >= 0 && PendingBytes() > 0 && !WaitForDevice(0)) return;  // failed: closed and logged
  // The descriptor goes before the command is awaited, since closing it is the end of input the
  // command needs to finish.
  CloseDevice();
  EndCommand(false);
}

}  // namespace orb::platform
