// Where yarchrn-news meets the files: the news file walked and opened as the
// install walks and opens it, the lock that the install takes too, and the
// one atomic, flushed, metadata-keeping replacement of the news, the
// archive and the feed.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/config_file.h"
#include "platform/path_walk.h"

namespace yarchrn {

class DirectoryLock;

// A file walked to (path_walk.h) and, when it exists, open for reading.
struct OpenFile {
  OpenFile() = default;
  ~OpenFile();
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd = -1;  // -1: nothing stands under the name yet
  struct stat info {};
  WalkedPath walked;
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
// name that leads elsewhere once the lock is had is locked there instead.
// A news file that its choosers may not read and write is refused before
// anything is locked.
class NewsLock {
 public:
  NewsLock(const ChosenNews& news, const std::optional<std::string>& archiveName);
  ~NewsLock();
  NewsLock(const NewsLock&) = delete;
  NewsLock& operator=(const NewsLock&) = delete;

  // The news file, opened under the lock.
  std::unique_ptr<OpenFile> OpenNews() const;

 private:
  ChosenNews news_;
  std::unique_ptr<DirectoryLock> lock_;
};

// Writes a file of the program's own (the feed) in one atomic, flushed
// step: an existing file keeps its owner, mode, ACL and attributes. fill
// writes the content to the descriptor and says what failed. The news file
// itself is refused.
void WriteWholeFile(const std::string& name, const OpenFile& news, const std::function<std::string(int fd)>& fill);

// The bytes that leave the news: one run of entries.
struct Removal {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// Puts the removed bytes in front of the archive (created when missing,
// with the news file's owner, mode and ACL, ending with a Ctrl-Z when the
// news has one), replaced and flushed first; then replaces the news by what
// stays: the bytes before and after the removal. Throws NewsError (nothing
// changed, or only the archive gained the entries) when a step fails.
void RemoveFromNews(const OpenFile& news, const Removal& removal, bool newsEndsWithCtrlZ,
                    const std::optional<std::string>& archiveName);

}  // namespace yarchrn
