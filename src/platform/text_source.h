// A text file read in pieces up to its first Ctrl-Z, where text mode ends
// it, so memory stays flat however long the file (a news file) has grown.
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
  // TextSourceError.
  explicit TextSource(const std::string& name);
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  // The next piece of the file; false at its end or at a Ctrl-Z. Throws
  // TextSourceError.
  bool Read(std::string& piece);

 private:
  int fd_ = -1;
  bool ended_ = false;
};

}  // namespace yarchrn
