// "@MORE@" and the end of the file: the viewer's own prompts on row 25.
#include <gtest/gtest.h>

#include "view_support.h"

namespace yarchrn::testing {
namespace {

std::string PromptRow(const std::string& screen) { return screen.substr(24 * 81, 80); }

std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

TEST(Pause, ThePromptStandsOnRowTwentyFiveWhileTheViewerWaitsAndIsErasedAfter) {
  Shown shown({"\r"});
  Show(shown, "@X1Fone\r\n@MORE@two");
  ASSERT_EQ(shown.keyboard.screens.size(), 1u);
  const std::string& waiting = shown.keyboard.screens[0];
  EXPECT_EQ(PromptRow(waiting), Padded(kMorePrompt));
  EXPECT_EQ(waiting.find("two"), std::string::npos);
  EXPECT_TRUE(shown.toTheEnd);
  EXPECT_EQ(Trimmed(shown.console, 2), "two");
  EXPECT_EQ(shown.console.At(2, 1).attr, 0x1F);  // the prompt's colours are its own
  EXPECT_EQ(Trimmed(shown.console, 25), "");
  EXPECT_EQ(shown.console.At(25, 1).attr, 0x07);
}

TEST(Pause, QAndEscEndTheViewerAtOnceAndOtherKeysGoOn) {
  struct KeyCase {
    Text key;
    bool goesOn;
  };
  const std::vector<KeyCase> cases = {
      {"\r", true}, {" ", true}, {"n", true}, {Text("\0P", 2), true},  // Down
      {"Q", false}, {"q", false}, {"\x1B", false}, {"\x03", false},   // Ctrl-C
  };
  for (const KeyCase& c : cases) {
    Shown shown({c.key});
    Show(shown, "one@MORE@two");
    EXPECT_EQ(shown.toTheEnd, c.goesOn) << int(c.key.back());
    EXPECT_EQ(Trimmed(shown.console, 1), c.goesOn ? "onetwo" : "one") << int(c.key.back());
    EXPECT_EQ(Trimmed(shown.console, 25), "") << int(c.key.back());
  }
}

TEST(Pause, InputThatHasEndedEndsTheViewer) {
  Shown shown;
  Show(shown, "one@MORE@two");
  EXPECT_FALSE(shown.toTheEnd);
  EXPECT_EQ(Trimmed(shown.console, 1), "one");
}

TEST(Pause, TheEndOfTheFileWaitsForOneKey) {
  Shown shown({"x", "y"});
  Show(shown, "text", 0, true);
  ASSERT_EQ(shown.keyboard.screens.size(), 1u);
  EXPECT_EQ(PromptRow(shown.keyboard.screens[0]), Padded(kEndPrompt));
  EXPECT_EQ(Trimmed(shown.console, 25), "");
  EXPECT_EQ(Trimmed(shown.console, 1), "text");
}

}  // namespace
}  // namespace yarchrn::testing
