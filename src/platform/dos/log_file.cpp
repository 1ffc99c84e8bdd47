/*
 * Builds the whole log line in memory first, then opens, appends to and closes the file on every
 * call, keeping nothing between calls.
 */
#include "platform/dos/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

namespace orb::platform {

void AppendLogLine(const std::string& path, std::string_view who, std::string_view text) {
  // The stamp stays empty when the time cannot be converted; the line is still written without it.
  char stamp[32] = "";
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string line = std::string("orb21 ") + stamp + " ";
  line.append(who).append(": ").append(text).append("\n");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write: O_APPEND keeps a line whole beside other writers.
  const ssize_t ignored = ::write(fd, line.data(), line.size());
  (void)ignored;
  ::close(fd);
}

}  // namespace orb::platform
