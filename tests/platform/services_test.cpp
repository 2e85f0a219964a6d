// The scripted keyboard, the clock and the command tail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fatal.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

TEST(ScriptedKeyboardTest, GivesKeysInOrderAndFailsWhenWaitingPastTheEnd) {
  ScriptedKeyboard keyboard({"\0H"s, "\r"});
  EXPECT_EQ(keyboard.PollKey(), "\0H"s);
  EXPECT_EQ(keyboard.WaitKey(), "\r");
  EXPECT_EQ(keyboard.PollKey(), "");
  try {
    keyboard.WaitKey();
    FAIL();
  } catch (const FatalError& error) {
    EXPECT_EQ(error.Message(), "Input past end of file");
  }
  keyboard.Push("a");
  keyboard.Push("b");
  EXPECT_EQ(keyboard.Left(), 2u);
  keyboard.Flush();
  EXPECT_EQ(keyboard.PollKey(), "");
}

TEST(CommandTailTest, JoinsTrimsTheStartAndUpperCases) {
  struct Case {
    std::vector<const char*> words;
    Text tail;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"-cFoo.cfg", "-t12"}, "-CFOO.CFG -T12"},
      // A shell passing quoted words through: what was typed is rebuilt.
      {{"   -cFoo.cfg ", "-t12  "}, "-CFOO.CFG  -T12  "},
      {{"", "", "-d"}, "-D"},
      {{"\t-c\x81x"}, "\t-C\x81X"},
      {{"  "}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"yarchrn"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(CommandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
  }
}

TEST(SystemClockTest, DateAndTimeForms) {
  SystemClock clock;
  const Text date = clock.CurrentDate();
  const Text time = clock.CurrentTime();
  EXPECT_TRUE(std::regex_match(date, std::regex("(0[1-9]|1[0-2])-(0[1-9]|[12][0-9]|3[01])-[0-9]{4}"))) << date;
  EXPECT_TRUE(std::regex_match(time, std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]"))) << time;
}

TEST(SystemClockTest, UsesLocalTime) {
  const char* old = getenv("TZ");
  const std::string saved = old ? old : "";
  // Fourteen hours apart, so the hours differ whatever the time of day.
  setenv("TZ", "UTC-14", 1);
  tzset();
  const Text east = SystemClock().CurrentTime();
  setenv("TZ", "UTC", 1);
  tzset();
  const Text utc = SystemClock().CurrentTime();
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  const int difference = (std::stoi(east.substr(0, 2)) - std::stoi(utc.substr(0, 2)) + 24) % 24;
  // An hour may turn between the two readings.
  EXPECT_TRUE(difference == 14 || difference == 13) << east << " " << utc;
}

TEST(FixedClockTest, GivesWhatItWasGiven) {
  FixedClock clock("03-05-2024", "23:59:59");
  EXPECT_EQ(clock.CurrentDate(), "03-05-2024");
  EXPECT_EQ(clock.CurrentTime(), "23:59:59");
}

}  // namespace
}  // namespace yarchrn
