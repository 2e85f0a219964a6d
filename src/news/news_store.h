// Where yarchrn-news meets the files: the news file walked and opened as the
// install walks and opens it (open_to_read.h), and the news, the archive
// and the feed replaced through the install's one replacement under the
// lock (locked_update.h).
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/config_file.h"
#include "platform/files/path_walk.h"
#include "platform/files/replace.h"
#include "platform/files/text_guess.h"

namespace yarchrn {

class LockedUpdate;

// A file walked to (path_walk.h) and open for reading.
struct OpenFile {
  OpenFile() = default;
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd = -1;
  struct stat info {};
  std::string shown;  // the name as reports show it
};

// The news file's name, and who chose it besides root when a configuration
// named it (config_file.h).
struct ChosenNews {
  std::string name;
  NameChoosers choosers;
};

// Opens the news file the name means (a Linux path, or a DOS name as yarchrn
// takes it), for reading only. Throws NewsError when it is missing,
// unreadable, no regular file, reached through a link the install would
// refuse, or one that its choosers may not read.
std::unique_ptr<OpenFile> OpenNews(const ChosenNews& news);

// Held from before the news is opened until it has been replaced: the news
// file's directory and the archive's, locked as yarchrn locks them, so a
// keep and a nightly install take turns and each works on the other's
// result. Waits as long as yarchrn waits, then gives up (NewsError); a
// name that leads elsewhere once the lock is had is locked there instead,
// and a run whose names keep moving stops with nothing changed, as the
// install does. A news file that its choosers may not read and write, or
// either file one the install would not replace, is refused.
class NewsLock {
 public:
  NewsLock(const ChosenNews& news, const std::optional<std::string>& archiveName);
  ~NewsLock();
  NewsLock(const NewsLock&) = delete;
  NewsLock& operator=(const NewsLock&) = delete;

  // The news file, opened under the lock.
  std::unique_ptr<OpenFile> OpenNews() const;
  LockedUpdate& Update() const { return *update_; }
  bool HasArchive() const { return archive_; }

 private:
  std::unique_ptr<LockedUpdate> update_;
  bool archive_ = false;
};

// Writes the feed under the lock of its directory, in the one replacement:
// an existing file keeps its owner, mode, ACL and attributes. fill writes
// the content to the descriptor and says what failed. The news file itself
// is refused.
void WriteWholeFile(const std::string& name, const OpenFile& news, const FillFile& fill);

// The bytes that leave the news: one run of entries.
struct Removal {
  uint64_t offset = 0;
  uint64_t length = 0;
  TextGuess text;  // the news file's encoding
};

// Puts the removed bytes in front of the archive (created when missing,
// with the news file's owner, mode and ACL, ending with a Ctrl-Z when the
// news has one), replaced and flushed first. The archive stays in one
// encoding: a new one takes the news file's (its byte-order mark first when
// the news has one); into an archive that holds text, the bytes go in the
// archive's own encoding (text_guess.h), after its mark. Then replaces
// the news by what stays: the bytes before and after the removal. Throws
// NewsError (nothing changed, or only the archive gained the entries) when
// a step fails.
void RemoveFromNews(const NewsLock& lock, const OpenFile& news, const Removal& removal, bool newsEndsWithCtrlZ);

}  // namespace yarchrn
