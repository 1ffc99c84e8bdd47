// The connection to one hamlib daemon (rotctld or rigctld), run by a thread of its own so that
// the screen never waits for the network. The track hands it commands; only the newest one
// waiting is sent (an older one that was not sent yet is dropped, a rotator needs only where
// to go now). Each command's "RPRT n" is read before the next is sent.
//
// A refused, lost or silent connection is closed and tried again after a pause that doubles
// from kFirstRetryMs up to kLastRetryMs, with the command that failed still waiting unless a
// newer one came; the status says what happened, for the tracks to show. A connection that
// the daemon closes while nothing is being sent is noticed too. After every connection the
// newest command given is sent again at once (a restarted daemon knows nothing of it), or,
// before any, the probe: the link is on line only once the daemon answered.
//
// The log gets each change of the status once; a failure repeated unchanged is counted, and
// the count told when the status changes or the link closes ("... 40 more times").
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hamlib/protocol.h"

namespace orb::hamlib {

enum class LinkState : std::uint8_t {
  kConnecting,  // the first connection is being made
  kOnline,      // connected; the last command was done (or none was sent yet)
  kRefused,     // nobody listens at the address; retrying
  kNoAddress,   // the host name does not resolve; retrying
  kNoAnswer,    // the daemon did not answer in time; retrying
  kLost,        // the daemon closed the connection; retrying
  kBadReply,    // the daemon answered something other than "RPRT n"; retrying
  kRejected,    // the daemon answered a command with an error (code)
};

struct LinkStatus {
  LinkState state = LinkState::kConnecting;
  int code = 0;        // the RPRT code of kRejected
  std::string detail;  // the system's or the daemon's reason
};

// A few words for the screens: "ON LINE", "REFUSED, RETRYING", "RPRT -1 INVALID PARAMETER".
std::string StatusWords(const LinkStatus& status);
// One word where there is little room: "OK", "WAIT" (connecting), "RETRY", "E-1" (the daemon's error code).
std::string BriefWords(const LinkStatus& status);

// Where a status change is told with its reason (the program's log); may be empty.
using LinkLog = std::function<void(const std::string& line)>;

struct LinkTimings {
  int connect_ms = 2000;  // longest wait for a connection
  int reply_ms = 2000;    // longest wait for the whole reply of one command
  int first_retry_ms = 250;
  int last_retry_ms = 8000;
};

class DaemonLink {
 public:
  // name ("rotator", "radio") starts the log lines. probe: a command the daemon answers
  // ending with "RPRT n" (hamlib's extended replies: "+p\n"), sent after a connection when no
  // command was given yet; without one the link is on line with the first command's answer.
  DaemonLink(std::string name, Endpoint endpoint, LinkTimings timings = {}, LinkLog log = {},
             std::string probe = {});
  DaemonLink(const DaemonLink&) = delete;
  DaemonLink& operator=(const DaemonLink&) = delete;
  // Stops the thread at once; what still waits is dropped (Flush first to deliver it).
  ~DaemonLink();

  // Starts connecting (once); never waits for the network.
  void Start();
  // Never waits for the network; starts the link when it has not started.
  void Send(std::string command);
  // A command that no later one replaces (a radio's mode): sent, in the order given, before
  // the newest of Send; at most kMaxInOrder wait (the oldest is dropped beyond).
  void SendInOrder(std::string command);
  static constexpr std::size_t kMaxInOrder = 16;
  // True once nothing waits and the last command was answered (or failed), within timeout_ms.
  bool Flush(int timeout_ms);

  LinkStatus Status() const;
  // Connected or still making the first connection: a Flush has a chance.
  bool Reachable() const;
  // Counts the changes of the status, so a screen redraws it only when it changed.
  std::uint64_t StatusGeneration() const { return generation_.load(); }
  // Counts the connections made, so a track can send everything again after one.
  std::uint64_t Connections() const { return connections_.load(); }
  const Endpoint& Where() const { return endpoint_; }

 private:
  void Work();
  void SetStatus(LinkState state, int code, std::string detail);
  // The log line of a status (without the repeat count).
  std::string LogLine(const LinkStatus& status) const;
  // Tells the log how often the current status repeated unlogged (mutex_ held by the caller
  // or the worker gone); empty when it did not.
  std::string TakeRepeatLine();
  // Waits the retry pause (or until stop); the next pause is twice as long.
  void PauseBeforeRetry(int& retry_ms);

  const std::string name_;
  const Endpoint endpoint_;
  const LinkTimings timings_;
  const LinkLog log_;
  const std::string probe_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a command came, or stop
  std::condition_variable done_;  // the worker finished a command
  std::optional<std::string> waiting_;
  std::deque<std::string> in_order_;  // of SendInOrder
  std::optional<std::string> newest_;  // the newest command given, sent again on reconnection
  bool busy_ = false;  // the worker holds a command
  LinkStatus status_;
  int repeats_ = 0;  // how often the status was set again unchanged since it was logged
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::uint64_t> connections_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orb::hamlib
