// The descriptor stream's buffer, written out whole as it fills.
#include "platform/files/fd_output.h"

#include <cerrno>

#include "platform/files/posix_io.h"

namespace yarchrn {

FdOutput::FdOutput(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

bool FdOutput::Drain() {
  const size_t size = static_cast<size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (!failure_.empty()) return false;
  if (!WriteAll(fd_, buffer_.data(), size)) {
    error_ = errno;
    failure_ = ErrorMessage(errno, true);
  }
  return failure_.empty();
}

FdOutput::int_type FdOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
  return traits_type::not_eof(c);
}

int FdOutput::sync() { return Drain() ? 0 : -1; }

}  // namespace yarchrn
