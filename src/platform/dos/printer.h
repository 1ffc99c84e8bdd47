// The first parallel printer: a byte sink. A file path (appended to), "|command" whose standard
// input receives the bytes, or "-" for standard output. Any write error is the printer error.
//
// Writes never hold the screen up: a file or pipe is written without blocking, and what the
// device cannot take yet waits in a bounded buffer that later writes drain. A device that has
// taken nothing for kStallLimitMs while bytes wait is a printer error. Only when the buffer is
// full does a write wait, and then only while the device keeps taking bytes. Standard output
// ("-", the batch tools' printer) is written to the end before a write returns.
//
// A printer command runs as /bin/sh -c COMMAND in a process group of its own; its standard
// output and standard error, and the reason a printer failed, go to the log (ORB21.LOG in the
// current directory unless told otherwise), never to the terminal. Standard output logs
// nothing: the tools that print there report a failed write themselves.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orb::platform {

class Printer {
 public:
  // Milliseconds on a clock that only moves forward.
  using MillisecondClock = std::function<std::int64_t()>;

  static constexpr std::int64_t kStallLimitMs = 2000;
  static constexpr std::size_t kBufferBytes = 4u << 20;
  static constexpr const char* kDefaultLogPath = "ORB21.LOG";

  Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

  void SetTarget(std::string target);
  const std::string& Target() const { return target_; }
  void SetLogPath(std::string path) { log_path_ = std::move(path); }
  const std::string& LogPath() const { return log_path_; }
  // The clock the stall limit is measured on (the steady clock unless set; headless runs use
  // their simulated clock so that a stalled printer is found deterministically).
  void SetClock(MillisecondClock clock);

  // Hands the bytes to the printer: true when the device took them or they wait in the buffer;
  // false is the printer error (the reason is logged). After an error the device is closed and
  // what waited is dropped, so the next write tries again from scratch.
  bool Write(std::string_view bytes);
  // Bytes handed over that the device has not taken yet.
  std::size_t PendingBytes() const { return pending_.size() - pending_start_; }
  // The reason of the last printer error ("" when none yet).
  const std::string& LastError() const { return last_error_; }
  // Lets the device take what waits (while it keeps taking bytes), then closes it; a printer
  // command gets its end of input and a moment to finish.
  void Close();

 private:
  bool Open();
  bool StartCommand(const std::string& command);
  // Writes what waits without blocking; false on a write error.
  bool Drain();
  // Waits until no more than keep bytes wait; false when the device takes nothing for the
  // stall limit (real time) or reports an error.
  bool WaitForDevice(std::size_t keep);
  bool Fail(const std::string& reason);
  void Log(const std::string& line) const;
  void EndCommand(bool stop_it);
  void CloseDevice();

  std::string target_ = "ORB21.PRN";
  std::string log_path_ = kDefaultLogPath;
  MillisecondClock clock_;
  int fd_ = -1;
  bool blocking_ = false;  // standard output: written to the end on every write
  pid_t child_ = -1;       // the printer command (leader of its process group)
  std::string pending_;
  std::size_t pending_start_ = 0;
  std::int64_t last_progress_ms_ = 0;
  std::string last_error_;
};

}  // namespace orb::platform
