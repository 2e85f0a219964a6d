// An .asc file read as Ctrl-A or pipe codes by the codes it holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"
#include "view/content_format.h"

namespace yarchrn {
namespace {

TEST(ContentFormat, CtrlABytesElsePipeColoursElseCtrlA) {
  const struct {
    const char* name;
    std::string start;
    DisplayFormat format;
    bool both;
  } cases[] = {
      {"CtrlA", "\x01Yhi\x01N", DisplayFormat::CtrlA, false},
      {"PipeColours", "|14|17hi", DisplayFormat::Pipe, false},
      {"ABackground", "a|23b", DisplayFormat::Pipe, false},
      {"Both", "|14hi \x01R", DisplayFormat::CtrlA, true},
      {"Neither", "hi | there", DisplayFormat::CtrlA, false},
      {"Empty", "", DisplayFormat::CtrlA, false},
      {"NotAColourOfTheTable", "|32|99|CL|PA|BN", DisplayFormat::CtrlA, false},
      {"CutOffAtTheEnd", "hi |1", DisplayFormat::CtrlA, false},
      {"ABarBeforeTheCode", "||07x", DisplayFormat::Pipe, false},
  };
  for (const auto& c : cases) {
    const ContentFormat found = FormatOfContent(c.start);
    EXPECT_EQ(found.format, c.format) << c.name;
    EXPECT_EQ(found.bothKinds, c.both) << c.name;
  }
}

TEST(ContentFormat, OnlyAscIsDecidedByItsBytes) {
  for (const char* name : {"logon.asc", "LOGON.ASC", "dir/x.Asc"}) EXPECT_TRUE(FormatOfFileIsByContent(name)) << name;
  for (const char* name : {"bye.msg", "x.pip", "asc", "NEWS", "x.asc.bak"}) EXPECT_FALSE(FormatOfFileIsByContent(name)) << name;
}

class AscFile : public TempDirTest {};

// The built viewer: the format the bytes say, a note only for both kinds,
// --from over the guess; the bytes looked at are the export's too, so a
// file longer than the look-ahead comes out whole.
TEST_F(AscFile, IsReadByItsCodes) {
  const std::string tail = "\r\n" + std::string(kContentLookAhead, 'z') + "\r\nend\r\n";
  const std::string both = "yarchrn-view: x.asc holds both Ctrl-A and pipe codes: read as Ctrl-A (--from pipe "
                           "reads the pipe codes)\n";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> args;
    std::string out;
    std::string err;
  } cases[] = {
      {"PipeCodes", "|14|17hi", {"--to", "ctrl-a"}, "\x01Y\x01H\x01" "4hi", ""},
      {"CtrlA", "\x01Rhi", {"--to", "pipe"}, "|04|16hi", ""},
      {"Neither", "@X1Fhi|", {"--to", "pipe"}, "@X1Fhi||07", ""},
      {"Both", "\x01Rhi|14", {"--to", "pipe"}, "|04|16hi||0414", both},
      {"BothFromPipe", "\x01Rhi|14", {"--from", "pipe", "--to", "ctrl-a"}, "\x01" "ARhi\x01Y\x01H", ""},
      {"NeitherFromPcboard", "@X1Fhi", {"--from", "pcboard", "--to", "pipe"}, "|15|17hi", ""},
      {"LongerThanTheLookAhead", "|14hi" + tail, {"--to", "plain"}, "hi" + tail, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("x.asc", c.bytes);
    std::vector<std::string> args = c.args;
    args.push_back("x.asc");
    const ProgramResult result = RunProgram(YARCHRN_VIEW_BINARY, args, {.directory = dir_});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
  }
}

}  // namespace
}  // namespace yarchrn
