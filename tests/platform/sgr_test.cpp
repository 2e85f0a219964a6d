// The one writing of a PC attribute as SGR, for each target that takes it.
#include "platform/codes/sgr.h"

#include <gtest/gtest.h>

namespace yarchrn::testing {
namespace {

TEST(Sgr, EachTargetWritesTheAttributeInItsOwnForm) {
  struct Case {
    uint8_t attribute;
    std::string ansiBbs, colouredText, terminal16, terminal8;  // the terminal's from nothing known
  };
  const std::vector<Case> cases = {
      {0x07, "\x1B[0;37;40m", "\x1B[0;37;40m", "\x1B[22;37;40;25m", "\x1B[22;37;40;25m"},
      {0x1F, "\x1B[0;1;37;44m", "\x1B[0;97;44m", "\x1B[22;97;44;25m", "\x1B[1;37;44;25m"},
      {0x8C, "\x1B[0;1;5;31;40m", "\x1B[0;5;91;40m", "\x1B[22;91;40;5m", "\x1B[1;31;40;5m"},
      {0x00, "\x1B[0;30;40m", "\x1B[0;30;40m", "\x1B[22;30;40;25m", "\x1B[22;30;40;25m"},
      {0xFF, "\x1B[0;1;5;37;47m", "\x1B[0;5;97;47m", "\x1B[22;97;47;5m", "\x1B[1;37;47;5m"},
  };
  for (const Case& c : cases) {
    const Attribute a(c.attribute);
    EXPECT_EQ(AttributeSgr(a, SgrTarget::AnsiBbs), c.ansiBbs) << int(c.attribute);
    EXPECT_EQ(AttributeSgr(a, SgrTarget::ColouredText), c.colouredText) << int(c.attribute);
    EXPECT_EQ(AttributeSgr(a, SgrTarget::Terminal16), c.terminal16) << int(c.attribute);
    EXPECT_EQ(AttributeSgr(a, SgrTarget::Terminal8), c.terminal8) << int(c.attribute);
  }
}

TEST(Sgr, TheLiveTerminalGetsOnlyWhatChanges) {
  SgrInForce inForce;
  EXPECT_EQ(AttributeSgr(Attribute(0x1E), SgrTarget::Terminal16, inForce), "\x1B[22;93;44;25m");
  EXPECT_EQ(AttributeSgr(Attribute(0x1E), SgrTarget::Terminal16, inForce), "");
  EXPECT_EQ(AttributeSgr(Attribute(0x9A), SgrTarget::Terminal16, inForce), "\x1B[92;5m");
  EXPECT_EQ(AttributeSgr(Attribute(0x12), SgrTarget::Terminal8, inForce), "\x1B[32;25m");
}

}  // namespace
}  // namespace yarchrn::testing
