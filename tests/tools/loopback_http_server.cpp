/*
 * Accepts loopback connections on a background thread and answers them one after another. The
 * constructor binds, learns its port and then starts the thread; if a step fails, the port stays 0
 * and no thread runs. For a connection, the thread reads the request head, records it under the
 * mutex, calls the handler outside that lock and sends the bytes it gave. Waits are cut into short
 * polls so that the stop flag, which the destructor sets before joining, is soon seen.
 */
#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>

namespace orb::tools::test {
namespace {

constexpr int kPollMs = 50;
constexpr int kReadDeadlineMs = 5000;   // a client that sends no whole request is dropped
// Tested before each read, so a head of 65535 bytes can still grow by one 4096-byte chunk.
constexpr std::size_t kMaxRequestBytes = 64 * 1024;

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool ParseRequest(const std::string& head, HttpRequestSeen& request) {
  std::istringstream in(head);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::istringstream first(line);
  first >> request.method >> request.target;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first colon ends the name, so "Host: localhost:80" keeps its port in the value.
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.erase(value.begin());
    // A repeated header name overwrites the earlier value, so the last one is kept.
    request.headers[Lower(line.substr(0, colon))] = value;
  }
  return !request.method.empty();
}

}  // namespace

HttpReply Reply(int status, const std::string& reason, const std::string& body,
                const std::vector<std::string>& headers) {
  std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n";
  for (const std::string& h : headers) bytes += h + "\r\n";
  bytes += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
  return HttpReply{bytes + body, 0};
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // any free port
  socklen_t length = sizeof address;
  // getsockname writes the port the system chose back into address; until then sin_port is 0.
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listen_fd_, 8) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, since Serve reads listen_fd_ without a lock.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  // Closed after the join, so the thread cannot poll or accept on a closed descriptor.
  if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

std::vector<HttpRequestSeen> LoopbackHttpServer::Requests() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void LoopbackHttpServer::Serve() {
  while (!stop_) {
    pollfd waiting{listen_fd_, POLLIN, 0};
    if (::poll(&waiting, 1, kPollMs) <= 0) continue;
    const int connection = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void LoopbackHttpServer::Answer(int connection) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kReadDeadlineMs);
  std::string head;
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequestBytes) {
    if (stop_ || Clock::now() > deadline) return;
    pollfd readable{connection, POLLIN, 0};
    if (::poll(&readable, 1, kPollMs) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    head.append(chunk, static_cast<std::size_t>(n));
  }
  HttpRequestSeen request;
  // Body bytes that came in with the head are cut off here and not recorded.
  if (!ParseRequest(head.substr(0, head.find("\r\n\r\n")), request)) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
  }
  // The lock is released by now, so a handler may call Requests() without deadlock and finds its
  // own request there.
  const HttpReply reply = handler_(request);
  std::size_t sent = 0;
  // send may take only part of the bytes, so sent marks where the next call goes on. MSG_NOSIGNAL
  // turns a client that has left into an error return instead of a SIGPIPE.
  while (sent < reply.bytes.size() && !stop_) {
    const ssize_t n = ::send(connection, reply.bytes.data() + sent, reply.bytes.size() - sent,
                             MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
  const auto hold_until = Clock::now() + std::chrono::milliseconds(reply.hold_ms);
  while (!stop_ && Clock::now() < hold_until) ::poll(nullptr, 0, kPollMs);
}

}  // namespace orb::tools::test
