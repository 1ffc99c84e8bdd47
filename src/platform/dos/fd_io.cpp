/*
 * Drains a buffer through repeated write calls, each resuming where a short one stopped.
 */
#include "platform/dos/fd_io.h"

#include <unistd.h>

namespace orb::platform {

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = RetryInterrupted([&] { return ::write(fd, bytes, size); });
    if (n < 0) return false;
    // Zero progress would leave size unchanged and the loop endless.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace orb::platform
