// Reading and writing file descriptors through interrupted calls: the one place the system
// calls' EINTR retry and the write-everything loop are written.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace orb::platform {

// Calls call() again while it fails with EINTR (a result below 0 and errno EINTR); gives its
// first other result, errno as that call left it.
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// Writes every byte, again after an interrupted call. False when a write fails (errno says
// why) or writes nothing (errno ENOSPC). Async-signal-safe.
bool WriteAll(int fd, const void* data, std::size_t size);
inline bool WriteAll(int fd, std::string_view bytes) {
  return WriteAll(fd, bytes.data(), bytes.size());
}

}  // namespace orb::platform
