/*
 * Keeps one TCP connection to a daemon on a worker thread and sends it queued command lines one at
 * a time, reading the reports to each before taking the next. Callers put commands into a
 * replaceable slot or a bounded ordered queue under the mutex and wake the worker, which turns the
 * outcome of each delivery into the shared status. A failure that spoils the connection closes it,
 * puts the command back and pauses; an error report leaves it open. Flush watches the same queues
 * and busy flag, and the destructor stops and joins the worker.
 */
#include "hamlib/daemon_link.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/net/tcp_client.h"

namespace orb::hamlib {
namespace {

constexpr int kMaxProbeLines = 8;   // lines of a probe's answer read before its "RPRT n"
constexpr int kIdleCheckMs = 250;   // how often an idle connection is looked at

}  // namespace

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
    default: return "RETRY";
  }
}

DaemonLink::DaemonLink(std::string name, Endpoint endpoint, LinkTimings timings, LinkLog log,
                       std::string probe)
    : name_(std::move(name)),
      endpoint_(std::move(endpoint)),
      timings_(timings),
      log_(std::move(log)),
      probe_(std::move(probe)) {}

DaemonLink::~DaemonLink() {
  if (!thread_.joinable()) return;
  {
    // Set under the mutex so that a worker that has just tested its wait condition cannot miss the
    // notification and sleep on.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  if (!log_) return;
  const std::string repeated = TakeRepeatLine();
  if (!repeated.empty()) log_(repeated);
}

void DaemonLink::Start() {
  std::lock_guard lock(mutex_);
  // Start, Send and SendInOrder test and create the thread under the mutex, so callers racing one
  // another still get one worker.
  if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
}

void DaemonLink::Send(std::string command) {
  {
    std::lock_guard lock(mutex_);
    // This copy outlives the delivery: waiting_ is emptied when the worker takes the command,
    // while newest_ is what goes out again after a reconnection.
    newest_ = command;
    waiting_ = std::move(command);
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  }
  wake_.notify_all();
}

void DaemonLink::SendInOrder(std::string command) {
  {
    std::lock_guard lock(mutex_);
    // These commands are not copied to newest_, so once answered they are not repeated after a
    // reconnection.
    if (in_order_.size() >= kMaxInOrder) in_order_.pop_front();
    in_order_.push_back(std::move(command));
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
  }
  wake_.notify_all();
}

// Waits on the worker's done_ signal. A command the daemon rejects counts as finished, but one put
// back after a broken connection keeps this waiting for a later delivery or the timeout. A link
// without a thread has nothing queued and gives true at once.
bool DaemonLink::Flush(int timeout_ms) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return true;
  return done_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                        [&] { return !waiting_ && in_order_.empty() && !busy_; });
}

LinkStatus DaemonLink::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool DaemonLink::Reachable() const {
  std::lock_guard lock(mutex_);
  return status_.state == LinkState::kConnecting || status_.state == LinkState::kOnline ||
         status_.state == LinkState::kRejected;
}

std::string DaemonLink::LogLine(const LinkStatus& status) const {
  std::string line = name_ + " " + endpoint_.Text() + ": " + StatusWords(status);
  if (!status.detail.empty()) {
    line += status.state == LinkState::kRejected ? " (to \"" + status.detail + "\")"
                                                 : " (" + status.detail + ")";
  }
  return line;
}

// Must run before status_ is overwritten, since the line is built from the status that repeated.
std::string DaemonLink::TakeRepeatLine() {
  if (repeats_ == 0) return "";
  const int repeats = repeats_;
  repeats_ = 0;
  return LogLine(status_) + " ... " + std::to_string(repeats) +
         (repeats == 1 ? " more time" : " more times");
}

void DaemonLink::SetStatus(LinkState state, int code, std::string detail) {
  std::string repeated, line;
  {
    std::lock_guard lock(mutex_);
    if (status_.state == state && status_.code == code && status_.detail == detail) {
      // A failure that keeps coming back is counted, not logged each time.
      if (state != LinkState::kOnline && state != LinkState::kConnecting) ++repeats_;
      return;
    }
    repeated = TakeRepeatLine();
    status_ = {state, code, std::move(detail)};
    line = LogLine(status_);
    ++generation_;
  }
  // The log is called with the mutex released, so a slow one does not hold up Send and one that
  // asks for Status() does not deadlock.
  if (!log_) return;
  if (!repeated.empty()) log_(repeated);
  log_(line);
}

void DaemonLink::PauseBeforeRetry(int& retry_ms) {
  std::unique_lock lock(mutex_);
  // The condition looks at stop_ alone, so a new command does not cut the pause short. With the
  // default timings the pauses run 250, 500, 1000, 2000, 4000 and then 8000 ms until an answer
  // resets them.
  wake_.wait_for(lock, std::chrono::milliseconds(retry_ms), [&] { return stop_.load(); });
  retry_ms = std::min(retry_ms * 2, timings_.last_retry_ms);
}

void DaemonLink::Work() {
  TcpClient client;
  int retry_ms = timings_.first_retry_ms;
  // One command on the open connection; false when the connection is no good any more. A
  // probe's answer may come in several lines, the last one "RPRT n"; a command of several
  // lines gets one report a line, the first error standing for all.
  auto deliver = [&](const std::string& command, bool probe) {
    std::string error;
    client.DiscardInput();
    NetStatus sent = client.Send(command, timings_.reply_ms, &stop_, error);
    std::string line;
    Reply reply;
    Reply first_error;
    // For "S 1 VFOB\nX USB 2400\n" the two newlines mean two reports: the first lowers the count
    // to 1 and reading goes on, the second lowers it to 0 and the loop ends. Stopping after the
    // first could let the second pass for the next command's reply.
    auto reports_left = probe ? 1 : std::max<std::ptrdiff_t>(
                                        1, std::count(command.begin(), command.end(), '\n'));
    // One deadline covers all the lines of the reply, so a daemon that sends them slowly cannot
    // stretch the wait. The send above has a limit of its own.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timings_.reply_ms);
    for (int lines = 0; sent == NetStatus::kOk; ++lines) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      sent = client.ReadLine(line, std::max<int>(0, static_cast<int>(left.count())), &stop_,
                             error);
      if (sent != NetStatus::kOk) break;
      reply = ParseReply(line);
      if (reply.is_report && reply.code != 0 && first_error.code == 0) first_error = reply;
      if (reply.is_report && --reports_left > 0) continue;
      // lines counts from 0, so a probe may give eight other lines and its report as the ninth; a
      // ninth line that is no report ends as kBadReply. For an ordinary command the first line
      // that is no report ends the reading.
      if (reply.is_report || !probe || lines == kMaxProbeLines) break;
    }
    if (reply.is_report && first_error.code != 0) reply = first_error;
    // Leaving here keeps a shutdown from being recorded and logged as a failure of the daemon.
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
    if (!reply.is_report) {
      SetStatus(LinkState::kBadReply, 0, line);
      return false;
    }
    if (reply.code == 0) {
      SetStatus(LinkState::kOnline, 0, "");
    } else {
      // A rejection still returns true below: the connection is kept and the command is not
      // repeated. The detail is the command without its closing newline.
      SetStatus(LinkState::kRejected, reply.code, command.substr(0, command.size() - 1));
    }
    return true;
  };
  auto fail = [&](const std::optional<std::string>& command, bool in_order = false) {
    client.Close();
    if (command) {
      // The command that failed is sent again once connected, unless a newer one came.
      std::lock_guard lock(mutex_);
      if (in_order) {
        in_order_.push_front(*command);
      } else if (!waiting_) {
        waiting_ = command;
      }
    }
    PauseBeforeRetry(retry_ms);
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
      ++connections_;
      // The status stays as it was until the daemon answers. A daemon that was restarted
      // knows nothing of what it was told: the newest command goes again at once.
      bool probe = false;
      {
        std::lock_guard lock(mutex_);
        if (!waiting_ && newest_) waiting_ = newest_;
        probe = !waiting_ && in_order_.empty() && !probe_.empty();
        if (probe) busy_ = true;
      }
      if (probe) {
        if (!deliver(probe_, true)) {
          fail(std::nullopt);
          continue;
        }
        retry_ms = timings_.first_retry_ms;
      }
    }
    std::string command;
    bool in_order = false;  // of SendInOrder
    bool closed = false;
    {
      std::unique_lock lock(mutex_);
      // Cleared here and not straight after the delivery, so a failed command is back in its queue
      // before Flush can find the worker idle.
      busy_ = false;
      done_.notify_all();
      // While nothing is to be sent, look now and then whether the daemon went away.
      while (!wake_.wait_for(lock, std::chrono::milliseconds(kIdleCheckMs),
                             [&] {
                               return stop_.load() || waiting_.has_value() || !in_order_.empty();
                             })) {
        if (client.PeerClosed()) {
          closed = true;
          break;
        }
      }
      if (stop_) break;
      if (!closed) {
        in_order = !in_order_.empty();
        if (in_order) {
          command = std::move(in_order_.front());
          in_order_.pop_front();
        } else {
          command = std::move(*waiting_);
          waiting_.reset();
        }
        // Set under the same lock that took the command out; otherwise Flush could see nothing
        // waiting while the command is still unanswered.
        busy_ = true;
      }
    }
    if (closed) {
      SetStatus(LinkState::kLost, 0, "connection closed by the peer");
      fail(std::nullopt);
      continue;
    }
    if (deliver(command, false)) {
      // An answer, not a mere connection, brings the pause back to its start, so a daemon that
      // accepts and then stays silent is still tried less and less often.
      retry_ms = timings_.first_retry_ms;
      continue;
    }
    fail(command, in_order);
  }
  std::lock_guard lock(mutex_);
  busy_ = false;
  done_.notify_all();
}

}  // namespace orb::hamlib
