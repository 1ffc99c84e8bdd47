// hamlib's daemons with their dummy models (rotctld -m 1, rigctld -m 1) on a free loopback
// port for one test, and a listener that takes connections and never answers.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace orb::testing {

// True when the program is on the PATH.
bool OnPath(const std::string& program);

// Skips the test, with the reason, when rotctld or rigctld is missing.
#define ORB21_NEED_DAEMONS()                                                               \
  do {                                                                                      \
    if (!::orb::testing::OnPath("rotctld") || !::orb::testing::OnPath("rigctld")) {         \
      GTEST_SKIP() << "rotctld or rigctld not installed (Debian package libhamlib-utils)"; \
    }                                                                                       \
  } while (false)

// A loopback port nobody listens on at the moment.
int FreeLoopbackPort();

class Daemon {
 public:
  // program: "rotctld" or "rigctld"; started with its dummy model on a free loopback port,
  // ready once it accepts a connection.
  explicit Daemon(std::string program);
  ~Daemon();
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Starts it again on the same port (after Kill).
  bool Start();
  void Kill();

  // Sends the command on a connection of its own and reads `lines` reply lines.
  std::vector<std::string> Ask(std::string_view command, int lines) const;
  // The dummy rotator slews at about 12 degrees a second: reads "p" until two readings a
  // quarter second apart agree (at most timeout_s), and gives the last "AZ EL".
  std::vector<std::string> SettledPosition(double timeout_s = 45.0) const;
  // "AZ EL" once the readings have not changed for still_s (at most timeout_s): the dummy
  // slews one axis at a time and now and then gives one reading twice while it moves.
  std::vector<std::string> StillPosition(double still_s = 2.0, double timeout_s = 90.0) const;
  // Reads "p" until it gives wanted (at most timeout_s), and gives the last reading: for a
  // position that is still to be sent. A wanted azimuth near 360 from a rotator at 0, after
  // the link's reconnection, takes the dummy over 45 s: the wait allows two minutes.
  std::vector<std::string> PositionOnceAt(const std::vector<std::string>& wanted,
                                          double timeout_s = 120.0) const;

 private:
  std::string program_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Listens on a free loopback port and never accepts, reads or answers: the kernel completes
// the connection and takes what is sent, nothing comes back.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace orb::testing
