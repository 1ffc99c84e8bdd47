/*
 * Keeps a TCP connection to a daemon on a worker thread and delivers the newest command over it.
 * Send puts the command into the single slot waiting_ and wakes Work, which sends it, reads one
 * reply line and records the outcome through SetStatus. A failed connection is closed and tried
 * again after growing pauses. mutex_ guards the slot, busy_ and the status; wake_ rouses the
 * worker and done_ rouses Flush.
 */
#include "hamlib/daemon_link.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/net/tcp_client.h"

namespace orb::hamlib {

using platform::net::NetStatus;
using platform::net::TcpClient;

std::string StatusWords(const LinkStatus& status) {
  switch (status.state) {
    case LinkState::kConnecting: return "CONNECTING";
    case LinkState::kOnline: return "ON LINE";
    case LinkState::kRefused: return "REFUSED, RETRYING";
    case LinkState::kNoAddress: return "UNKNOWN HOST, RETRYING";
    case LinkState::kNoAnswer: return "NO ANSWER, RETRYING";
    case LinkState::kLost: return "LOST, RETRYING";
    case LinkState::kBadReply: return "BAD REPLY, RETRYING";
    case LinkState::kRejected:
      return "RPRT " + std::to_string(status.code) + " " + ErrorName(status.code);
  }
  return "";
}

std::string BriefWords(const LinkStatus& status) {
  switch (status.state) {
    case LinkState::kConnecting: return "WAIT";
    case LinkState::kOnline: return "OK";
    case LinkState::kRejected: return "E" + std::to_string(status.code);
    // The other failure states share this word, and so would a state added later.
    default: return "RETRY";
  }
}

DaemonLink::DaemonLink(std::string name, Endpoint endpoint, LinkTimings timings, LinkLog log)
    : name_(std::move(name)),
      endpoint_(std::move(endpoint)),
      timings_(timings),
      log_(std::move(log)) {}

// A std::thread must be joined before it is destroyed, or the program terminates. A command still
// waiting is dropped, so a caller that needs it delivered calls Flush first.
DaemonLink::~DaemonLink() {
  if (!thread_.joinable()) return;
  {
    // Setting the flag under the mutex keeps it from falling between the worker's test and its
    // sleep, where the wake-up would be lost.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void DaemonLink::Start() {
  std::lock_guard lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
}

void DaemonLink::Send(std::string command) {
  {
    std::lock_guard lock(mutex_);
    // Replaces a command not yet taken: if A, B and C arrive while the worker is busy, only C is
    // sent.
    waiting_ = std::move(command);
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  }
  wake_.notify_all();
}

// Without a thread nothing was ever sent, so there is nothing to wait for. True means the worker
// is done, not that the daemon accepted the command; during retries the command goes back into the
// slot and the wait goes on until the timeout.
bool DaemonLink::Flush(int timeout_ms) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return true;
  return done_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                        [&] { return !waiting_ && !busy_; });
}

LinkStatus DaemonLink::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

// A rejection counts as reachable, since the daemon did answer.
bool DaemonLink::Reachable() const {
  std::lock_guard lock(mutex_);
  return status_.state == LinkState::kConnecting || status_.state == LinkState::kOnline ||
         status_.state == LinkState::kRejected;
}

void DaemonLink::SetStatus(LinkState state, int code, std::string detail) {
  LinkStatus changed;
  {
    std::lock_guard lock(mutex_);
    // An unchanged status stops here, so repeated failures of the same kind make one log line and
    // do not advance generation_.
    if (status_.state == state && status_.code == code && status_.detail == detail) return;
    status_ = {state, code, std::move(detail)};
    // The log works from a copy after the lock is released, so a log function that calls Status
    // does not block on the mutex.
    changed = status_;
    ++generation_;
  }
  if (!log_) return;
  std::string line = name_ + " " + endpoint_.Text() + ": " + StatusWords(changed);
  if (!changed.detail.empty()) {
    line += changed.state == LinkState::kRejected ? " (to \"" + changed.detail + "\")"
                                                  : " (" + changed.detail + ")";
  }
  log_(line);
}

void DaemonLink::PauseBeforeRetry(int& retry_ms) {
  std::unique_lock lock(mutex_);
  // A new command also signals wake_, but the condition looks at stop_ alone, so only shutdown
  // cuts the pause short.
  wake_.wait_for(lock, std::chrono::milliseconds(retry_ms), [&] { return stop_.load(); });
  // Doubles up to the limit: with 500 first and 3000 last, the pauses are 500, 1000, 2000, 3000,
  // 3000.
  retry_ms = std::min(retry_ms * 2, timings_.last_retry_ms);
}

void DaemonLink::Work() {
  TcpClient client;
  int retry_ms = timings_.first_retry_ms;
  // One command on the open connection; false when the connection is no good any more.
  auto deliver = [&](const std::string& command) {
    std::string error;
    // Drops input left from before, so that a late reply is not taken as the answer to this
    // command.
    client.DiscardInput();
    NetStatus sent = client.Send(command, timings_.reply_ms, &stop_, error);
    std::string line;
    if (sent == NetStatus::kOk) sent = client.ReadLine(line, timings_.reply_ms, &stop_, error);
    // Tested before the result, so a call broken off by shutdown is not reported as a lost
    // connection.
    if (stop_) return false;
    switch (sent) {
      case NetStatus::kOk: break;
      case NetStatus::kTimedOut:
        SetStatus(LinkState::kNoAnswer, 0, error);
        return false;
      default:
        SetStatus(LinkState::kLost, 0, error);
        return false;
    }
    const Reply reply = ParseReply(line);
    if (!reply.is_report) {
      SetStatus(LinkState::kBadReply, 0, line);
      return false;
    }
    if (reply.code == 0) {
      SetStatus(LinkState::kOnline, 0, "");
    } else {
      // The detail leaves out the command's last character, so a command has to end in one that is
      // not part of its text, such as a newline.
      SetStatus(LinkState::kRejected, reply.code, command.substr(0, command.size() - 1));
    }
    // A rejected command counts as delivered: the connection stays open and the command is not
    // repeated.
    return true;
  };
  while (!stop_) {
    if (!client.Connected()) {
      std::string error;
      const NetStatus connected = client.Connect(endpoint_.host, endpoint_.port,
                                                 timings_.connect_ms, &stop_, error);
      if (stop_) break;
      if (connected != NetStatus::kOk) {
        const LinkState state = connected == NetStatus::kRefused     ? LinkState::kRefused
                                : connected == NetStatus::kNoAddress ? LinkState::kNoAddress
                                : connected == NetStatus::kTimedOut  ? LinkState::kNoAnswer
                                                                     : LinkState::kLost;
        SetStatus(state, 0, error);
        PauseBeforeRetry(retry_ms);
        continue;
      }
      SetStatus(LinkState::kOnline, 0, "");
    }
    std::string command;
    {
      std::unique_lock lock(mutex_);
      // Going idle and looking at the slot happen under one lock, so Flush cannot miss a command
      // stored in between.
      busy_ = false;
      done_.notify_all();
      wake_.wait(lock, [&] { return stop_.load() || waiting_.has_value(); });
      if (stop_) break;
      command = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
    }
    if (deliver(command)) {
      // The pause is reset after a delivered command and not after connecting, so a daemon that
      // accepts connections but fails to answer is still tried at growing intervals.
      retry_ms = timings_.first_retry_ms;
      continue;
    }
    client.Close();
    {
      // The command that failed is sent again once connected, unless a newer one came.
      std::lock_guard lock(mutex_);
      if (!waiting_) waiting_ = command;
    }
    PauseBeforeRetry(retry_ms);
  }
  // The loop can end with busy_ still set, so it is cleared here for callers waiting in Flush.
  std::lock_guard lock(mutex_);
  busy_ = false;
  done_.notify_all();
}

}  // namespace orb::hamlib
