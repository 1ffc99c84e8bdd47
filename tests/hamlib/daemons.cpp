#include "hamlib/daemons.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "platform/net/tcp_client.h"

namespace orb::testing {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reports.
  address.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

Daemon::Daemon(std::string program) : program_(std::move(program)), port_(FreeLoopbackPort()) {
  Start();
}

Daemon::~Daemon() { Kill(); }

bool Daemon::Start() {
  if (pid_ > 0) return true;
  const std::string port = std::to_string(port_);
  const pid_t pid = ::fork();
  // In the child, exec returns only on failure. _exit then ends it without running the exit
  // handlers or flushing the buffers copied from the test process.
  if (pid == 0) {
    ::execlp(program_.c_str(), program_.c_str(), "-m", "1", "-T", "127.0.0.1", "-t",
             port.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) return false;
  pid_ = pid;
  // Ready once it takes a connection.
  for (int attempt = 0; attempt < 250; ++attempt) {
    platform::net::TcpClient client;
    std::string error;
    if (client.Connect("127.0.0.1", port_, 200, nullptr, error) == platform::net::NetStatus::kOk) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Kill();
  return false;
}

void Daemon::Kill() {
  // The guard matters because kill() with 0 or -1 would signal a whole group of processes instead
  // of one child.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

// On a failure the reply holds only the lines read so far, or none if connecting or sending
// failed.
std::vector<std::string> Daemon::Ask(std::string_view command, int lines) const {
  std::vector<std::string> reply;
  platform::net::TcpClient client;
  std::string error;
  if (client.Connect("127.0.0.1", port_, 2000, nullptr, error) != platform::net::NetStatus::kOk ||
      client.Send(command, 2000, nullptr, error) != platform::net::NetStatus::kOk) {
    return reply;
  }
  for (int i = 0; i < lines; ++i) {
    std::string line;
    if (client.ReadLine(line, 2000, nullptr, error) != platform::net::NetStatus::kOk) break;
    reply.push_back(line);
  }
  return reply;
}

std::vector<std::string> Daemon::SettledPosition(double timeout_s) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  std::vector<std::string> last = Ask("p\n", 2);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::vector<std::string> now = Ask("p\n", 2);
    // Two equal readings 250 ms apart count as standing still; at the timeout the latest reading
    // is returned.
    if (now == last) break;
    last = now;
  }
  return last;
}

std::vector<std::string> Daemon::StillPosition(double still_s, double timeout_s) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  const auto still = std::chrono::duration<double>(still_s);
  std::vector<std::string> last = Ask("p\n", 2);
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end &&
         std::chrono::steady_clock::now() - since < still) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::string> now = Ask("p\n", 2);
    if (now != last) since = std::chrono::steady_clock::now();
    last = now;
  }
  return last;
}

std::vector<std::string> Daemon::PositionOnceAt(const std::vector<std::string>& wanted,
                                                double timeout_s) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
  std::vector<std::string> now = Ask("p\n", 2);
  while (now != wanted && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    now = Ask("p\n", 2);
  }
  return now;
}

// Never calls accept: the kernel completes connections from the backlog, so clients connect but
// get no answer.
SilentListener::SilentListener() : port_(0) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(fd_, 16);
  socklen_t length = sizeof address;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orb::testing
