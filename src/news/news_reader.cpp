// The news file read a window at a time, block after block.
#include "news/news_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "block/block_rows.h"
#include "news/news_error.h"
#include "platform/codes/cp437.h"
#include "platform/files/posix_io.h"
#include "platform/files/text_guess.h"

namespace yarchrn {

namespace {

// Reads go in pieces of this size; a block is some kilobytes.
constexpr size_t kPiece = 64 * 1024;

}  // namespace

BlockHeading HeadingOf(BlockMatch match) {
  NewsBlock& block = match.block;
  Text title = block.layout == BlockLayout::Editor ? std::move(block.title)
               : block.lines.empty()               ? Text()
                                                   : std::move(block.lines.front());
  return {block.layout, std::move(block.date), std::move(block.time), std::move(block.boardName), std::move(title),
          static_cast<int>(match.lines)};
}

// The header's date and time as RFC 3339, with the local offset of that
// moment.
std::string Rfc3339(const BlockHeading& block) {
  std::tm moment{};
  moment.tm_year = std::stoi(block.date.substr(6, 4)) - 1900;
  moment.tm_mon = std::stoi(block.date.substr(0, 2)) - 1;
  moment.tm_mday = std::stoi(block.date.substr(3, 2));
  moment.tm_hour = std::stoi(block.time.substr(0, 2));
  moment.tm_min = std::stoi(block.time.substr(3, 2));
  moment.tm_isdst = -1;
  const int hour = moment.tm_hour, minute = moment.tm_min;
  std::mktime(&moment);
  const long offset = moment.tm_gmtoff / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%s-%s-%sT%02d:%02d:00%c%02ld:%02ld", block.date.substr(6, 4).c_str(),
                block.date.substr(0, 2).c_str(), block.date.substr(3, 2).c_str(), hour, minute, offset < 0 ? '-' : '+',
                (offset < 0 ? -offset : offset) / 60, (offset < 0 ? -offset : offset) % 60);
  return text;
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
  const uint64_t from = readTo_;
  if (from >= contentEnd_) return false;
  // What was dropped leaves the buffer before it grows.
  if (start_ > 0) {
    window_.erase(0, start_);
    if (utf8_) widths_.erase(widths_.begin(), widths_.begin() + static_cast<std::ptrdiff_t>(start_));
    start_ = 0;
  }
  const size_t piece = static_cast<size_t>(std::min<uint64_t>(from == 0 ? kTextLookAhead : kPiece, contentEnd_ - from));
  std::string& into = utf8_ ? raw_ : window_;
  const size_t had = into.size();
  into.resize(had + piece);
  const ssize_t n = ReadBytesAt(fd_, into.data() + had, piece, static_cast<off_t>(from));
  if (n < 0) throw NewsError{kNotChanged, "cannot read " + shown_ + ": " + ErrorMessage(errno, false)};
  into.resize(had + static_cast<size_t>(n));
  bytesRead_ += static_cast<uint64_t>(n);
  readTo_ += static_cast<uint64_t>(n);
  if (n == 0) {
    // Shorter than it was measured: someone wrote it in place meanwhile.
    throw NewsError{kNotChanged, shown_ + " became shorter while it was read; nothing was changed, try again"};
  }
  if (from == 0) Decide();
  if (utf8_) TakeUtf8();
  return true;
}

// The encoding by the first piece (text_guess.h): a UTF-8 file's window
// holds its characters as code page 437 bytes, each with the length it has
// in the file, so the blocks are found as in any news file and the entries
// are measured in the file's bytes. The byte-order mark stands before them.
void NewsReader::Decide() {
  const std::string_view first = window_;
  const size_t end = first.find(kCtrlZ);
  Utf8Guess guess;
  guess.Feed(first.substr(0, end));
  const TextGuess text = GuessOf(guess, end != std::string_view::npos || readTo_ >= contentEnd_);
  if (!text.utf8) return;
  utf8_ = true;
  mark_ = text.mark;
  raw_ = std::move(window_);
  window_.clear();
  if (mark_) {
    raw_.erase(0, kByteOrderMark.size());
    offset_ = kByteOrderMark.size();
  }
}

void NewsReader::TakeUtf8() {
  size_t at = 0;
  while (at < raw_.size()) {
    char32_t code = 0;
    int length = Utf8Sequence(raw_, at, &code);
    if (length < 0 && readTo_ < contentEnd_) break;  // the rest comes with the next piece
    long replaced = 0;
    if (length <= 0) {
      window_ += '?';
      length = 1;
    } else {
      window_ += length == 1 ? static_cast<char>(code) : Cp437Of(code, &replaced);
    }
    widths_.push_back(static_cast<uint8_t>(length));
    at += static_cast<size_t>(length);
  }
  raw_.erase(0, at);
}

uint64_t NewsReader::FileBytes(size_t windowBytes) const {
  if (!utf8_) return windowBytes;
  uint64_t bytes = 0;
  for (size_t i = start_; i < start_ + windowBytes; ++i) bytes += widths_[i];
  return bytes;
}

void NewsReader::Drop(size_t windowBytes) {
  offset_ += FileBytes(windowBytes);
  start_ += windowBytes;
}

void NewsReader::ReadToBanner() {
  // The program's name alone is sought: "@" stands everywhere in a block.
  for (size_t from = 0; Window().find(kBannerName, from) == std::string::npos && Window().size() < kLargestBlock;) {
    from = Window().size() >= kBannerName.size() ? Window().size() - kBannerName.size() + 1 : 0;
    if (!ReadMore()) return;
  }
}

std::optional<NewsEntry> NewsReader::NextEntry() {
  if (held_) {
    std::optional<NewsEntry> block = std::move(held_);
    held_.reset();
    return block;
  }
  if (olderTextReached_) return std::nullopt;
  // Where a block could start again after bytes that are none: each place
  // is tried once, and the bytes before it leave the window, so the reading
  // stays one pass.
  static const std::string kBlockStart = kClearRow + "\r\n" + kHeaderTop;
  if (readTo_ == 0) ReadMore();  // the encoding, and where a byte-order mark ends
  const uint64_t from = offset_;
  for (;;) {
    // An entry names a block by its heading: its first line and its count of lines.
    BlockMatch match = MatchBlock(Window(), BlockLines::First);
    if (match.state == BlockMatch::State::Whole) {
      const uint64_t length = FileBytes(match.length);
      NewsEntry block{0, offset_, length, HeadingOf(std::move(match)), EntryKind::Block};
      Drop(match.length);
      if (block.offset == from) {
        block.number = ++count_;
        return block;
      }
      NewsEntry unrecognised{++count_, from, block.offset - from, std::nullopt, EntryKind::Unrecognised};
      block.number = ++count_;
      held_ = std::move(block);
      return unrecognised;
    }
    if (match.state == BlockMatch::State::Partial && Window().size() < kLargestBlock && ReadMore()) {
      // A window without a banner holds no whole block: it is matched
      // again only once it has one, so a long block is read through once,
      // not once for every piece of it.
      ReadToBanner();
      continue;
    }
    // No block starts here: on to the next place one could.
    const uint64_t failed = offset_;
    const auto searchFrom = [&] { return offset_ <= failed ? static_cast<size_t>(failed + 1 - offset_) : size_t{0}; };
    size_t next = Window().find(kBlockStart, searchFrom());
    while (next == std::string::npos) {
      Drop(Window().size() > kBlockStart.size() ? Window().size() - kBlockStart.size() : 0);
      if (!ReadMore()) break;
      next = Window().find(kBlockStart, searchFrom());
    }
    if (next == std::string::npos) break;
    Drop(next);
  }
  olderTextReached_ = true;
  offset_ = from;
  window_.clear();
  start_ = 0;
  widths_.clear();
  raw_.clear();
  return std::nullopt;
}

std::optional<NewsEntry> NewsReader::NextBlock() {
  for (std::optional<NewsEntry> entry = NextEntry(); entry; entry = NextEntry()) {
    if (entry->kind == EntryKind::Block) return entry;
  }
  return std::nullopt;
}

std::optional<NewsEntry> NewsReader::OlderText() const {
  if (offset_ >= contentEnd_) return std::nullopt;
  return NewsEntry{count_ + 1, offset_, contentEnd_ - offset_, std::nullopt, EntryKind::OlderText};
}

}  // namespace yarchrn
