/*
 * Converts between the daemons' text lines and the program's values, without any network access of
 * its own. The parsers accept a number only when it fills its whole field, and ParseEndpoint
 * writes its result only after every check has passed, so a failed parse leaves the caller's
 * endpoint as it was. The command builders end each line with the newline that completes a
 * command.
 */
#include "hamlib/protocol.h"

#include <charconv>
#include <cstdlib>

namespace orb::hamlib {
namespace {

std::string Fixed2(double value) {
  char buffer[64];
  // to_chars ignores the locale, so the decimal mark is a point everywhere. It writes no
  // terminating null, hence the length taken from result.ptr.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

bool ParsePort(std::string_view text, int& port) {
  // Five digits fit an int easily, so overflow is ruled out before parsing. Leading zeros count as
  // digits: 00080 is port 80, 000080 is refused.
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (value < 1 || value > 65535) return false;
  port = value;
  return true;
}

}  // namespace

std::string Endpoint::Text() const {
  // The host is stored without brackets; a colon in it brings them back, so that the port can be
  // told from the address when the text is parsed again.
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

bool ParseEndpoint(std::string_view text, Endpoint& endpoint, std::string& error) {
  std::string_view host;
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    // For [::1]:4533 the closing bracket is at index 4: the host is the 3 characters from index 1,
    // the port starts at index 6.
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      error = "want [ADDRESS]:PORT: " + std::string(text);
      return false;
    }
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const std::size_t colon = text.rfind(':');
    // A second colon is refused rather than guessed at: in ::1:4533 the last group could be a port
    // or part of the address, so IPv6 needs the brackets.
    if (colon == std::string_view::npos || text.find(':') != colon) {
      error = "want HOST:PORT: " + std::string(text);
      return false;
    }
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  int number = 0;
  if (host.empty() || !ParsePort(port, number)) {
    error = "want HOST:PORT with a port of 1 to 65535: " + std::string(text);
    return false;
  }
  endpoint.host = std::string(host);
  endpoint.port = number;
  return true;
}

std::string SetPositionCommand(double azimuth_deg, double elevation_deg) {
  return "P " + Fixed2(azimuth_deg) + " " + Fixed2(elevation_deg) + "\n";
}

std::string SetFrequencyCommand(std::int64_t frequency_hz) {
  return "F " + std::to_string(frequency_hz) + "\n";
}

// Expects the line without its line ending: a character left after the number makes the whole line
// a value instead of a report.
Reply ParseReply(std::string_view line) {
  Reply reply;
  constexpr std::string_view kReport = "RPRT ";
  if (line.substr(0, kReport.size()) == kReport) {
    std::string_view number = line.substr(kReport.size());
    int code = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), code);
    if (result.ec == std::errc() && result.ptr == number.data() + number.size()) {
      reply.is_report = true;
      reply.code = code;
      return reply;
    }
  }
  reply.value = std::string(line);
  return reply;
}

std::string ErrorName(int code) {
  // hamlib's rig_errcode_e, as rotctld and rigctld report them negated.
  static constexpr const char* kNames[] = {
      "OK",               "INVALID PARAMETER", "INVALID CONFIGURATION", "OUT OF MEMORY",
      "NOT IMPLEMENTED",  "TIMEOUT",           "I/O ERROR",             "INTERNAL ERROR",
      "PROTOCOL ERROR",   "COMMAND REJECTED",  "ARGUMENT TRUNCATED",    "NOT AVAILABLE",
      "VFO NOT TARGETABLE", "BUS ERROR",       "BUS BUSY",              "INVALID ARGUMENT",
      "INVALID VFO",      "OUT OF RANGE",      "DEPRECATED",            "SECURITY ERROR",
      "POWER OFF"};
  // Takes a code of either sign: -1 and 1 both give INVALID PARAMETER. A code past the table keeps
  // its sign in the text, as in ERROR -25.
  const int index = code < 0 ? -code : code;
  if (index < static_cast<int>(std::size(kNames))) return kNames[index];
  return "ERROR " + std::to_string(code);
}

}  // namespace orb::hamlib
