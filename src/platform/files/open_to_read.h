// The one way a file is opened for reading: walked (path_walk.h), checked to
// be a kind of file the caller reads, opened without waiting for anything,
// and from then on used through that one descriptor. What differs between
// callers is a rule given here, never a second way of opening.
#pragma once
#include <sys/stat.h>

#include <cstddef>
#include <string>

#include "platform/files/file_handle.h"
#include "platform/files/path_walk.h"
#include "platform/run/problem.h"

namespace yarchrn {

// The most bytes a stream gives the text: more than 500 lines hold in the
// news, and far below the run's memory.
constexpr size_t kStreamBytes = size_t{4} << 20;

struct ReadRules {
  // A FIFO, or a character device named by its own name (never through a
  // link: a planted link must not make a run publish /dev/mem), is read as
  // a stream of at most streamBound bytes. Without it only a regular file
  // is read.
  bool streams = false;
  size_t streamBound = kStreamBytes;
  // Nothing under the name is no refusal: the file comes back without a
  // descriptor (a file about to be made).
  bool mayBeMissing = false;
  // The way out a refusal of a FIFO gives (a run as root reads no FIFO
  // that another user may hold open without writing, which would hold it
  // for ever).
  std::string fifoAdvice = "pipe the text in";
};

enum class ReadRefusal {
  None,
  Walk,          // the walk refused a link or a file of several names, or led nowhere
  Missing,       // nothing under the name
  Directory,
  NotAFile,      // a device, FIFO or socket where only a file is read
  LinkedDevice,  // a device reached through a link
  SharedFifo,    // a FIFO another user may hold open, for a run as root
  Terminal,
  Unopened,      // the open itself failed (problem.message says why)
};

struct ReadFile {
  FileHandle fd;       // -1 when refused, or missing and allowed to be
  WalkedPath walked;   // where the walk ended
  struct stat info {};  // of the descriptor
  bool stream = false;  // a FIFO or a device: read at most bound bytes
  size_t bound = 0;
  ReadRefusal refusal = ReadRefusal::None;
  int error = 0;    // Unopened: the error number
  Problem problem;  // when refused: the system's message ("File not found", ...), the file, and why

  bool Ok() const { return refusal == ReadRefusal::None; }
  bool Exists() const { return fd.Get() >= 0; }
};

// The file path (a Linux path) means, opened for reading by the rules.
ReadFile OpenToRead(const std::string& path, const ReadRules& rules = {});
// The file a walk already found (reached through no device link), opened
// for reading by the rules.
ReadFile OpenToRead(WalkedPath walked, const ReadRules& rules = {});

}  // namespace yarchrn
