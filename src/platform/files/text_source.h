// A text file read in pieces up to its first Ctrl-Z, where text mode ends
// it, so memory stays flat however long the file has grown. Its start may
// be looked at first (LookAhead): those bytes are kept and given again by
// Read, so a pipe is read once.
// The name is opened by the rules the install reads its text file by
// (text_stream.h, path_walk.h): standard input ("-", "/dev/stdin") and the
// program's other descriptors as they come, a FIFO without waiting for a
// writer. What is neither a regular file nor standard input (a FIFO, a
// device, a pipe on another descriptor) gives at most kStreamBytes, so
// /dev/zero ends.
#pragma once
#include <sys/stat.h>

#include <string>

#include "platform/files/text_guess.h"
#include "platform/run/problem.h"
#include "platform/files/text_stream.h"

namespace yarchrn {

// A problem of a text source has no file of its own: its message is the
// reason, as strerror gives it, or why the name is refused (names escaped).
class TextSource {
 public:
  TextSource() = default;
  ~TextSource();
  TextSource(const TextSource&) = delete;
  TextSource& operator=(const TextSource&) = delete;

  // The name is a Linux path as given; when nothing exists there, the name
  // is tried as a DOS name (backslashes, any letter case). A problem when it
  // cannot be opened, and when the program runs as root, for a FIFO that
  // another user may hold open without writing; a stream's refusal gives
  // the caller's advice.
  [[nodiscard]] Problem Open(const std::string& name, const StreamAdvice& advice);

  // The next piece of the file into piece, empty at its end or at a
  // Ctrl-Z. A problem when it cannot be read, and when a bounded source goes
  // on past its bound.
  [[nodiscard]] Problem Read(std::string& piece);

  // The file's first bytes, at least `bytes` of them where it has so many
  // (up to a piece more), read ahead into *start (after a byte-order mark
  // that Decide found); Read gives them again before it reads on. Before
  // the first Read. A problem that the reading met is given by Read after
  // the bytes read before it.
  void LookAhead(size_t bytes, std::string* start);
  // Decides by the one guess whether the text is UTF-8 (text_guess.h),
  // before the first Read, from the first bytes as LookAhead reads them.
  // When the text is UTF-8, its byte-order mark is left out of what Read
  // gives.
  [[nodiscard]] Problem Decide(TextGuess* guess);

  // What the open file is (device and inode, for the check that an output
  // is not its own source); false when nothing is open or fstat fails.
  bool Info(struct stat* info) const;

 private:
  int fd_ = -1;
  bool owned_ = true;    // opened here: not one of the program's descriptors
  bool bounded_ = false;  // read at most kStreamBytes
  size_t read_ = 0;
  bool ended_ = false;
  std::string ahead_;    // read ahead and not yet given
  Problem aheadProblem_;  // met when reading ahead, given after ahead_
  size_t skip_ = 0;       // bytes of a byte-order mark still to leave out
  // The next piece from the file itself.
  Problem ReadPiece(std::string& piece);
};

}  // namespace yarchrn
