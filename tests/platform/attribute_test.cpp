// The PC attribute byte and its ANSI colours.
#include "platform/codes/attribute.h"

#include <gtest/gtest.h>

#include <vector>

namespace yarchrn {
namespace {

TEST(Attribute, PcByteAndItsAnsiColours) {
  struct Case {
    uint8_t byte;
    int foreground, background;
    bool blink;
    int sgr16, sgr8, sgrBackground;  // foreground SGR on 16 and on 8 colours
  };
  const std::vector<Case> cases = {
      {0x07, 7, 0, false, 37, 37, 40},  {0x00, 0, 0, false, 30, 30, 40},
      {0x01, 1, 0, false, 34, 34, 40},  // PC blue 1 is ANSI 4
      {0x14, 4, 1, false, 31, 31, 44},  // PC red 4 is ANSI 1
      {0x63, 3, 6, false, 36, 36, 43},  // cyan stays, brown is ANSI yellow
      {0x1F, 15, 1, false, 97, 37, 44}, {0x08, 8, 0, false, 90, 30, 40},
      {0x9E, 14, 1, true, 93, 33, 44},  {0xFA, 10, 7, true, 92, 32, 47},
  };
  for (const Case& c : cases) {
    const Attribute a(c.byte);
    EXPECT_EQ(a.Foreground(), c.foreground) << int(c.byte);
    EXPECT_EQ(a.Background(), c.background) << int(c.byte);
    EXPECT_EQ(a.Blinks(), c.blink) << int(c.byte);
    EXPECT_EQ(a.ForegroundSgr(true), c.sgr16) << int(c.byte);
    EXPECT_EQ(a.ForegroundSgr(false), c.sgr8) << int(c.byte);
    EXPECT_EQ(a.BackgroundSgr(), c.sgrBackground) << int(c.byte);
    EXPECT_EQ(Attribute(c.foreground, c.background, c.blink), a) << int(c.byte);
  }
}

}  // namespace
}  // namespace yarchrn
