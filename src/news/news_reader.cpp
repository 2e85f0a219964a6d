// The news file read a window at a time, block after block.
#include "news/news_reader.h"

#include <cerrno>
#include <cstring>

#include "news/news_error.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

// Reads go in pieces of this size; a block is some kilobytes.
constexpr size_t kPiece = 64 * 1024;

}  // namespace

BlockHeading HeadingOf(const NewsBlock& block) {
  const Text first = block.lines.empty() ? Text() : block.lines.front();
  const Text title = block.layout == BlockLayout::Editor ? block.title : first;
  return {block.layout, block.date, block.time, block.boardName, title, static_cast<int>(block.lines.size())};
}

NewsReader::NewsReader(int fd, uint64_t size, std::string shown) : fd_(fd), size_(size), shown_(std::move(shown)) {
  contentEnd_ = size_;
  if (size_ == 0) return;
  char last = 0;
  if (ReadBytesAt(fd_, &last, 1, static_cast<off_t>(size_ - 1)) != 1) {
    throw NewsError{kNotChanged, "cannot read " + shown_ + ": " + ErrorMessage(errno != 0 ? errno : EIO, false)};
  }
  ++bytesRead_;
  endsWithCtrlZ_ = last == kCtrlZ;
  if (endsWithCtrlZ_) --contentEnd_;
}

bool NewsReader::ReadMore() {
  const uint64_t from = offset_ + window_.size();
  if (from >= contentEnd_) return false;
  const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPiece, contentEnd_ - from));
  const size_t had = window_.size();
  window_.resize(had + piece);
  const ssize_t n = ReadBytesAt(fd_, window_.data() + had, piece, static_cast<off_t>(from));
  if (n < 0) throw NewsError{kNotChanged, "cannot read " + shown_ + ": " + ErrorMessage(errno, false)};
  window_.resize(had + static_cast<size_t>(n));
  bytesRead_ += static_cast<uint64_t>(n);
  if (n == 0) {
    // Shorter than it was measured: someone wrote it in place meanwhile.
    throw NewsError{kNotChanged, shown_ + " became shorter while it was read; nothing was changed, try again"};
  }
  return true;
}

std::optional<NewsEntry> NewsReader::NextBlock() {
  if (olderTextReached_) return std::nullopt;
  for (;;) {
    const BlockMatch match = MatchBlock(window_);
    if (match.state == BlockMatch::State::Whole) {
      NewsEntry entry{++count_, offset_, match.length, HeadingOf(match.block)};
      window_.erase(0, match.length);
      offset_ += match.length;
      return entry;
    }
    if (match.state == BlockMatch::State::None || window_.size() >= kLargestBlock || !ReadMore()) break;
  }
  olderTextReached_ = true;
  window_.clear();
  return std::nullopt;
}

std::optional<NewsEntry> NewsReader::OlderText() const {
  if (offset_ >= contentEnd_) return std::nullopt;
  return NewsEntry{count_ + 1, offset_, contentEnd_ - offset_, std::nullopt};
}

}  // namespace yarchrn
