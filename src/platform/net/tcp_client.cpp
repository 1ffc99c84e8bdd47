/*
 * Opens a TCP connection to the first address of a host that answers, then sends bytes and hands
 * back received text line by line. Socket calls are tried first, and only when the kernel says
 * they would block does WaitFor poll, in slices that also look at the stop flag. Connect, Send and
 * ReadLine turn their timeout into a deadline, so repeated waits share one time budget. Received
 * bytes collect in input_ until a newline completes a line; Close empties it with the socket, so
 * nothing carries over to the next connection.
 */
#include "platform/net/tcp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dos/fd_io.h"

namespace orb::platform::net {
namespace {

constexpr int kSliceMs = 20;  // how often a wait looks at the stop flag

using Steady = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting forever. Part of a millisecond
// rounds down to 0.
int RemainingMs(Steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Sets both the text and the status. Callers pass errno by value, so strerror cannot disturb the
// number the switch looks at.
NetStatus FromErrno(int error_number, std::string& error) {
  error = std::strerror(error_number);
  switch (error_number) {
    case ECONNREFUSED: return NetStatus::kRefused;
    case ECONNRESET:
    case EPIPE:
    case ECONNABORTED: return NetStatus::kClosed;
    case ETIMEDOUT: return NetStatus::kTimedOut;
    default: return NetStatus::kFailed;
  }
}

// A name lookup can take the resolver's whole timeout, and cannot be interrupted: it runs on a
// thread of its own that owns its result, and the caller waits at most timeout_ms for it.
struct Lookup {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  int result = EAI_AGAIN;
  addrinfo* found = nullptr;
  // Frees a result nobody took, such as one that arrives after the caller gave up.
  ~Lookup() {
    if (found != nullptr) ::freeaddrinfo(found);
  }
};

int Resolve(const std::string& host, int port, int timeout_ms, addrinfo*& found,
            std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
  const std::string service = std::to_string(port);
  // An address needs no resolver.
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0) return 0;
  // A failed getaddrinfo need not leave a usable pointer here, and the caller must not see one.
  found = nullptr;
  hints.ai_flags = AI_NUMERICSERV;
  auto lookup = std::make_shared<Lookup>();
  // The thread is detached and may outlive this call, so it captures copies of the strings and a
  // share of the Lookup, never a reference to the caller's stack.
  std::thread([lookup, host, service, hints] {
    addrinfo* result = nullptr;
    const int code = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &result);
    std::lock_guard lock(lookup->mutex);
    lookup->result = code;
    lookup->found = code == 0 ? result : nullptr;
    lookup->done = true;
    lookup->done_cv.notify_all();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  // The predicate covers a lookup that finished before the wait began, and spurious wakeups.
  if (!lookup->done_cv.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return lookup->done; })) {
    error = "the name lookup took too long";
    return EAI_AGAIN;
  }
  if (lookup->result != 0) {
    error = ::gai_strerror(lookup->result);
    return lookup->result;
  }
  found = lookup->found;  // the caller frees it
  // Ownership has moved to the caller; without this the Lookup destructor would free the same list
  // again.
  lookup->found = nullptr;
  return 0;
}

}  // namespace

// With no time left it still polls once without blocking, so a socket that is ready already
// counts. For 50 ms the polls last about 20, 20 and 10 ms, then a last one of 0 ms ends in false.
bool TcpClient::WaitFor(short events, int timeout_ms, const std::atomic<bool>* stop) const {
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (stop != nullptr && stop->load()) return false;
    const int left = RemainingMs(deadline);
    pollfd p{fd_, events, 0};
    const int n = ::poll(&p, 1, left < kSliceMs ? left : kSliceMs);
    // An error or hangup on the socket also counts as ready; the caller's next socket call finds
    // out which it is.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return true;  // let the caller's own call report the error
    if (left == 0) return false;
  }
}

NetStatus TcpClient::Connect(const std::string& host, int port, int timeout_ms,
                             const std::atomic<bool>* stop, std::string& error) {
  Close();
  addrinfo* found = nullptr;
  const int lookup = Resolve(host, port, timeout_ms, found, error);
  if (lookup != 0) return NetStatus::kNoAddress;
  NetStatus status = NetStatus::kFailed;
  error = "no usable address";
  // Counted from after the lookup and shared by all addresses: with 3000 ms, a first address that
  // fails after 2000 leaves the second about 1000.
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            a->ai_protocol);
    if (fd < 0) {
      status = FromErrno(errno, error);
      continue;
    }
    // Stored before the connection stands, since WaitFor and Close work on fd_. Each failure below
    // must Close before it tries the next address.
    fd_ = fd;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      if (errno != EINPROGRESS) {
        status = FromErrno(errno, error);
        Close();
        continue;
      }
      if (!WaitFor(POLLOUT, RemainingMs(deadline), stop)) {
        error = "no answer to the connection";
        status = NetStatus::kTimedOut;
        Close();
        continue;
      }
      // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
      int so_error = 0;
      socklen_t length = sizeof so_error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &length);
      if (so_error != 0) {
        status = FromErrno(so_error, error);
        Close();
        continue;
      }
    }
    // Short commands go out at once instead of being held back to be joined with later ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    status = NetStatus::kOk;
    error.clear();
    break;
  }
  ::freeaddrinfo(found);
  return status;
}

NetStatus TcpClient::Send(std::string_view bytes, int timeout_ms, const std::atomic<bool>* stop,
                          std::string& error) {
  if (fd_ < 0) {
    error = "not connected";
    return NetStatus::kClosed;
  }
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  while (!bytes.empty()) {
    const ssize_t n =
        RetryInterrupted([&] { return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    if (n > 0) {
      // The kernel may take only part: if 60 of 100 bytes go out, the next round starts at the
      // 61st.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(POLLOUT, RemainingMs(deadline), stop)) {
        error = "the peer takes nothing";
        return NetStatus::kTimedOut;
      }
      continue;
    }
    // A send that takes nothing without an error is reported as a closed connection.
    return FromErrno(n < 0 ? errno : EPIPE, error);
  }
  return NetStatus::kOk;
}

NetStatus TcpClient::ReadLine(std::string& line, int timeout_ms, const std::atomic<bool>* stop,
                              std::string& error) {
  if (fd_ < 0) {
    error = "not connected";
    return NetStatus::kClosed;
  }
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // Looks at the buffer before the socket, because one receive can bring several lines:
    // "OK\r\nREADY\n" gives "OK" now and "READY" on the next call without receiving again.
    const std::size_t end = input_.find('\n');
    if (end != std::string::npos) {
      line = input_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      input_.erase(0, end + 1);
      return NetStatus::kOk;
    }
    char buffer[512];
    const ssize_t n = RetryInterrupted([&] { return ::recv(fd_, buffer, sizeof buffer, 0); });
    if (n > 0) {
      input_.append(buffer, static_cast<std::size_t>(n));
      // A peer that never ends its line cannot fill the memory.
      if (input_.size() > 65536) {
        error = "reply line too long";
        return NetStatus::kFailed;
      }
      continue;
    }
    if (n == 0) {
      error = "connection closed by the peer";
      return NetStatus::kClosed;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(POLLIN, RemainingMs(deadline), stop)) {
        error = "no answer";
        return NetStatus::kTimedOut;
      }
      continue;
    }
    return FromErrno(errno, error);
  }
}

void TcpClient::DiscardInput() {
  input_.clear();
  if (fd_ < 0) return;
  char buffer[512];
  // The socket is non-blocking, so this ends once nothing is waiting, as well as on a close or an
  // error.
  while (::recv(fd_, buffer, sizeof buffer, 0) > 0) {
  }
}

bool TcpClient::PeerClosed() {
  if (fd_ < 0) return false;
  char buffer[512];
  for (;;) {
    const ssize_t n = RetryInterrupted([&] { return ::recv(fd_, buffer, sizeof buffer, 0); });
    if (n > 0) {
      // Reading goes on even when the buffer is full, since the end of the stream shows only after
      // all bytes before it are read.
      if (input_.size() < 65536) input_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return true;
    return errno != EAGAIN && errno != EWOULDBLOCK;
  }
}

// May be called repeatedly: fd_ becomes -1, so a descriptor number reused elsewhere is not closed
// by mistake.
void TcpClient::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  input_.clear();
}

}  // namespace orb::platform::net
