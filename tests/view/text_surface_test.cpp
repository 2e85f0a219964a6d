// The screen rows as UTF-8 lines with ANSI colours, for a pager.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/codes/sgr.h"
#include "view/news_viewer.h"
#include "view/text_surface.h"

namespace yarchrn::testing {
namespace {

std::string AsText(const std::string& bytes) {
  std::ostringstream out;
  TextSurface surface(out);
  NewsViewer viewer(surface);
  EXPECT_TRUE(viewer.Feed(bytes));
  viewer.Finish();
  return out.str();
}

TEST(TextSurface, AttributesBecomeSgrInAnsiColourOrder) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x07, "\x1B[0;37;40m"},   {0x00, "\x1B[0;30;40m"},  // black stays an explicit black
      {0x1F, "\x1B[0;97;44m"},   {0x14, "\x1B[0;31;44m"},  // PC blue 1 is ANSI 4, PC red 4 is ANSI 1
      {0x61, "\x1B[0;34;43m"},   {0x08, "\x1B[0;90;40m"},
      {0x7E, "\x1B[0;93;47m"},   {0x9E, "\x1B[0;5;93;44m"},  // background 9: blue, blinking
      {0x35, "\x1B[0;35;46m"},   {0xFA, "\x1B[0;5;92;47m"},
  };
  for (const auto& [attribute, sgr] : cases) EXPECT_EQ(AttributeSgr(Attribute(attribute), SgrTarget::ColouredText), sgr) << int(attribute);
}

TEST(TextSurface, OneLinePerScreenRow) {
  const std::string a80(80, 'a');
  const std::string grey = "\x1B[0;37;40m", reset = "\x1B[0m";
  struct TextCase {
    const char* name;
    std::string bytes;
    std::string text;
  };
  const std::vector<TextCase> cases = {
      {"CrLf", "ab\r\ncd\r\n", grey + "ab" + reset + "\n" + grey + "cd" + reset + "\n"},
      {"LastRowWithoutLineEnd", "ab", grey + "ab" + reset + "\n"},
      {"EmptyRow", "\r\n\r\nx", "\n\n" + grey + "x" + reset + "\n"},
      {"ColourChangesMidRow", "a@X1Fbc@X1Fd@X07e",
       grey + "a\x1B[0;97;44mbcd" + grey + "e" + reset + "\n"},
      {"WrapAfterEighty", a80 + "bc", grey + a80 + reset + "\n" + grey + "bc" + reset + "\n"},
      {"EightyThenCrLf", a80 + "\r\nb", grey + a80 + reset + "\n" + grey + "b" + reset + "\n"},
      {"BareLfIsALineEnd", "ab\ncd", grey + "ab" + reset + "\n" + grey + "cd" + reset + "\n"},
      {"CrOverwrites", "abc\rX", grey + "Xbc" + reset + "\n"},
      {"BlanksOnBlackAtTheEndAreLeftOff", "ab   @X1F  @X0F   ", grey + "ab   \x1B[0;97;44m  " + reset + "\n"},
      {"ARowOfBlanksIsAnEmptyLine", "@X0F \r\nx", "\n\x1B[0;97;40mx" + reset + "\n"},
      {"Cp437AsUtf8", "\xDA\xC4\xBF\xB3\x01", grey + "┌─┐│☺" + reset + "\n"},
      {"ClearStartsALineOfItsOwn", "ab@CLS@cd", grey + "ab" + reset + "\n" + grey + "cd" + reset + "\n"},
      {"ClearOnAFreshRowAddsNone", "ab\r\n@CLS@\r\ncd", grey + "ab" + reset + "\n\n" + grey + "cd" + reset + "\n"},
      {"PausesAreNotWaitedFor", "a@MORE@b", grey + "ab" + reset + "\n"},
      {"EmptyFile", "", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(AsText(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace yarchrn::testing
