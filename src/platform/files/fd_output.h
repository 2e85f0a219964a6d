// An output stream onto a descriptor, so a file of any size is written as
// it is made.
#pragma once
#include <array>
#include <streambuf>
#include <string>

#include "platform/run/problem.h"

namespace yarchrn {

class FdOutput : public std::streambuf {
 public:
  explicit FdOutput(int fd);
  // The system's message for the first write that failed; none when all
  // went out.
  Problem Failure() const { return Problem{failure_}; }
  // The errno of that write; 0 when all went out.
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Drain();
  int fd_;
  std::array<char, 65536> buffer_{};
  std::string failure_;
  int error_ = 0;
};

}  // namespace yarchrn
