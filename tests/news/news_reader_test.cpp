// NewsReader on news files of the test's own: blocks found in order across
// its pieces, and only those asked for read.
#include "news/news_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "block/news_block.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

class NewsReaderTest : public TempDirTest {
 protected:
  // A text-file block of lines rows, made by the real writer.
  static std::string Block(int lines, int night) {
    NewsBlock block;
    block.layout = BlockLayout::TextFile;
    block.boardName = "Reader";
    block.date = "12-24-2026";
    block.time = "03:00";
    for (int j = 1; j <= lines; ++j) block.lines.push_back("Night " + std::to_string(night) + ", line " + std::to_string(j));
    return BlockBytes(block);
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
// among them, are found whole and in order; the older text runs to the
// closing Ctrl-Z.
TEST_F(NewsReaderTest, BlocksAcrossPiecesAreFoundInOrderAndTheOlderTextToTheEnd) {
  struct Case {
    const char* name;
    std::vector<int> lines;  // each block's rows, newest first
    std::string older;
    bool ctrlZ;
  };
  const std::string older = "@CLS@\r\nOld news\x1a with a mark inside\r\n";
  const Case cases[] = {
      {"small blocks past one piece", std::vector<int>(40, 12), older, true},
      {"the largest blocks", {500, 500, 17, 500}, "", true},
      {"mixed, no Ctrl-Z", {3, 499, 1, 250, 38}, older, false},
      {"older text only", {}, older, true},
      {"nothing at all", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string news;
    std::vector<std::string> blocks;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      blocks.push_back(Block(c.lines[i], static_cast<int>(i)));
      news += blocks.back();
    }
    news += c.older + (c.ctrlZ ? "\x1a" : "");
    const std::vector<NewsEntry> entries = Entries(news);
    ASSERT_EQ(entries.size(), blocks.size() + (c.older.empty() ? 0 : 1));
    uint64_t offset = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].number, static_cast<int>(i + 1));
      EXPECT_EQ(entries[i].offset, offset);
      const bool isBlock = i < blocks.size();
      EXPECT_EQ(entries[i].block.has_value(), isBlock);
      EXPECT_EQ(entries[i].length, isBlock ? blocks[i].size() : c.older.size());
      if (isBlock) {
        EXPECT_EQ(entries[i].block->lines, c.lines[i]);
      }
      offset += entries[i].length;
    }
    EXPECT_EQ(offset + (c.ctrlZ ? 1 : 0), news.size());
  }
}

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
  EXPECT_LT(reader.BytesRead(), blocks + 128u * 1024) << "the older text was read";
  EXPECT_EQ(reader.OlderText()->length, news.size() - 1 - blocks);
  close(fd);
}

}  // namespace
}  // namespace yarchrn
