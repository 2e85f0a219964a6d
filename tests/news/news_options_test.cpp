// yarchrn-news's command lines: the command each gives, or why it is wrong.
#include "news/news_options.h"

#include <gtest/gtest.h>

#include "news/news_error.h"

namespace yarchrn {
namespace {

TEST(NewsOptions, CommandLinesGiveTheirCommandOrAUsageError) {
  struct Case {
    std::vector<std::string> args;
    NewsCommand command;
    KeepBy keepBy;
    uint64_t number;
    std::string news;
    std::string config;
    std::string archive;
    bool json;
  };
  const Case cases[] = {
      {{"list", "NEWS"}, NewsCommand::List, KeepBy::Count, 0, "NEWS", "", "", false},
      {{"--json", "list", "NEWS"}, NewsCommand::List, KeepBy::Count, 0, "NEWS", "", "", true},
      {{"-C", "bbs.cfg", "list"}, NewsCommand::List, KeepBy::Count, 0, "", "bbs.cfg", "", false},
      {{"-Cbbs.cfg", "keep", "30"}, NewsCommand::Keep, KeepBy::Count, 30, "", "bbs.cfg", "", false},
      {{"keep", "--config=b.cfg", "--days", "30", "--archive", "OLD"}, NewsCommand::Keep, KeepBy::Days, 30, "", "b.cfg",
       "OLD", false},
      {{"keep", "--bytes=65536", "NEWS", "--archive=OLD"}, NewsCommand::Keep, KeepBy::Bytes, 65536, "NEWS", "", "OLD",
       false},
      {{"drop", "1", "--", "-NEWS"}, NewsCommand::Drop, KeepBy::Count, 1, "-NEWS", "", "", false},
      {{"show", "2", "NEWS"}, NewsCommand::Show, KeepBy::Count, 2, "NEWS", "", "", false},
      {{"list", "NEWS", "--help"}, NewsCommand::Help, KeepBy::Count, 0, "", "", "", false},
      {{"--version"}, NewsCommand::Version, KeepBy::Count, 0, "", "", "", false},
      {{"feed", "--url", "https://bbs.example.org/n.xml", "--output=n.xml", "NEWS"}, NewsCommand::Feed, KeepBy::Count, 0,
       "NEWS", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    NewsOptions options;
    ASSERT_TRUE(ParseNewsOptions(c.args, &options).Ok());
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.keepBy, c.keepBy);
    EXPECT_EQ(options.number, c.number);
    EXPECT_EQ(options.newsFile, c.news);
    EXPECT_EQ(options.configFile, c.config);
    EXPECT_EQ(options.archive.value_or(""), c.archive);
    EXPECT_EQ(options.json, c.json);
  }
}

TEST(NewsOptions, WrongCommandLinesAreUsageErrorsThatSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"purge", "NEWS"}, "unknown command \"purge\""},
      {{"keep", "NEWS"}, "keep's number must be a whole number, not \"NEWS\""},
      {{"keep"}, "keep needs a number"},
      {{"keep", "0", "NEWS"}, "keep's number must be from 1 to"},
      {{"keep", "-5", "NEWS"}, "unknown option -5"},
      {{"drop", "99999999999999999999999", "NEWS"}, "drop's number must be from 1 to"},
      {{"keep", "--days", "0", "NEWS"}, "--days must be from 1 to 1000000, not 0"},
      {{"keep", "--days", "3", "--bytes", "9", "NEWS"}, "keep takes one limit: N, --days D or --bytes S"},
      {{"keep", "3", "--days", "2", "NEWS"}, "keep takes one limit: N, --days D or --bytes S"},
      {{"-C", "bbs.cfg", "keep", "3", "--bytes", "200"}, "keep takes one limit: N, --days D or --bytes S"},
      {{"keep", "--at-least", "2", "NEWS"}, "keep's number must be a whole number, not \"NEWS\""},
      {{"keep", "3", "--at-least", "0", "NEWS"}, "--at-least must be from 1 to"},
      {{"list", "--days", "3", "NEWS"}, "--days, --bytes and --at-least go with keep only"},
      {{"drop", "1", "--at-least", "3", "NEWS"}, "--days, --bytes and --at-least go with keep only"},
      {{"show", "1", "--archive", "OLD", "NEWS"}, "--archive goes with keep and drop only"},
      {{"keep", "3", "--json", "NEWS"}, "--json goes with list only"},
      {{"list", "NEWS", "MORE"}, "too many words: \"MORE\""},
      {{"-C", "bbs.cfg", "list", "NEWS"}, "give the news file or -C, not both"},
      {{"list"}, "no news file given"},
      {{"list", "--archive=", "NEWS"}, "--archive needs a file name"},
      {{"feed", "--url", "bbs.example.org", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "https://bbs example/", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "https://bbs.example.org/a b", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "https://bbs.example.org/\x01", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "https://bbs.example.org/\x7f", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "https://bbs.example.org/\t", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "ftp://bbs.example.org/n.xml", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--url", "file:///srv/n.xml", "NEWS"}, "--url needs an http or https URL"},
      {{"feed", "--page-url", "news.html", "NEWS"}, "--page-url needs an http or https URL"},
      {{"feed", "--page-url", "javascript://x.org/%0aalert(1)", "NEWS"}, "--page-url needs an http or https URL"},
      {{"feed", "--page-url", "https://x.org/\nnews", "NEWS"}, "--page-url needs an http or https URL"},
      {{"feed", "--entries", "0", "NEWS"}, "--entries must be from 1 to"},
      {{"feed", "--entries", "many", "NEWS"}, "--entries must be a whole number"},
      {{"feed", "--set", "BEEP=1", "NEWS"}, "--set: @BEEP@ is an action macro"},
      {{"feed", "--set", "USER", "NEWS"}, "--set needs MACRO=VALUE"},
      {{"list", "--entries", "3", "NEWS"}, "--entries goes with feed only"},
      {{"list", "--page-url", "https://x.org/", "NEWS"}, "--page-url goes with feed only"},
      {{"keep", "3", "--set", "USER=x", "NEWS"}, "--set goes with feed only"},
      {{"list", "--output", "x", "NEWS"}, "--url and --output go with feed only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    NewsOptions options;
    const Problem problem = ParseNewsOptions(c.args, &options);
    EXPECT_FALSE(problem.Ok()) << "taken";
    EXPECT_EQ(problem.message.rfind(c.says, 0), 0u) << problem.message;
  }
}

// The feed's own options: the page's URL, the most entries (20 unless
// told) and the macros' values in the order given.
TEST(NewsOptions, TheFeedTakesItsPageItsLengthAndItsValues) {
  NewsOptions plain;
  ASSERT_TRUE(ParseNewsOptions({"feed", "NEWS"}, &plain).Ok());
  EXPECT_EQ(plain.entries, 20u);
  EXPECT_FALSE(plain.pageUrl);
  EXPECT_TRUE(plain.values.empty());
  NewsOptions told;
  ASSERT_TRUE(ParseNewsOptions({"feed", "--page-url", "HTTP://bbs.example.org:8080/news.html?x=1#top", "--entries=3",
                                "--set", "user=Bob B", "--set", "BOARDNAME=The B=B", "NEWS"},
                               &told)
                  .Ok());
  EXPECT_EQ(told.entries, 3u);
  EXPECT_EQ(told.pageUrl, "HTTP://bbs.example.org:8080/news.html?x=1#top");
  const std::vector<std::pair<std::string, std::string>> values = {{"USER", "Bob B"}, {"BOARDNAME", "The B=B"}};
  EXPECT_EQ(told.values, values);
}

}  // namespace
}  // namespace yarchrn
