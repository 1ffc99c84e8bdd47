// hamlib's network protocol as rotctld and rigctld speak it by default: one command a line,
// "RPRT n" as the reply to a set command (0 done, a negative hamlib error code otherwise), the
// values of a get command one a line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orb::hamlib {

// Where a daemon listens: "HOST:PORT", "[IPv6]:PORT".
struct Endpoint {
  std::string host;
  int port = 0;
  bool Empty() const { return host.empty(); }
  std::string Text() const;  // as the user wrote it
};
bool ParseEndpoint(std::string_view text, Endpoint& endpoint, std::string& error);

// "P AZ EL\n" with two decimals, whatever the locale.
std::string SetPositionCommand(double azimuth_deg, double elevation_deg);
// "F HZ\n".
std::string SetFrequencyCommand(std::int64_t frequency_hz);
// The get commands.
inline constexpr std::string_view kGetPosition = "p\n";
inline constexpr std::string_view kGetFrequency = "f\n";

struct Reply {
  bool is_report = false;  // an "RPRT n" line
  int code = 0;            // n of the report
  std::string value;       // otherwise the line itself
};
Reply ParseReply(std::string_view line);

// A short upper-case name of a hamlib error code, for the status the tracks show.
std::string ErrorName(int code);

}  // namespace orb::hamlib
