// A small HTTP server on 127.0.0.1 for the download tests: a port the system picks, one
// connection at a time, each answered with the bytes the test's handler gives and then closed.
// Every request is recorded, so a test can check what was sent, or that nothing was.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace orb::tools::test {

struct HttpRequestSeen {
  std::string method;
  std::string target;                          // "/path?query"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string Header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct HttpReply {
  std::string bytes;  // the whole answer: status line, headers, body (cut short if wanted)
  int hold_ms = 0;    // how long to keep the connection open after writing, before closing
};

// A complete answer with Content-Length and Connection: close.
HttpReply Reply(int status, const std::string& reason, const std::string& body,
                const std::vector<std::string>& headers = {});

class LoopbackHttpServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequestSeen&)>;
  explicit LoopbackHttpServer(Handler handler);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  std::string Url(const std::string& target) const;
  std::vector<HttpRequestSeen> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<HttpRequestSeen> requests_;
  std::thread thread_;
};

}  // namespace orb::tools::test
