/*
 * Builds the NMEA log of a simulated receiver and runs gpsfake on it as a child process, so that
 * tests can talk to a real gpsd. Positions become checksummed sentences, the constructor writes
 * them to a file and forks gpsfake in a process group of its own, then polls the port until a
 * connection succeeds. A positive pid_ marks a running child; each failure path leaves it at -1
 * with the reason in why_. Stop() ends the group and serves the destructor too.
 */
#include "gps/gpsfake.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "hamlib/daemons.h"
#include "platform/net/tcp_client.h"

namespace orb::testing {
namespace {

constexpr int kStartSeconds = 60;  // gpsfake and gpsd on a busy 2-core machine

std::string DegreesMinutes(double value, bool latitude) {
  const double a = std::fabs(value);
  const int degrees = static_cast<int>(a);
  const double minutes = (a - degrees) * 60.0;
  char text[32];
  std::snprintf(text, sizeof text, latitude ? "%02d%07.4f,%c" : "%03d%07.4f,%c", degrees,
                minutes, latitude ? (value >= 0 ? 'N' : 'S') : (value >= 0 ? 'E' : 'W'));
  return text;
}

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string NmeaSentence(const std::string& body) {
  unsigned sum = 0;
  // The checksum is the exclusive-or of the body alone, without "$" and "*"; the cast keeps a
  // negative char from setting bits above the low eight.
  for (char c : body) sum ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return "$" + body + tail;
}

std::string NmeaLog(const std::vector<NmeaPosition>& positions, bool fix) {
  std::string log;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const NmeaPosition& p = positions[i];
    char time[32];
    // The index counts seconds: i = 75 gives 131115.00. Minutes run from 10 to 59 and then start
    // at 10 again, so the hour and the fixed date in RMC hold for a log of any length.
    std::snprintf(time, sizeof time, "13%02d%02d.00", static_cast<int>(10 + i / 60 % 50),
                  static_cast<int>(i % 60));
    const std::string place =
        DegreesMinutes(p.latitude_deg, true) + "," + DegreesMinutes(p.longitude_deg, false);
    char height[32];
    std::snprintf(height, sizeof height, "%.1f", p.height_m);
    // Both variants fill the same three fields (quality, satellites, dilution), so the height
    // stays in its place without a fix.
    log += NmeaSentence(std::string("GPGGA,") + time + "," + place + (fix ? ",1,08,0.9," : ",0,00,,") +
                        height + ",M,47.0,M,,");
    log += NmeaSentence(std::string("GPRMC,") + time + (fix ? ",A," : ",V,") + place +
                        ",10.0,0.0,221226,,,A");
  }
  return log;
}

std::vector<NmeaPosition> MovingNorth(double latitude_deg, double longitude_deg, int count,
                                      double step_deg, double height_m) {
  std::vector<NmeaPosition> positions;
  for (int i = 0; i < count; ++i) {
    // Multiplying by i rather than adding up steps keeps rounding errors from accumulating; from
    // 51.5 and 20 m by 0.01, i = 3 gives 51.53 at 23 m.
    positions.push_back({latitude_deg + i * step_deg, longitude_deg, height_m + i});
  }
  return positions;
}

GpsFake::GpsFake(const std::string& log_path, const std::string& log, double cycle_s)
    : port_(FreeLoopbackPort()) {
  if (!OnPath("gpsfake")) {
    why_ = "gpsfake not installed (Debian packages gpsd-tools, python3-gps)";
    return;
  }
  if (::access("/usr/sbin/gpsd", X_OK) != 0 && !OnPath("gpsd")) {
    why_ = "gpsd not installed (Debian package gpsd)";
    return;
  }
  // The temporary stream closes at the end of this statement, so the log is complete on disk
  // before gpsfake opens it; binary mode keeps the CR LF endings.
  std::ofstream(log_path, std::ios::binary) << log;
  output_path_ = std::filesystem::absolute(log_path).string() + ".out";
  const std::string port = std::to_string(port_);
  char cycle[32];
  std::snprintf(cycle, sizeof cycle, "%.2f", cycle_s);
  const std::string path = std::string("/usr/sbin:/usr/bin:/bin:") +
                           (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    ::setenv("PATH", path.c_str(), 1);
    ::execlp("gpsfake", "gpsfake", "-q", "-P", port.c_str(), "-c", cycle, log_path.c_str(),
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid < 0) {
    why_ = "fork failed";
    return;
  }
  ::setpgid(pid, pid);
  // Parent and child both set the group, so it exists whichever runs first and Stop() can signal
  // -pid_.
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    platform::net::TcpClient client;
    std::string error;
    if (client.Connect("127.0.0.1", port_, 500, nullptr, error) == platform::net::NetStatus::kOk) {
      return;
    }
    // An early exit ends the wait at once. The child is reaped here, so pid_ is cleared to keep
    // Stop() from signalling a number the system may reuse.
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Stopping first lets the output file hold the last words before it is read into the reason.
  Stop();
  why_ = "gpsfake did not start gpsd on port " + port + ": " + ReadAll(output_path_);
}

GpsFake::~GpsFake() { Stop(); }

void GpsFake::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGINT);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = ::waitpid(pid_, nullptr, WNOHANG) == pid_;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid_, SIGKILL);  // gpsd too, should gpsfake have left it
  // After SIGKILL a blocking wait is short, and it leaves no zombie.
  if (!ended) ::waitpid(pid_, nullptr, 0);
  std::error_code ignored;
  // The socket's name holds the pid, so pid_ is reset only afterwards; the error code keeps a
  // missing file from throwing out of the destructor.
  std::filesystem::remove("/tmp/gpsfake-" + std::to_string(pid_) + ".sock", ignored);
  pid_ = -1;
}

}  // namespace orb::testing
