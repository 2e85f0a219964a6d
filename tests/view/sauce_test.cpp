// The SAUCE record after an ANSI or UTF-8 export (--sauce), read back field
// by field at its offsets.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "block/news_block.h"
#include "support/fixed_clock.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "view/sauce.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;
using namespace sauce;

uint64_t Number(const std::string& record, size_t at, size_t size) {
  uint64_t value = 0;
  for (size_t byte = size; byte-- > 0;) value = value << 8 | static_cast<uint8_t>(record[at + byte]);
  return value;
}

// Every field of a record but the title, the size and the rows, which the
// caller checks.
void ExpectFixedFields(const std::string& record, const std::string& date) {
  ASSERT_EQ(record.size(), kSauceSize);
  EXPECT_EQ(record.substr(kId, 5), "SAUCE");
  EXPECT_EQ(record.substr(kVersion, 2), "00");
  EXPECT_EQ(record.substr(kAuthor, kAuthorSize), std::string(kAuthorSize, ' '));
  EXPECT_EQ(record.substr(kGroup, kGroupSize), std::string(kGroupSize, ' '));
  EXPECT_EQ(record.substr(kDate, 8), date);
  EXPECT_EQ(Number(record, kDataType, 1), 1u);   // character
  EXPECT_EQ(Number(record, kFileType, 1), 1u);   // ANSi
  EXPECT_EQ(Number(record, kTInfo1, 2), 80u);    // columns
  EXPECT_EQ(Number(record, kTInfo3, 2), 0u);
  EXPECT_EQ(Number(record, kTInfo4, 2), 0u);
  EXPECT_EQ(Number(record, kComments, 1), 0u);
  EXPECT_EQ(Number(record, kTFlags, 1), 0u);     // iCE colour off: blink is blink
  EXPECT_EQ(record.substr(kTInfoS, kTInfoSSize), std::string("IBM VGA") + std::string(15, '\0'));
}

TEST(Sauce, TheRecordHoldsEachFieldInItsPlace) {
  FixedClock clock("12-24-2026", "21:05:00");
  const struct {
    const char* name;
    std::string title;
    ExportCount count;
    std::string titleField;
    uint64_t size;
    uint64_t rows;
  } cases[] = {
      {"Plain", "Yarrowick BBS", {.bytes = 1234, .rows = 25}, "Yarrowick BBS" + std::string(22, ' '), 1234, 25},
      {"InCodePage437", "Caf\xC3\xA9 \xE2\x88\x9E \xE2\x82\xAC", {.bytes = 0, .rows = 0},
       "Caf\x82 \xEC ?" + std::string(27, ' '), 0, 0},
      {"CutAt35", std::string(40, 'T'), {.bytes = 70000, .rows = 1000}, std::string(35, 'T'), 70000, 1000},
      {"Blank", "", {.bytes = 5, .rows = 1}, std::string(35, ' '), 5, 1},
      {"BeyondItsFields", "x", {.bytes = 5'000'000'000, .rows = 70000}, "x" + std::string(34, ' '), 0xFFFFFFFF, 0xFFFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trailer = SauceTrailer(c.title, c.count, clock);
    ASSERT_EQ(trailer.size(), 1 + kSauceSize);
    EXPECT_EQ(trailer[0], '\x1A');
    const std::string record = trailer.substr(1);
    ExpectFixedFields(record, "20261224");
    EXPECT_EQ(record.substr(kTitle, kTitleSize), c.titleField);
    EXPECT_EQ(Number(record, kFileSize, 4), c.size);
    EXPECT_EQ(Number(record, kTInfo2, 2), c.rows);
  }
}

class SauceFile : public TempDirTest {};

// The title is a news file's board, else the file's name; the bytes looked
// at for it are read again by the export.
TEST_F(SauceFile, TheTitleIsTheBoardsOrTheFilesName) {
  const std::string longText = std::string(20000, 'x') + "end";
  fs::create_directories(dir_ / "art");
  const struct {
    const char* name;
    std::string bytes;
    std::string file;
    std::string title;
  } cases[] = {
      {"ANewsFile", GazetteHeaderBytes("Harbour Lights", "03-14-2026", "09:30") + longText, "NEWS", "Harbour Lights"},
      {"AnyOtherFile", "@X1Fhello\r\n" + longText, "art/Logo.pcb", "Logo.pcb"},
      {"StandardInput", "hello", "-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stored = c.file == "-" ? "input" : c.file;
    Write(stored, c.bytes);
    TextSource source;
    ASSERT_TRUE(source.Open(stored, {}).Ok());
    EXPECT_EQ(SauceTitle(source, c.file), c.title);
    std::string all;
    for (std::string piece; source.Read(piece).Ok() && !piece.empty();) all += piece;
    EXPECT_EQ(all, c.bytes);
  }
}

// The built viewer, its clock pinned: the export, Ctrl-Z and the record,
// to standard output or a file, from a file or a pipe; the export's bytes
// are those it writes without --sauce.
TEST_F(SauceFile, TheExportEndsInItsRecord) {
  if (std::string(YARCHRN_FAKETIME_LIBRARY).empty()) GTEST_SKIP() << "faketime is not installed: no clock to pin";
  const std::vector<std::pair<std::string, std::string>> pinned = {{"LD_PRELOAD", YARCHRN_FAKETIME_LIBRARY},
                                                                   {"FAKETIME", "@2026-12-24 21:05:00"},
                                                                   {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                                                                   {"TZ", "UTC"},
                                                                   {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  // A line, 300 more, and one that runs past column 80 without a line end:
  // 303 rows, in more than one piece of the file.
  std::string news = "@X1F\xDA\xC4\xBF Hello\r\n";
  for (int line = 0; line < 300; ++line) news += std::string(70, 'x') + "\r\n";
  news += std::string(100, 'y');
  fs::create_directories(dir_ / "art");
  Write("art/Logo.pcb", news);
  const struct {
    const char* name;
    std::string to;
    std::vector<std::string> args;
    bool piped;
    std::string title;
  } cases[] = {
      {"AnsiToStandardOutput", "ansi", {}, false, "Logo.pcb"},
      {"Utf8ToAFile", "utf8", {"--output", "out.ans"}, false, "Logo.pcb"},
      {"AnsiFromAPipe", "ansi", {}, true, ""},
      {"Utf8FromAPipe", "utf8", {}, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramResult plain = RunProgram(YARCHRN_VIEW_BINARY, {"--to", c.to, "art/Logo.pcb"}, {.directory = dir_});
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::vector<std::string> args = {"--to", c.to, "--sauce"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(c.piped ? "-" : "art/Logo.pcb");
    std::string command = "exec \"$0\" \"$@\"";
    if (c.piped) command = "cat art/Logo.pcb | " + command;
    args.insert(args.begin(), {"-c", command, YARCHRN_VIEW_BINARY});
    const ProgramResult result = RunProgram("/bin/sh", args, {.directory = dir_, .environment = pinned});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string written = c.args.empty() ? result.out : Read("out.ans");
    ASSERT_EQ(written.size(), plain.out.size() + 1 + kSauceSize);
    EXPECT_EQ(written.substr(0, plain.out.size()), plain.out);
    EXPECT_EQ(written[plain.out.size()], '\x1A');
    const std::string record = written.substr(plain.out.size() + 1);
    ExpectFixedFields(record, "20261224");
    EXPECT_EQ(record.substr(kTitle, kTitleSize), c.title + std::string(kTitleSize - c.title.size(), ' '));
    EXPECT_EQ(Number(record, kFileSize, 4), plain.out.size());
    EXPECT_EQ(Number(record, kTInfo2, 2), 303u);
  }
}

}  // namespace
}  // namespace yarchrn
