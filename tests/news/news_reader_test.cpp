// NewsReader on news files of the test's own: blocks found in order across
// its pieces, and only those asked for read.
#include "news/news_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "block/news_block.h"
#include "platform/codes/cp437.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

class NewsReaderTest : public TempDirTest {
 protected:
  // A text-file block of lines rows, made by the real writer; each row's
  // text followed by `padding` colour codes, which take no column.
  static std::string Block(int lines, int night, int padding = 0) {
    NewsBlock block;
    block.layout = BlockLayout::TextFile;
    block.boardName = "Reader";
    block.date = "12-24-2026";
    block.time = "03:00";
    for (int j = 1; j <= lines; ++j) {
      Text line = "Night " + std::to_string(night) + ", line " + std::to_string(j);
      for (int k = 0; k < padding; ++k) line += "@X07";
      block.lines.push_back(line);
    }
    return BlockBytes(block);
  }

  // Code page 437 bytes as a UTF-8 news file holds them.
  static std::string Utf8(const std::string& cp437) {
    std::string utf8;
    for (const char c : cp437) utf8 += static_cast<uint8_t>(c) < 0x80 ? std::string(1, c) : Cp437ToUtf8(static_cast<uint8_t>(c));
    return utf8;
  }

  std::vector<NewsEntry> Entries(const std::string& bytes) {
    Write("NEWS", bytes);
    const int fd = open(Path("NEWS").c_str(), O_RDONLY | O_CLOEXEC);
    NewsReader reader(fd, bytes.size(), "NEWS");
    std::vector<NewsEntry> entries;
    while (const std::optional<NewsEntry> block = reader.NextBlock()) entries.push_back(*block);
    if (const std::optional<NewsEntry> older = reader.OlderText()) entries.push_back(*older);
    close(fd);
    return entries;
  }
};

// Blocks that straddle the reader's pieces, the largest the writer makes
// among them, are found whole and in order, each with its first line and
// its count of lines; the older text runs to the closing Ctrl-Z. A UTF-8
// news file's entries are measured in its own bytes, after its mark, over
// many pieces and blocks alike.
TEST_F(NewsReaderTest, BlocksAcrossPiecesAreFoundInOrderAndTheOlderTextToTheEnd) {
  struct Case {
    const char* name;
    std::vector<int> lines;  // each block's rows, newest first
    std::string older;
    bool ctrlZ;
    bool utf8 = false;
    int padding = 0;  // colour codes after each row's text
  };
  const std::string older = "@CLS@\r\nOld news\x1a with a mark inside\r\n";
  const Case cases[] = {
      {"small blocks past one piece", std::vector<int>(40, 12), older, true},
      {"the largest blocks", {500, 500, 17, 500}, "", true},
      {"mixed, no Ctrl-Z", {3, 499, 1, 250, 38}, older, false},
      {"older text only", {}, older, true},
      {"nothing at all", {}, "", false},
      {"UTF-8, many blocks past many pieces", std::vector<int>(300, 12), older, true, true},
      {"UTF-8, the largest blocks", {500, 500, 17, 500}, older, false, true},
      {"blocks over a piece padded with codes", {40, 3, 40}, older, true, false, 500},
      {"UTF-8, blocks over a piece padded with codes", {40, 3, 40}, older, true, true, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto written = [&c](const std::string& cp437) { return c.utf8 ? Utf8(cp437) : cp437; };
    std::string news = c.utf8 ? std::string(kByteOrderMark) : "";
    std::vector<std::string> blocks;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      blocks.push_back(written(Block(c.lines[i], static_cast<int>(i), c.padding)));
      news += blocks.back();
    }
    news += written(c.older) + (c.ctrlZ ? "\x1a" : "");
    const std::vector<NewsEntry> entries = Entries(news);
    ASSERT_EQ(entries.size(), blocks.size() + (c.older.empty() ? 0 : 1));
    uint64_t offset = c.utf8 ? kByteOrderMark.size() : 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].number, static_cast<int>(i + 1));
      EXPECT_EQ(entries[i].offset, offset);
      const bool isBlock = i < blocks.size();
      EXPECT_EQ(entries[i].block.has_value(), isBlock);
      EXPECT_EQ(entries[i].length, isBlock ? blocks[i].size() : written(c.older).size());
      if (isBlock) {
        EXPECT_EQ(entries[i].block->lines, c.lines[i]);
        std::string title = "Night " + std::to_string(i) + ", line 1";
        for (int k = 0; k < c.padding; ++k) title += "@X07";
        EXPECT_EQ(entries[i].block->title, title);
      }
      offset += entries[i].length;
    }
    EXPECT_EQ(offset + (c.ctrlZ ? 1 : 0), news.size());
  }
}

// The first block needs little reading; after the last one the older text
// is read once to the end, to tell whether a whole block follows it.
TEST_F(NewsReaderTest, OnlyTheBlocksAskedForAreRead) {
  std::string news;
  for (int i = 0; i < 3; ++i) news += Block(20, i);
  const size_t blocks = news.size();
  news += std::string(8 << 20, 'o') + "\x1a";
  Write("NEWS", news);
  const int fd = open(Path("NEWS").c_str(), O_RDONLY | O_CLOEXEC);
  NewsReader reader(fd, news.size(), "NEWS");
  ASSERT_TRUE(reader.NextBlock());
  EXPECT_LT(reader.BytesRead(), 128u * 1024) << "more read than the first block needs";
  while (reader.NextBlock()) {
  }
  EXPECT_EQ(reader.Offset(), blocks);
  EXPECT_LE(reader.BytesRead(), news.size()) << "a byte was read twice";
  EXPECT_EQ(reader.OlderText()->length, news.size() - 1 - blocks);
  close(fd);
}

}  // namespace
}  // namespace yarchrn

namespace yarchrn {
namespace {

// A block damaged by hand is one unrecognised entry, from the last whole
// block before it to the next whole block after it, however far that is;
// with no whole block after it, it and the rest are the older text.
TEST_F(NewsReaderTest, DamagedTextIsOneEntryAndTheBlocksAfterItAreFound) {
  const std::string b0 = Block(3, 0), b1 = Block(30, 1), b2 = Block(1, 2);
  std::string damaged = Block(5, 3);
  damaged.insert(damaged.find("Night 3, line 2"), "by hand ");
  // Bytes that begin like a block many times over, past the largest block.
  std::string far;
  while (far.size() < 3 * kLargestBlock) far += b0.substr(0, b0.size() / 2);
  const std::string older = "Old news\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
    std::vector<EntryKind> kinds;  // one per piece, OlderText for what runs to the end
  };
  using K = EntryKind;
  const Case cases[] = {
      {"between blocks", {b0, damaged, b1, b2, older}, {K::Block, K::Unrecognised, K::Block, K::Block, K::OlderText}},
      {"first of all", {damaged, b0, older}, {K::Unrecognised, K::Block, K::OlderText}},
      {"far from the next block", {b0, far, b1}, {K::Block, K::Unrecognised, K::Block}},
      {"no whole block after it", {b0, damaged, older}, {K::Block, K::OlderText, K::OlderText}},
      {"a cut block at the end", {b0, b1.substr(0, 900)}, {K::Block, K::OlderText}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string news;
    for (const std::string& piece : c.pieces) news += piece;
    news += "\x1a";
    Write("NEWS", news);
    const int fd = open(Path("NEWS").c_str(), O_RDONLY | O_CLOEXEC);
    NewsReader reader(fd, news.size(), "NEWS");
    std::vector<NewsEntry> entries;
    while (const std::optional<NewsEntry> entry = reader.NextEntry()) entries.push_back(*entry);
    if (const std::optional<NewsEntry> rest = reader.OlderText()) entries.push_back(*rest);
    EXPECT_LE(reader.BytesRead(), news.size());
    close(fd);
    // Pieces past the last whole block make one older text.
    size_t expected = 0;
    uint64_t offset = 0;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      if (c.kinds[i] == K::OlderText && i > 0 && c.kinds[i - 1] == K::OlderText) {
        offset += c.pieces[i].size();
        continue;
      }
      ASSERT_LT(expected, entries.size());
      const NewsEntry& entry = entries[expected];
      EXPECT_EQ(entry.kind, c.kinds[i]) << i;
      EXPECT_EQ(entry.number, static_cast<int>(expected + 1));
      EXPECT_EQ(entry.offset, offset);
      EXPECT_EQ(entry.block.has_value(), c.kinds[i] == K::Block);
      if (c.kinds[i] != K::OlderText) {
        EXPECT_EQ(entry.length, c.pieces[i].size());
      }
      offset += c.pieces[i].size();
      ++expected;
    }
    EXPECT_EQ(entries.size(), expected);
    if (!entries.empty() && entries.back().kind == K::OlderText) {
      EXPECT_EQ(entries.back().offset + entries.back().length, news.size() - 1);
    }
  }
}

}  // namespace
}  // namespace yarchrn
