// A text file read in pieces up to its first Ctrl-Z, where text mode ends
// it, so memory stays flat however long the file (a news file) has grown.
// The name is opened by the rules the install reads its text file by
// (text_stream.h, path_walk.h): standard input ("-", "/dev/stdin") and the
// program's other descriptors as they come, a FIFO without waiting for a
// writer. What is neither a regular file nor standard input (a FIFO, a
// device, a pipe on another descriptor) gives at most kStreamBytes, so
// /dev/zero ends.
#pragma once
#include <string>

namespace yarchrn {

// A file that cannot be opened or read: the reason, as strerror gives it.
struct TextSourceError {
  std::string action;  // "open" or "read"
  std::string reason;
};

class TextSource {
 public:
  // The name is a Linux path as given; when nothing exists there, the name
  // is tried as a DOS name (backslashes, any letter case). Throws
  // TextSourceError, and when the program runs as root, for a FIFO that
  // another user may hold open without writing.
  explicit TextSource(const std::string& name);
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  // The next piece of the file; false at its end or at a Ctrl-Z. Throws
  // TextSourceError, and when a bounded source goes on past its bound.
  bool Read(std::string& piece);

 private:
  int fd_ = -1;
  bool owned_ = true;    // opened here: not one of the program's descriptors
  bool bounded_ = false;  // read at most kStreamBytes
  size_t read_ = 0;
  bool ended_ = false;
};

}  // namespace yarchrn
