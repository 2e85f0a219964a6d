// News files written in UTF-8, through the three built programs: the viewer
// reads them as UTF-8 (with or without a byte-order mark, which it never
// shows), an install keeps them one encoding, yarchrn-news finds the blocks
// written so and keeps the archive one encoding; a file that mixes UTF-8
// with code page 437 bytes is code page 437.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/codes/cp437.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

const std::string kMark = "\xEF\xBB\xBF";
// "Café ── old" with its box line, in UTF-8 and in code page 437.
const std::string kUtf8Text = "@X1FCaf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 old\r\n";
const std::string kCp437Text = "@X1FCaf\x82 \xC4\xC4 old\r\n";
// Valid UTF-8 first, a code page 437 byte after it.
const std::string kMixedText = "@X1FCaf\xC3\xA9 \xE2\x94\x80\r\n\x82 old\r\n";

class Utf8NewsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed: no clock to pin";
  }

  std::vector<std::pair<std::string, std::string>> Pinned() const {
    return {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
            {"FAKETIME", "@2026-12-24 03:00:00"},
            {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
            {"TZ", "UTC"},
            {"LC_ALL", "C.UTF-8"},
            {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  }

  ProgramResult Run(const char* program, const std::vector<std::string>& args) {
    return RunProgram(program, args, {.directory = dir_, .environment = Pinned()});
  }

  // One install of a one-line text file in front of NEWS as it stands.
  void Install(const std::string& line) {
    Write("bbs.cfg", "Harbour Lights BBS\r\nSysop\r\n1\r\n2\r\nNEWS\r\n");
    Write("news.txt", line + "\r\n");
    const ProgramResult result = Run(YARCHRN_BINARY, {"-Cbbs.cfg", "-Fnews.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
  }

  // The block that install writes in front of a code page 437 news file.
  std::string Cp437Block(const std::string& line) {
    Write("NEWS", "old\r\n");
    Install(line);
    const std::string news = Read("NEWS");
    return news.substr(0, news.size() - std::string("old\r\n\x1A").size());
  }
};

// The screen's rows and a UTF-8 export are the same whichever way the file
// was written; the mark is never shown.
TEST_F(Utf8NewsTest, TheViewerReadsAUtf8FileAsTheCodePage437OneShows) {
  Write("CP437", kCp437Text);
  const std::string rows = Run(YARCHRN_VIEW_BINARY, {"CP437"}).out;
  const std::string exported = Run(YARCHRN_VIEW_BINARY, {"--to", "utf8", "CP437"}).out;
  ASSERT_NE(rows.find("Caf\xC3\xA9 \xE2\x94\x80\xE2\x94\x80 old"), std::string::npos) << rows;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"with a mark", kMark + kUtf8Text}, {"without a mark", kUtf8Text}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("UTF8", c.bytes);
    EXPECT_EQ(Run(YARCHRN_VIEW_BINARY, {"UTF8"}).out, rows);
    EXPECT_EQ(Run(YARCHRN_VIEW_BINARY, {"--to", "utf8", "UTF8"}).out, exported);
    const ProgramResult piped =
        RunProgram(YARCHRN_VIEW_BINARY, {"-"}, {.directory = dir_, .input = c.bytes, .environment = Pinned()});
    EXPECT_EQ(piped.out, rows);
  }
  // Mixed: every byte as code page 437, as for a code page 437 file.
  Write("MIXED", kMixedText);
  EXPECT_NE(Run(YARCHRN_VIEW_BINARY, {"MIXED"}).out.find("Caf\xE2\x94\x9C\xE2\x8C\x90"), std::string::npos)
      << "\xC3 is ├ and \xA9 is ⌐ in code page 437";
}

// Installed in front of a UTF-8 news file, the block is UTF-8 after the
// mark and the old news follows unchanged; a mixed file is code page 437
// and gets the bytes a code page 437 file gets.
TEST_F(Utf8NewsTest, AnInstallKeepsTheNewsFileInOneEncoding) {
  const std::string block = Cp437Block("Harbour news");
  struct Case {
    const char* name;
    std::string old;
    std::string expected;
  };
  const Case cases[] = {
      {"with a mark", kMark + kUtf8Text, kMark + HighGlyphsToUtf8(block) + kUtf8Text + "\x1A"},
      {"without a mark", kUtf8Text, HighGlyphsToUtf8(block) + kUtf8Text + "\x1A"},
      {"mixed", kMixedText, block + kMixedText + "\x1A"},
      {"code page 437", kCp437Text, block + kCp437Text + "\x1A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("NEWS", c.old);
    Install("Harbour news");
    EXPECT_EQ(Read("NEWS"), c.expected);
  }
}

// yarchrn-news finds the blocks an install wrote in UTF-8, and what keep and
// drop move out goes to the archive in one encoding.
TEST_F(Utf8NewsTest, TheNewsToolFindsUtf8BlocksAndKeepsTheArchiveOneEncoding) {
  const std::string block = Cp437Block("First");
  const std::string first = HighGlyphsToUtf8(block);
  Write("NEWS", kMark + kUtf8Text);
  Install("First");
  Install("First");
  const ProgramResult listed = Run(YARCHRN_NEWS_BINARY, {"list", "--json", "NEWS"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("\"title\": \"First\", \"lines\": 1, \"offset\": 3, \"bytes\": " +
                            std::to_string(first.size())),
            std::string::npos)
      << listed.out;
  EXPECT_NE(listed.out.find("\"layout\": \"older text\", \"offset\": " + std::to_string(3 + 2 * first.size())),
            std::string::npos)
      << listed.out;
  const std::string feed = Run(YARCHRN_NEWS_BINARY, {"feed", "NEWS"}).out;
  EXPECT_NE(feed.find("<title>First</title>"), std::string::npos) << feed;

  // drop to a new archive: the mark first, the block as it stood.
  const ProgramResult dropped = Run(YARCHRN_NEWS_BINARY, {"drop", "1", "--archive", "NEW.ARC", "NEWS"});
  ASSERT_EQ(dropped.status, 0) << dropped.err;
  EXPECT_EQ(Read("NEW.ARC"), kMark + first + "\x1A");
  EXPECT_EQ(Read("NEWS"), kMark + first + kUtf8Text + "\x1A");

  // keep into archives of either encoding: each takes the entries in its own.
  struct Case {
    const char* name;
    std::string archive;
    std::string expected;
  };
  const Case cases[] = {
      {"a UTF-8 archive", kMark + kUtf8Text + "\x1A", kMark + kUtf8Text + kUtf8Text + "\x1A"},
      {"a code page 437 archive", kCp437Text + "\x1A", kCp437Text + kCp437Text + "\x1A"},
  };
  const std::string news = Read("NEWS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("NEWS", news);
    Write("OLD.ARC", c.archive);
    const ProgramResult kept = Run(YARCHRN_NEWS_BINARY, {"keep", "1", "--archive", "OLD.ARC", "NEWS"});
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(Read("NEWS"), kMark + first + "\x1A");
    EXPECT_EQ(Read("OLD.ARC"), c.expected);
  }
}

}  // namespace
}  // namespace yarchrn
