/*
 * Carries a std::ostream's output to a C stream and remembers the errno of the first write or
 * flush that fails, so that WriteFailureReason can put it into words later.
 */
#include "command_output.h"

#include <cerrno>
#include <cstring>

namespace orb::tools {

void StdioBuffer::Fail() {
  // Reads errno before another call can change it; later failures leave the first reason in place.
  if (!failed_) error_number_ = errno;
  failed_ = true;
}

StdioBuffer::int_type StdioBuffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize StdioBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (failed_) return 0;
  const std::size_t size = static_cast<std::size_t>(count);
  if (std::fwrite(bytes, 1, size, file_) != size || std::ferror(file_)) {
    Fail();
    return 0;
  }
  return count;
}

int StdioBuffer::sync() {
  // Bytes accepted by fwrite may still wait in the C stream's buffer, so a full disk may show only
  // here.
  if (!failed_ && std::fflush(file_) != 0) Fail();
  return failed_ ? -1 : 0;
}

std::string WriteFailureReason(const std::ostream& out) {
  const auto* buffer = dynamic_cast<const StdioBuffer*>(out.rdbuf());
  if (buffer != nullptr && buffer->error_number() != 0) {
    return std::strerror(buffer->error_number());
  }
  return "write error";
}

}  // namespace orb::tools
