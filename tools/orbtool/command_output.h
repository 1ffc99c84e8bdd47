// Where orbtool's commands write: a std::ostream for the output and one for the messages. The
// output of the program itself goes through a StdioBuffer, so that a write that fails (a full
// disk, a reader that went away) can be said with the system's reason.
#pragma once

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

namespace orb::tools {

// A stream buffer over a C stream; every write is checked, and the first failure is kept with
// its errno (later writes then fail at once).
class StdioBuffer final : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}
  bool failed() const { return failed_; }
  int error_number() const { return error_number_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  void Fail();
  std::FILE* file_;
  bool failed_ = false;
  int error_number_ = 0;
};

// Why the writes to out failed: the system's reason when out writes through a StdioBuffer that
// kept one, else "write error".
std::string WriteFailureReason(const std::ostream& out);

}  // namespace orb::tools
