/*
 * Keeps the latest position from gpsd available to other threads. A background thread started by
 * Start loops in Run: it probes the host, opens a libgps session, turns reports into a GpsFix and
 * hands each state to Publish, while Latest copies the current one under the same mutex. Losing
 * gpsd leads to a pause and a new attempt. The destructor sets stop_, wakes a pause and joins the
 * thread.
 */
#include "platform/gps/gps_reader.h"

#include <gps.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>

#include "platform/net/tcp_client.h"
#include "platform/shared_library.h"

namespace orb::platform::gps {
namespace {

constexpr int kRetryMs = 1000;
constexpr int kProbeMs = 1500;  // gps_open connects without a time limit: it is tried first
// Also bounds how long the read loop takes to notice stop_: a quarter of a second per wait.
constexpr int kWaitUs = 250000;

// Leaves generation out, since Publish uses this to decide whether that number should rise.
bool SamePlace(const GpsFix& a, const GpsFix& b) {
  return a.state == b.state && a.latitude_deg == b.latitude_deg &&
         a.longitude_deg == b.longitude_deg && a.has_height == b.has_height &&
         a.height_m == b.height_m;
}

#define ORB21_GPS_FUNCTIONS(X) X(gps_open) X(gps_stream) X(gps_waiting) X(gps_read) X(gps_close)
ORB21_LIBRARY_TABLE(GpsLibrary, ORB21_GPS_FUNCTIONS);

// Debian's libgps of gpsd 3.22 (bookworm).
constexpr const char* kGpsSoname = "libgps.so.28";

struct GpsLoad {
  GpsLibrary library;
  bool loaded = false;
  std::string error;
};

// Loads once, on first use, and keeps the outcome and its message for later callers.
const GpsLoad& LoadedGps() {
  static const GpsLoad load = [] {
    GpsLoad l;
    l.loaded = l.library.Load(kGpsSoname, l.error);
    if (!l.loaded) l.error += " (install libgps28)";
    return l;
  }();
  return load;
}

}  // namespace

bool LoadGpsLibrary(std::string& error) {
  const GpsLoad& load = LoadedGps();
  if (!load.loaded) error = load.error;
  return load.loaded;
}

bool ParseGpsdAddress(std::string_view text, std::string& host, std::string& port,
                      std::string& error) {
  // The defaults stand for whatever part is left out: an empty text gives localhost:2947, ":3000"
  // gives localhost:3000 and "box" gives box:2947.
  host = "localhost";
  port = "2947";
  if (text.empty()) return true;
  const std::size_t colon = text.rfind(':');
  const std::string_view host_part = colon == std::string_view::npos ? text : text.substr(0, colon);
  if (colon != std::string_view::npos) {
    const std::string_view port_part = text.substr(colon + 1);
    int number = 0;
    const auto result =
        std::from_chars(port_part.data(), port_part.data() + port_part.size(), number);
    // The parse must reach the end of the text, so "2947x" is refused, as is a colon with nothing
    // after it.
    if (port_part.empty() || result.ec != std::errc() ||
        result.ptr != port_part.data() + port_part.size() || number < 1 || number > 65535) {
      error = "bad --gpsd (want HOST:PORT, port 1 to 65535): " + std::string(text);
      return false;
    }
    port = std::string(port_part);
  }
  if (!host_part.empty()) host = std::string(host_part);
  return true;
}

GpsReader::GpsReader(std::string host, std::string port)
    : host_(std::move(host)), port_(std::move(port)) {}

GpsReader::~GpsReader() {
  {
    // Setting stop_ under the mutex keeps Pause from missing the wake between testing the flag and
    // going to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void GpsReader::Start() {
  // A second call does nothing, even after Run has returned, because the thread stays joinable
  // until the destructor joins it.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

GpsFix GpsReader::Latest() const {
  std::lock_guard lock(mutex_);
  return latest_;
}

void GpsReader::Publish(const GpsFix& fix) {
  std::lock_guard lock(mutex_);
  // An unchanged state is dropped, so generation rises by one per real change and Run may publish
  // on every round. The generation in the fix passed in is ignored.
  if (SamePlace(fix, latest_)) return;
  const std::uint64_t generation = latest_.generation + 1;
  latest_ = fix;
  latest_.generation = generation;
}

// True when stopping was requested, false when the time ran out.
bool GpsReader::Pause(int ms) {
  std::unique_lock lock(mutex_);
  return wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void GpsReader::Run() {
  std::string load_error;
  // Without the library there is nothing to retry, so the thread ends here.
  if (!LoadGpsLibrary(load_error)) {
    Publish(GpsFix{.state = GpsState::kNoGpsd});
    return;
  }
  const GpsLibrary& gps = LoadedGps().library;
  int port_number = 0;
  std::from_chars(port_.data(), port_.data() + port_.size(), port_number);
  while (!stop_) {
    {
      // A host that never answers would keep gps_open's connection waiting for minutes.
      net::TcpClient probe;
      std::string error;
      if (probe.Connect(host_, port_number, kProbeMs, &stop_, error) != net::NetStatus::kOk) {
        Publish(GpsFix{.state = GpsState::kNoGpsd});
        if (Pause(kRetryMs)) break;
        continue;
      }
    }
    gps_data_t data{};
    if (gps.gps_open(host_.c_str(), port_.c_str(), &data) != 0) {
      Publish(GpsFix{.state = GpsState::kNoGpsd});
      if (Pause(kRetryMs)) break;
      continue;
    }
    gps.gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr);
    GpsFix fix{.state = GpsState::kNoFix};
    Publish(fix);
    auto last_fix = std::chrono::steady_clock::now();
    while (!stop_) {
      // gps_waiting returns false both for a timeout and for a failure. Clearing errno first lets
      // the branch below tell them apart.
      errno = 0;
      if (gps.gps_waiting(&data, kWaitUs)) {
        if (gps.gps_read(&data, nullptr, 0) < 0) break;  // gpsd went away
        // Reports that carry no mode leave the fix as it is.
        if ((data.set & MODE_SET) != 0) {
          const bool located = data.fix.mode >= MODE_2D && std::isfinite(data.fix.latitude) &&
                               std::isfinite(data.fix.longitude);
          if (located) {
            fix.state = GpsState::kFix;
            fix.latitude_deg = data.fix.latitude;
            fix.longitude_deg = data.fix.longitude;
            // altMSL counts only with a 3D fix; otherwise the height is zeroed so that an old one
            // does not linger.
            fix.has_height = data.fix.mode >= MODE_3D && std::isfinite(data.fix.altMSL);
            fix.height_m = fix.has_height ? data.fix.altMSL : 0.0;
            last_fix = std::chrono::steady_clock::now();
          } else if (data.fix.mode != MODE_NOT_SEEN) {
            // Replaces the whole fix, dropping the old coordinates. A mode not seen yet skips this
            // and keeps the last position until it goes stale.
            fix = GpsFix{.state = GpsState::kNoFix};
          }
        }
      } else if (errno != 0 && errno != EINTR && errno != EAGAIN) {
        break;
      }
      // Covers a session that stays open but delivers no more positions. The steady clock keeps
      // changes of the system time out of this measure.
      if (fix.state == GpsState::kFix &&
          std::chrono::steady_clock::now() - last_fix > std::chrono::milliseconds(kStaleMs)) {
        fix = GpsFix{.state = GpsState::kNoFix};
      }
      Publish(fix);
    }
    // Reached on a stop as well as on a lost connection, so each opened session is closed before
    // the next attempt.
    gps.gps_stream(&data, WATCH_DISABLE, nullptr);
    gps.gps_close(&data);
    if (stop_) break;
    Publish(GpsFix{.state = GpsState::kNoGpsd});
    if (Pause(kRetryMs)) break;
  }
}

}  // namespace orb::platform::gps
