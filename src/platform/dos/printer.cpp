#include "platform/dos/printer.h"

#include <unistd.h>

#include <csignal>

namespace orb::platform {

Printer::~Printer() { Close(); }

void Printer::SetTarget(std::string target) {
  Close();
  target_ = std::move(target);
}

bool Printer::Open() {
  if (out_) return true;
  if (target_ == "-") {
    // Standard output, through a descriptor of its own so closing the printer leaves it open.
    const int fd = ::dup(1);
    out_ = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!out_ && fd >= 0) ::close(fd);
    piped_ = false;
  } else if (!target_.empty() && target_[0] == '|') {
    // A closed pipe must give a write error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    out_ = popen(target_.c_str() + 1, "w");
    piped_ = true;
  } else {
    out_ = std::fopen(target_.c_str(), "ab");
    piped_ = false;
  }
  return out_ != nullptr;
}

bool Printer::Write(std::string_view bytes) {
  if (!Open()) return true;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size() &&
                  std::fflush(out_) == 0;
  if (!ok) {
    Close();
    return true;
  }
  return false;
}

void Printer::Close() {
  if (!out_) return;
  if (piped_) {
    pclose(out_);
  } else {
    std::fclose(out_);
  }
  out_ = nullptr;
}

}  // namespace orb::platform
