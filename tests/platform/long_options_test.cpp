// A GNU-style command line against a table: the spellings of an option and
// its value, operands anywhere, "--", and the one line of a usage error.
#include "platform/long_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yarchrn {
namespace {

enum { kFlag, kValue, kConfig, kHelp };

constexpr LongOption kTable[] = {
    {kFlag, "--flag"},
    {kValue, "--value", true},
    {kConfig, "-C", true},
    {kConfig, "--config", true},
    {kHelp, "--help", false, true},
};

// The options read back as "name=value" (a flag as its name alone), the
// operands as they came.
std::string Shown(const CommandLine& line) {
  std::string shown;
  for (const GivenOption& given : line.options) {
    shown += std::string(given.name) + (given.id == kFlag || given.id == kHelp ? "" : "=" + given.value) + " ";
  }
  shown += "|";
  for (const std::string& operand : line.operands) shown += " " + operand;
  return shown;
}

TEST(LongOptionsTest, SpellingsOperandsAndTheEndOfTheOptions) {
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  };
  const Case cases[] = {
      {{}, "|"},
      {{"--flag", "A"}, "--flag | A"},
      {{"A", "--value", "v", "B", "--flag"}, "--value=v --flag | A B"},  // operands anywhere, in order
      {{"--value=v=w"}, "--value=v=w |"},                               // the first "=" ends the name
      {{"--value="}, "--value= |"},                                     // an empty value is the program's to judge
      {{"--value", "--flag"}, "--value=--flag |"},                      // a value is the next word, whatever it is
      {{"--value", "--"}, "--value=-- |"},
      {{"-C", "bbs.cfg", "-Cother.cfg", "-C=x"}, "-C=bbs.cfg -C=other.cfg -C==x |"},  // joined to a short one as typed
      {{"--config=a.cfg", "--config", "b.cfg"}, "--config=a.cfg --config=b.cfg |"},   // repeated: each, in order
      {{"-", "A"}, "| - A"},                                                          // "-" is an operand
      {{"A", "--", "--flag", "-C", "--"}, "| A --flag -C --"},                        // "--" ends the options
      {{"--flag", "--help", "--nonsense", "--value"}, "--flag --help |"},              // read no further
      {{"--", "--help"}, "| --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = ReadCommandLine(c.args, kTable);
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.Ok());
    EXPECT_EQ(Shown(line), c.shown);
  }
  const CommandLine aliases = ReadCommandLine({"-Ca", "--config=b"}, kTable);
  ASSERT_EQ(aliases.options.size(), 2u);
  EXPECT_EQ(aliases.options[0].id, kConfig);
  EXPECT_EQ(aliases.options[1].id, kConfig);
}

TEST(LongOptionsTest, AWrongLineIsOneLineThatSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--colour", "A"}, "unknown option --colour"},
      {{"--colour=red"}, "unknown option --colour"},
      {{"--fla"}, "unknown option --fla"},  // no abbreviations
      {{"-x"}, "unknown option -x"},
      {{"-5"}, "unknown option -5"},
      {{"--=x"}, "unknown option --"},
      {{"A", "--value"}, "--value needs a value"},
      {{"-C"}, "-C needs a value"},
      {{"--flag=yes"}, "--flag takes no value"},
      {{"--help=me"}, "--help takes no value"},
      {{"--colour", "--help"}, "unknown option --colour"},  // what stands before --help counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine line = ReadCommandLine(c.args, kTable);
    EXPECT_FALSE(line.Ok());
    EXPECT_EQ(line.error, c.error);
  }
}

}  // namespace
}  // namespace yarchrn
