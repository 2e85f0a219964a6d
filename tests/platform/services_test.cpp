// The clock and the command tail.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/command_tail.h"

namespace yarchrn {
namespace {

using namespace std::string_literals;

// The tail as typed, rebuilt from the words the shell handed over.
TEST(TypedCommandTailTest, JoinsTheArgumentsAndTrimsTheStartKeepingTheLetters) {
  struct Case {
    std::vector<const char*> words;
    Text tail;
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"-cFoo.cfg", "-t12"}, "-cFoo.cfg -t12"},
      // Quoted words from a shell: three blanks, -cFoo.cfg, two blanks,
      // -t12 and two blanks, as typed.
      {{"   -cFoo.cfg ", "-t12  "}, "-cFoo.cfg  -t12  "},
      {{"   -cFoo.cfg", "", "-t12", "", ""}, "-cFoo.cfg  -t12  "},
      {{"", "", "-d"}, "-d"},
      {{"\t-c\x81x"}, "\t-c\x81x"},
      {{"-c\x82t\xe9"}, "-c\x82t\xe9"},
      {{"  "}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"yarchrn"};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(TypedCommandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
  }
}

// The two-digit fields of a text split at its separator, empty when the
// text has another form. "9" in the form stands for a digit.
std::vector<int> Fields(const Text& text, const Text& form) {
  if (text.size() != form.size()) return {};
  std::vector<int> fields;
  int value = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || form[i] != '9') {
      fields.push_back(value);
      value = 0;
      if (i < text.size() && text[i] != form[i]) return {};
    } else if (text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + (text[i] - '0');
    } else {
      return {};
    }
  }
  return fields;
}

TEST(SystemClockTest, DateAndTimeForms) {
  SystemClock clock;
  const Text date = clock.CurrentDate();
  const Text time = clock.CurrentTime();
  const std::vector<int> d = Fields(date, "99-99-9999");
  ASSERT_EQ(d.size(), 3u) << date;
  EXPECT_TRUE(d[0] >= 1 && d[0] <= 12 && d[1] >= 1 && d[1] <= 31 && d[2] >= 2000) << date;
  const std::vector<int> t = Fields(time, "99:99:99");
  ASSERT_EQ(t.size(), 3u) << time;
  EXPECT_TRUE(t[0] <= 23 && t[1] <= 59 && t[2] <= 59) << time;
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

}  // namespace
}  // namespace yarchrn
