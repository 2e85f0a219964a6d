// The entries of a news file from its start: its blocks, newest first, and
// after the last of them the older text. Read only as far as they are
// asked for, through a window of bounded size.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "block/block_reader.h"
#include "platform/codes/text.h"
#include "platform/files/text_guess.h"

namespace yarchrn {

// What the tool tells of a block: its header's fields as the rows hold them
// (code page 437, display codes included), its layout, its title (the
// editor's, or a text-file block's first line) and how many text rows its
// frame has.
struct BlockHeading {
  BlockLayout layout = BlockLayout::Editor;
  Text date;       // mm-dd-yyyy
  Text time;       // five characters, as the header shows it: " 9:30"
  Text boardName;
  Text title;
  int lines = 0;
};

// The heading of a whole match, its fields taken from it.
BlockHeading HeadingOf(BlockMatch match);

// The header's date and time as RFC 3339, with the local offset of that
// moment ("2026-12-24T04:00:00+01:00"; a 12-hour time is taken as written).
std::string Rfc3339(const BlockHeading& block);

// A block, bytes between two blocks that are not one (a block damaged by
// hand, say: recognition goes on at the next whole block), or the older
// text after the last block.
enum class EntryKind { Block, Unrecognised, OlderText };

struct NewsEntry {
  int number = 0;    // 1 is the newest
  uint64_t offset = 0;
  uint64_t length = 0;
  std::optional<BlockHeading> block;  // a block's only
  EntryKind kind = EntryKind::OlderText;
};

class NewsReader {
 public:
  // fd is open on a regular file of size bytes; shown names it in reports.
  NewsReader(int fd, uint64_t size, std::string shown);

  // The entry where the last one ended: a block found whole there, or the
  // unrecognised text up to the next whole block; nothing where no whole
  // block follows, and from there on everything is the older text. Throws
  // NewsError when the file cannot be read.
  std::optional<NewsEntry> NextEntry();
  // The next whole block, passing over unrecognised text.
  std::optional<NewsEntry> NextBlock();
  // The older text, once NextEntry has given nothing: up to the file's last
  // byte, or before it when that is a Ctrl-Z. Nothing when the blocks take
  // the whole file.
  std::optional<NewsEntry> OlderText() const;

  // Where the next entry starts.
  uint64_t Offset() const { return offset_; }
  // The file's size without its closing Ctrl-Z.
  uint64_t ContentEnd() const { return contentEnd_; }
  bool EndsWithCtrlZ() const { return endsWithCtrlZ_; }
  uint64_t BytesRead() const { return bytesRead_; }
  // The file is UTF-8 (decided by its first bytes, text_guess.h), and
  // starts with a byte-order mark, which no entry holds. Known once the
  // first entry has been asked for.
  bool Utf8() const { return utf8_; }
  TextGuess Text() const { return {.utf8 = utf8_, .mark = mark_}; }

 private:
  // More of the file after what the window holds; false at its end.
  bool ReadMore();
  void Decide();
  // The UTF-8 bytes read as the window's characters.
  void TakeUtf8();
  // What the window's first bytes take in the file.
  uint64_t FileBytes(size_t windowBytes) const;
  // The window's first bytes leave it: they are passed over, and the
  // buffer is cut only when more is read.
  void Drop(size_t windowBytes);
  std::string_view Window() const { return std::string_view(window_).substr(start_); }
  // More of the file until the window holds the program's name (every
  // block ends with its banner), it is as large as a block can be, or the
  // file ends.
  void ReadToBanner();

  int fd_;
  uint64_t size_;
  std::string shown_;
  uint64_t contentEnd_ = 0;
  bool endsWithCtrlZ_ = false;
  uint64_t offset_ = 0;     // of the window's first byte
  std::string window_;      // bytes from offset_ on, after the first start_
  size_t start_ = 0;        // the bytes dropped from the window, not yet cut from the buffer
  uint64_t bytesRead_ = 0;
  uint64_t readTo_ = 0;     // where the next read starts
  bool utf8_ = false;
  bool mark_ = false;
  std::string raw_;               // UTF-8: bytes read that make no whole character yet
  std::vector<uint8_t> widths_;   // UTF-8: each window byte's length in the file (from start_ on, as window_)
  int count_ = 0;
  bool olderTextReached_ = false;
  std::optional<NewsEntry> held_;  // the block found after unrecognised text
};

}  // namespace yarchrn
