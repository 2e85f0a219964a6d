// The writer and the reader as a pair, on values made up by a seeded
// generator: every block the writer makes is found whole, with the value it
// was made from, whatever follows it; and a value with what a block cannot
// keep (fills, blank editor lines, text wider than its place) comes back
// as the block shows it, which makes the same bytes again.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "block/block_reader.h"
#include "block/geometry.h"
#include "block/news_block.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {
namespace {

// splitmix64: the same values on every machine and compiler.
class Generator {
 public:
  explicit Generator(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool OneIn(int n) { return Below(n) == 0; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) { return from[static_cast<size_t>(Below(static_cast<int>(from.size())))]; }

 private:
  uint64_t state_;
};

// What text in a block is made of: words, blanks, colour and action codes,
// the frame's own bytes and pieces of its rows, code page 437 letters,
// control bytes other than the line ends and Ctrl-Z.
const std::vector<Text> kPieces = {
    "News",  "of",     "the",          "board", " ",          "  ",   "@X1F",          "@X4E",       "@X7F",
    "@MORE@", "@CLS@", "@",            "@X",    "@X1",        "@XZZ", "\xB3",          "\xC4\xCD",   "@X19\xB3",
    "@X10\xB3    @X1F", "@X10\xB3 @X1F", " Gazette @X7F", "\x82t\x82", "\x01\x1b[31m", "\x07", "12-24-2026", "Yarrowick",
    "@X08Yarrowick Chronicle v2.00@X0F",
};

// Pieces joined while they fit the columns from start; at most `room` of
// them.
Text Filled(Generator& random, long width, StartColumn start, int room) {
  Text text;
  for (int i = 0; i < room; ++i) {
    const Text longer = text + random.Pick(kPieces);
    if (VisibleWidth(longer, start) > width) break;
    text = longer;
  }
  return text;
}

Text WithoutTrailingBlanks(const Text& text) {
  const size_t last = text.find_last_not_of(' ');
  return last == Text::npos ? Text() : text.substr(0, last + 1);
}

bool IsBlank(const Text& text) { return text.find_first_not_of(' ') == Text::npos; }

Text Digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Text-file line counts around the pauses: before row 18, on the bottom
// and the banner, on the rows after, and at the most lines.
const std::vector<int> kTextFileCounts = {1, 2, 15, 16, 17, 18, 19, 37, 38, 39, 40, 41, 59, 60, 61, 62, 63, 480, 498, 499, 500};

// A value as a block holds it: fields within their places, no fills, the
// editor's blank lines after the first left out.
NewsBlock ShownValue(Generator& random) {
  NewsBlock block;
  block.layout = random.OneIn(2) ? BlockLayout::Editor : BlockLayout::TextFile;
  block.boardName = random.OneIn(8) ? Text() : Filled(random, kBoardNameWidth, std::nullopt, 1 + random.Below(12));
  block.date = Digits(1 + random.Below(12)) + "-" + Digits(1 + random.Below(31)) + "-" + std::to_string(1990 + random.Below(60));
  const Text now = Digits(random.Below(24)) + ":" + Digits(random.Below(60)) + ":" + Digits(random.Below(60));
  block.time = TimeText(random.OneIn(2) ? 12 : 24, now);
  if (block.layout == BlockLayout::Editor) {
    block.title = WithoutTrailingBlanks(Filled(random, kTitleWidth, std::nullopt, random.Below(14)));
    const int count = 1 + random.Below(kEditorLines);
    for (int j = 0; j < count; ++j) {
      Text line = WithoutTrailingBlanks(Filled(random, kEditorTextWidth, kEditorTextColumn, random.Below(20)));
      if (j > 0 && IsBlank(line)) line = "x";
      block.lines.push_back(line);
    }
  } else {
    const int count = random.OneIn(3) ? 1 + random.Below(kMaxNewsLines) : random.Pick(kTextFileCounts);
    for (int j = 0; j < count; ++j) {
      block.lines.push_back(WithoutTrailingBlanks(Filled(random, kImportTextWidth, kImportTextColumn, random.Below(18))));
    }
  }
  return block;
}

// A value as a run has it: the editor's ten lines filled with blanks, some
// blank; fields wider than their places; lines with blanks at the end.
NewsBlock RunValue(Generator& random) {
  NewsBlock block = ShownValue(random);
  if (random.OneIn(3)) block.boardName += Filled(random, 60, std::nullopt, 30);
  if (block.layout == BlockLayout::Editor) {
    block.title += Blanks(random.Below(8));
    block.lines.resize(kEditorLines);
    for (Text& line : block.lines) {
      if (random.OneIn(4)) line.clear();
      line += Blanks(random.Below(80));
    }
  } else {
    for (Text& line : block.lines) {
      if (random.OneIn(5)) line += random.OneIn(2) ? Blanks(random.Below(10)) : Filled(random, 120, std::nullopt, 40);
    }
  }
  return block;
}

std::string Described(const NewsBlock& block) {
  std::string text = (block.layout == BlockLayout::Editor ? "editor, " : "text file, ") + std::to_string(block.lines.size()) +
                     " lines, board \"" + block.boardName + "\", time \"" + block.time + "\", title \"" + block.title + "\"";
  for (const Text& line : block.lines) text += "\n  \"" + line + "\"";
  return text;
}

TEST(BlockRoundTrip, EveryValueComesBackFromItsBytesWhateverFollowsThem) {
  Generator random(20260324);
  const std::vector<std::string> after = {"", "@CLS@\r\nOlder news\r\n\x1a", "\x1a", "@CLS@\r\n@X70"};
  for (int i = 0; i < 300; ++i) {
    const NewsBlock value = ShownValue(random);
    const Text bytes = BlockBytes(value);
    const std::string& following = random.Pick(after);
    const BlockMatch match = MatchBlock(bytes + following);
    ASSERT_EQ(match.state, BlockMatch::State::Whole) << Described(value);
    EXPECT_EQ(match.length, bytes.size()) << Described(value);
    ASSERT_EQ(match.block, value) << Described(value) << "\nread back as\n" << Described(match.block);
    const BlockMatch header = MatchHeader(bytes);
    ASSERT_EQ(header.state, BlockMatch::State::Whole);
    EXPECT_EQ(bytes.substr(0, header.length), GazetteHeaderBytes(value.boardName, value.date, value.time));
    EXPECT_EQ(header.block.boardName, value.boardName);
  }
}

TEST(BlockRoundTrip, WhatABlockCannotKeepIsLeftOffAndTheBytesStayTheSame) {
  Generator random(7);
  for (int i = 0; i < 200; ++i) {
    const NewsBlock value = RunValue(random);
    const Text bytes = BlockBytes(value);
    const BlockMatch match = MatchBlock(bytes);
    ASSERT_EQ(match.state, BlockMatch::State::Whole) << Described(value);
    EXPECT_EQ(BlockBytes(match.block), bytes) << Described(value) << "\nread back as\n" << Described(match.block);
    for (const Text& line : match.block.lines) EXPECT_EQ(line, WithoutTrailingBlanks(line));
  }
}

// A block cut short is still undecided, wherever the cut falls.
TEST(BlockRoundTrip, AValueCutShortIsNeverWholeNorRuledOut) {
  Generator random(99);
  for (int i = 0; i < 40; ++i) {
    const Text bytes = BlockBytes(ShownValue(random));
    for (int cut = 0; cut < 20; ++cut) {
      const size_t at = static_cast<size_t>(random.Next() % bytes.size());
      ASSERT_EQ(MatchBlock(std::string_view(bytes).substr(0, at)).state, BlockMatch::State::Partial) << at;
    }
  }
}

}  // namespace
}  // namespace yarchrn
