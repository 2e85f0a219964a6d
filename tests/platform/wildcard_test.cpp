// MatchWildcard: the DOS rules, agreement with a regular expression, and
// the work it takes however many stars a pattern holds.
#include "platform/files/wildcard.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace yarchrn {
namespace {

TEST(WildcardTest, StarsQuestionMarksFoldedLettersAndTheBareExtension) {
  struct Case {
    std::string pattern, name;
    bool matches;
  };
  const Case cases[] = {
      {"", "", true},          {"", "A", false},           {"*", "", true},
      {"*", "NEWS", true},     {"news", "NEWS", true},     {"NEWS", "news", true},
      {"N?WS", "NEWS", true},  {"N?WS", "NWS", false},     {"*.TXT", "a.txt", true},
      {"*.TXT", "a.txt.bak", false}, {"*.*", "NEWS", true}, {"NEWS.*", "NEWS", true},
      {"NEWS.*", "NEWS.TXT", true},  {"NEWS.*", "NEWSX", false}, {"N*.*", "NEWS", true},
      {"*S.*", "NEWS", true},  {".*", "", true},           {".*", "A", false},
      {".**", "", false},      {"**.*", "", true},         {"*A*B", "XAYAB", true},
      {"*A*B", "XAYBA", false}, {"A*B*C", "AXBXXC", true},  {"A*B*C", "ABCB", false},
      {"?", "", false},        {"*?", "", false},          {"*?", "\x82", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchWildcard(c.pattern, c.name).matches, c.matches) << c.pattern << " on " << c.name;
  }
}

// Every pattern of up to four of "A", "b", ".", "*", "?" against every name
// of up to five of "a", "B", "." agrees with the same rule written as a
// regular expression.
TEST(WildcardTest, AgreesWithTheRuleAsARegularExpression) {
  const auto all = [](const std::string& alphabet, size_t longest) {
    std::vector<std::string> texts = {""};
    for (size_t from = 0; from < texts.size(); ++from) {
      if (texts[from].size() == longest) continue;
      for (char c : alphabet) texts.push_back(texts[from] + c);
    }
    return texts;
  };
  const std::vector<std::string> names = all("aB.", 5);
  for (const std::string& pattern : all("Ab.*?", 4)) {
    std::string expression;
    for (char c : pattern) expression += c == '*' ? ".*" : c == '?' ? "." : c == '.' ? "\\." : std::string(1, c);
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") expression += "|" + expression.substr(0, expression.size() - 4);
    const std::regex rule("^(" + expression + ")$", std::regex::icase);
    for (const std::string& name : names) {
      ASSERT_EQ(MatchWildcard(pattern, name).matches, std::regex_match(name, rule)) << pattern << " on " << name;
    }
  }
}

// However many stars, the work stays within the pattern's length times the
// name's: a star per character of a 200-character name used to take minutes.
TEST(WildcardTest, StepsGrowWithLengthTimesLengthNotWithTheStars) {
  const std::string longName(200, 'a');
  struct Case {
    std::string pattern, name;
  };
  const Case cases[] = {
      {"*******x", longName},
      {"********x", longName},
      {"*a*a*a*a*a*a*a*a*a*a*b", longName},
      {"*?*?*?*?*?*?*?*?x", longName},
      {std::string(100, '*') + "x", longName},
      {"*" + std::string(150, '?') + "x", longName},
  };
  for (const Case& c : cases) {
    const WildcardMatch match = MatchWildcard(c.pattern, c.name);
    EXPECT_FALSE(match.matches) << c.pattern;
    EXPECT_LE(match.steps, static_cast<long>((c.pattern.size() + 1) * (c.name.size() + 1))) << c.pattern;
  }
}

}  // namespace
}  // namespace yarchrn
