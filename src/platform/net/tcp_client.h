// A small TCP client for line-based text protocols. The socket is non-blocking: every call
// waits at most the time it is given, in short slices, and gives up early when the stop flag
// it is handed becomes true. Nothing here raises SIGPIPE.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

namespace orb::platform::net {

enum class NetStatus {
  kOk,
  kTimedOut,   // the peer took longer than the time given (or the stop flag was raised)
  kRefused,    // nobody listens there
  kNoAddress,  // the host name did not resolve
  kClosed,     // the peer closed the connection or reset it
  kFailed,     // any other failure; the error text says which
};

class TcpClient {
 public:
  TcpClient() = default;
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;
  ~TcpClient() { Close(); }

  // Connects to host:port within timeout_ms (the name lookup within timeout_ms too).
  NetStatus Connect(const std::string& host, int port, int timeout_ms,
                    const std::atomic<bool>* stop, std::string& error);
  // Sends every byte within timeout_ms.
  NetStatus Send(std::string_view bytes, int timeout_ms, const std::atomic<bool>* stop,
                 std::string& error);
  // One line without its "\n" (a "\r" before it is dropped too), within timeout_ms.
  NetStatus ReadLine(std::string& line, int timeout_ms, const std::atomic<bool>* stop,
                     std::string& error);
  // Drops whatever the peer sent that was not read yet.
  void DiscardInput();

  // True when the peer closed or reset an open connection (without waiting; what it sent
  // unasked is kept for DiscardInput).
  bool PeerClosed();

  bool Connected() const { return fd_ >= 0; }
  void Close();

 private:
  // Waits until the socket is ready for events (POLLIN/POLLOUT); false on timeout or stop.
  bool WaitFor(short events, int timeout_ms, const std::atomic<bool>* stop) const;

  int fd_ = -1;
  std::string input_;  // received bytes not yet returned as lines
};

}  // namespace orb::platform::net
