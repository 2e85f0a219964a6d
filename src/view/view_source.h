// The display file, read in pieces up to its first Ctrl-Z, so memory stays
// the same however long the news file has grown.
#pragma once
#include <string>

namespace yarchrn {

// A file that cannot be opened or read: the reason, as strerror gives it.
struct ViewSourceError {
  std::string action;  // "open" or "read"
  std::string reason;
};

class ViewSource {
 public:
  // The name is a Linux path as given; when nothing exists there, the name
  // is tried as a DOS name (backslashes, any letter case). Throws
  // ViewSourceError.
  explicit ViewSource(const std::string& name);
  ~ViewSource();
  ViewSource(const ViewSource&) = delete;
  ViewSource& operator=(const ViewSource&) = delete;

  // The next piece of the file; false at its end or at a Ctrl-Z. Throws
  // ViewSourceError.
  bool Read(std::string& piece);

 private:
  int fd_ = -1;
  bool ended_ = false;
};

}  // namespace yarchrn
