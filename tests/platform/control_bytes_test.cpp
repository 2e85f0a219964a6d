// The control-byte filter on one line: colours kept as the board's codes,
// other sequences removed, acting bytes made "?", and what was lost counted.
#include "platform/codes/control_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yarchrn {
namespace {

TEST(ControlBytes, ColoursStayAsCodesAndEverythingElseThatActsIsMadeHarmless) {
  struct Case {
    const char* name;
    std::string line;
    TextEncoding encoding;
    std::string kept;
    long controls, sequences, replaced;
  };
  const std::vector<Case> cases = {
      {"plain text", "News of the day", TextEncoding::Cp437, "News of the day", 0, 0, 0},
      {"a colour on top of the line's", "a\x1b[1;33mb", TextEncoding::Cp437, "a@X0Eb", 0, 0, 0},
      {"a colour the line has already", "\x1b[37ma", TextEncoding::Cp437, "a", 0, 0, 0},
      {"save and restore as their neighbours", "\x1b[30;40mk\x1b[1;5;37;47mw", TextEncoding::Cp437, "@X08k@X7Fw", 0, 0, 0},
      {"a title, a cursor move and a clipboard write", "\x1b]0;t\x07" "a\x1b[2Jb\x1b]52;c;eA==\x1b\\", TextEncoding::Cp437, "ab",
       0, 3, 0},
      {"a bell, a tab and a lone escape", "a\x07" "b\tc\x1b", TextEncoding::Cp437, "a?b\tc?", 2, 0, 0},
      {"an @X code sets what SGR goes on from", "@X1Fa\x1b[31mb", TextEncoding::Cp437, "@X1Fa@X14b", 0, 0, 0},
      {"a C1 control in UTF-8", "a\xc2\x9b" "2Jb", TextEncoding::Utf8, "ab", 0, 1, 0},
      {"0x9B is a character in Windows-1252, not a CSI", "a\x9b" "2Jb", TextEncoding::Cp1252, "a?2Jb", 0, 0, 1},
      {"what code page 437 lacks, and bytes that are not UTF-8", "\xe2\x82\xac\xff", TextEncoding::Utf8, "??", 0, 0, 2},
  };
  for (const Case& c : cases) {
    ControlLoss loss;
    EXPECT_EQ(WithoutControlBytes(c.line, c.encoding, Attribute(7), loss), c.kept) << c.name;
    EXPECT_EQ(loss.controls, c.controls) << c.name;
    EXPECT_EQ(loss.sequences, c.sequences) << c.name;
    EXPECT_EQ(loss.replaced, c.replaced) << c.name;
  }
}

}  // namespace
}  // namespace yarchrn
