// A real gpsd fed by gpsfake (Debian's gpsd and gpsd-tools) on a free loopback port, replaying
// an NMEA log that the test writes: the sentences of a receiver moving north step by step.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace orb::testing {

// "$BODY*CS\r\n" with the NMEA checksum of BODY.
std::string NmeaSentence(const std::string& body);

struct NmeaPosition {
  double latitude_deg;   // north positive
  double longitude_deg;  // east positive
  double height_m;       // above mean sea level
};

// One GGA and one RMC sentence a second from 2026-12-22 13:10:00 UTC, one position each;
// quality 0 (no fix) in every GGA and "V" in every RMC when fix is false.
std::string NmeaLog(const std::vector<NmeaPosition>& positions, bool fix = true);

// count positions from (latitude, longitude) going north by step_deg each, rising 1 m each.
std::vector<NmeaPosition> MovingNorth(double latitude_deg, double longitude_deg, int count,
                                      double step_deg, double height_m);

class GpsFake {
 public:
  // Writes the log to log_path and starts gpsfake (looping over it, cycle_s between
  // sentences); Running() once gpsd takes a connection, within a generous time.
  GpsFake(const std::string& log_path, const std::string& log, double cycle_s = 0.2);
  ~GpsFake();
  GpsFake(const GpsFake&) = delete;
  GpsFake& operator=(const GpsFake&) = delete;

  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Why it is not running (the tools missing, or gpsfake's own words).
  const std::string& Why() const { return why_; }
  // Ends gpsfake and its gpsd (SIGINT, then SIGKILL to the group after 10 s), and removes the
  // control socket gpsfake leaves in /tmp.
  void Stop();

 private:
  int port_ = 0;
  pid_t pid_ = -1;
  std::string output_path_;
  std::string why_;
};

// Skips the test, with the reason, where gpsd cannot be started under gpsfake.
#define ORB21_NEED_GPSFAKE(fake)                                                     \
  do {                                                                               \
    if (!(fake).Running()) GTEST_SKIP() << "gpsd cannot start here: " << (fake).Why(); \
  } while (false)

}  // namespace orb::testing
