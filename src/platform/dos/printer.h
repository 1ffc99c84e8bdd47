// The first parallel printer: a byte sink. A file path (appended to), "|command" whose standard
// input receives the bytes, or "-" for standard output. Any write error is the printer error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace orb::platform {

class Printer {
 public:
  Printer() = default;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;
  ~Printer();

  void SetTarget(std::string target);
  const std::string& Target() const { return target_; }
  // Writes the bytes; true when the device reported an error. After an error the device is
  // closed, so the next write tries again from scratch.
  bool Write(std::string_view bytes);
  void Close();

 private:
  bool Open();
  std::string target_ = "ORB21.PRN";
  std::FILE* out_ = nullptr;
  bool piped_ = false;
};

}  // namespace orb::platform
