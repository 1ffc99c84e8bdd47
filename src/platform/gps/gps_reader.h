// The observer's position from a running gpsd, through libgps: a reader thread keeps the latest
// fix; the tracks only look at it, so nothing on their side waits for gpsd. A gpsd that is not
// there, goes away or comes back is retried every second; the thread stops within a quarter
// second when the reader is destroyed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace orb::platform::gps {

enum class GpsState : std::uint8_t {
  kConnecting,  // not yet tried
  kNoGpsd,      // gpsd cannot be reached (or was lost); retrying
  kNoFix,       // gpsd answers, but has no 2D/3D fix (or none for kStaleMs)
  kFix,
};

struct GpsFix {
  GpsState state = GpsState::kConnecting;
  double latitude_deg = 0.0;   // north positive
  double longitude_deg = 0.0;  // east positive
  bool has_height = false;     // a 3D fix with its height above mean sea level
  double height_m = 0.0;
  std::uint64_t generation = 0;  // changes with every change of the state or position
};

// libgps is loaded when the first reader is asked for, so a run without --gpsd maps neither it
// nor what it links (D-Bus, systemd). False with a message naming what is missing.
bool LoadGpsLibrary(std::string& error);

// "HOST:PORT", "HOST", ":PORT" or empty (localhost:2947); false with a message when bad.
bool ParseGpsdAddress(std::string_view text, std::string& host, std::string& port,
                      std::string& error);

class GpsReader {
 public:
  GpsReader(std::string host, std::string port);
  ~GpsReader();
  GpsReader(const GpsReader&) = delete;
  GpsReader& operator=(const GpsReader&) = delete;

  // A fix older than this (no new position from gpsd) counts as none.
  static constexpr int kStaleMs = 10000;

  void Start();
  GpsFix Latest() const;
  std::string Address() const { return host_ + ":" + port_; }

 private:
  void Run();
  void Publish(const GpsFix& fix);
  // Waits up to ms or until stopped; true when stopped.
  bool Pause(int ms);

  std::string host_;
  std::string port_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  GpsFix latest_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace orb::platform::gps
