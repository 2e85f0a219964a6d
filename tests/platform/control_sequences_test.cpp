// The one reader of escape sequences: each input's tokens, in order.
#include "platform/codes/control_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codes/cp437.h"

namespace yarchrn::testing {
namespace {

// A token as the table writes it: "t:a" text, "c:7" a control by its
// number, "e:(B" an escape by its intermediates and final, "csi:1;31m",
// "s:]0;title" a string by its opening byte and text, "lone", "broken";
// text as UTF-8, from code page 437 where the bytes are that.
std::string Describe(const ControlToken& token, C1 c1) {
  const auto character = [&token, c1] {
    return c1 == C1::Letters && token.character < 0x100 ? Cp437ToUtf8(static_cast<uint8_t>(token.character))
                                                         : Utf8Of(token.character);
  };
  switch (token.kind) {
    case ControlToken::Kind::Text:
      return "t:" + character();
    case ControlToken::Kind::Control:
      return "c:" + std::to_string(static_cast<int>(token.character));
    case ControlToken::Kind::Escape:
      return "e:" + std::string(token.intermediates) + character();
    case ControlToken::Kind::Csi:
      return "csi:" + std::string(token.parameters) + std::string(token.intermediates) + character();
    case ControlToken::Kind::String:
      return "s:" + character() + std::string(token.data);
    case ControlToken::Kind::LoneEscape:
      return "lone";
    case ControlToken::Kind::Broken:
      return "broken";
  }
  return "?";
}

// The bytes as code page 437 (C1::Letters), or decoded from UTF-8.
std::vector<std::string> Tokens(const std::string& bytes, C1 c1) {
  ControlSequenceReader reader(c1);
  std::vector<std::string> tokens;
  auto take = [&] {
    while (const ControlToken* token = reader.Next()) tokens.push_back(Describe(*token, c1));
  };
  for (size_t at = 0; at < bytes.size();) {
    char32_t character = static_cast<unsigned char>(bytes[at]);
    int length = 1;
    if (c1 == C1::Controls) {
      length = Utf8Sequence(bytes, at, &character);
      EXPECT_GT(length, 0) << "not UTF-8 at " << at;
      if (length <= 0) return tokens;
    }
    at += static_cast<size_t>(length);
    reader.Put(character);
    take();
  }
  reader.End();
  take();
  return tokens;
}

struct TokenCase {
  const char* name;
  std::string bytes;
  C1 c1;
  std::vector<std::string> tokens;
};

TEST(ControlSequences, EachSequenceIsOneTokenEndedWhereATerminalEndsIt) {
  using V = std::vector<std::string>;
  const std::vector<TokenCase> cases = {
      {"GroundTextAndControls", "a\tb\r\n", C1::Letters, V{"t:a", "c:9", "t:b", "c:13", "c:10"}},
      {"Sgr", "\x1b[1;31mx\x1b[m", C1::Letters, V{"csi:1;31m", "t:x", "csi:m"}},
      {"CsiWithAPrivateMarker", "\x1b[?25l", C1::Letters, V{"csi:?25l"}},
      {"CsiWithIntermediates", "\x1b[2 q\x1b[0\"p", C1::Letters, V{"csi:2 q", "csi:0\"p"}},
      {"AParameterAfterAnIntermediateBreaksIt", "\x1b[1 2qx", C1::Letters, V{"broken", "t:x"}},
      {"AControlInsideACsiActsAndTheCsiGoesOn", "\x1b[2\rCx", C1::Letters, V{"c:13", "csi:2C", "t:x"}},
      {"CancelAndSubstituteEndASequence", "\x1b[12\x18" "a\x1b(\x1a" "b", C1::Letters, V{"broken", "t:a", "broken", "t:b"}},
      {"DeleteInsideASequenceIsPassedOver", "\x1b[3\x7f" "1m", C1::Letters, V{"csi:31m"}},
      {"ReportRequests", "\x1b[5n\x1b[6n\x1b[c", C1::Letters, V{"csi:5n", "csi:6n", "csi:c"}},
      {"EscapeWithIntermediates", "\x1b(B\x1b#8", C1::Letters, V{"e:(B", "e:#8"}},
      {"TwoByteEscapes", "\x1b" "7\x1b" "8\x1b" "c", C1::Letters, V{"e:7", "e:8", "e:c"}},
      {"OscEndedByBel", "A\x1b]0;evil title\x07" "B", C1::Letters, V{"t:A", "s:]0;evil title", "t:B"}},
      {"OscEndedBySt", "A\x1b]2;t\x1b\\B", C1::Letters, V{"t:A", "s:]2;t", "t:B"}},
      {"OscEndedByAnotherSequence", "\x1b]0;t\x1b[31mx", C1::Letters, V{"s:]0;t", "csi:31m", "t:x"}},
      {"ControlsInsideAStringArePartOfIt", "\x1b]0;a\rb\x07", C1::Letters, V{"s:]0;ab"}},
      {"Dcs", "\x1bP1$r\x1b\\x", C1::Letters, V{"s:P1$r", "t:x"}},
      {"SosPmApc", "\x1bXa\x1b\\\x1b^b\x07\x1b_c\x1b\\", C1::Letters, V{"s:Xa", "s:^b", "s:_c"}},
      {"AStringCutOffByTheEnd", "\x1b]0;never ended", C1::Letters, V{"broken"}},
      {"ALoneEscapeAtTheEnd", "ab\x1b", C1::Letters, V{"t:a", "t:b", "lone"}},
      {"AnEscapeBeforeALetterIsATwoByteEscape", "\x1b" "Ax", C1::Letters, V{"e:A", "t:x"}},
      {"AnEscapeBeforeAnotherEscape", "\x1b\x1b[1m", C1::Letters, V{"lone", "csi:1m"}},
      {"AnEscapeBeforeALetterFrom0x80", "\x1b\x80", C1::Letters, V{"lone", "t:\u00C7"}},
      {"ACsiCutOffByTheEnd", "\x1b[31", C1::Letters, V{"broken"}},
      // In code page 437, 0x9B is the cent sign and 0x9D the yen sign.
      {"Cp437BytesFrom0x80AreLetters", "\x9b" "31m\x9d" "0;t\x9c", C1::Letters,
       V{"t:\u00A2", "t:3", "t:1", "t:m", "t:\u00A5", "t:0", "t:;", "t:t", "t:\u00A3"}},
      {"C1CsiInUtf8", "a\u009b" "31mb", C1::Controls, V{"t:a", "csi:31m", "t:b"}},
      {"C1OscEndedByC1StInUtf8", "a\u009d" "0;t\u00e9\u009c" "b", C1::Controls, V{"t:a", "s:]0;t\u00e9", "t:b"}},
      {"C1DcsEndedByBelInUtf8", "\u0090q\u0007", C1::Controls, V{"s:Pq"}},
      {"OtherC1ControlsAreTheirEscapes", "\u0085\u008d", C1::Controls, V{"e:E", "e:M"}},
      {"AC1ControlBreaksACsi", "\x1b[3\u009b" "1m", C1::Controls, V{"broken", "csi:1m"}},
      {"Utf8LettersAreText", "\u00e9\u2502", C1::Controls, V{"t:\u00E9", "t:\u2502"}},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(Tokens(c.bytes, c.c1), c.tokens) << c.name;
}

TEST(ControlSequences, TheBytesOfASequenceAreItsSevenBitForm) {
  ControlSequenceReader reader(C1::Controls);
  std::vector<std::string> bytes;
  for (char32_t c : std::u32string(U"\u009b1;2 q\x1b(B")) {
    reader.Put(c);
    while (const ControlToken* token = reader.Next()) bytes.push_back(token->Bytes());
  }
  EXPECT_EQ(bytes, (std::vector<std::string>{"\x1b[1;2 q", "\x1b(B"}));
}

}  // namespace
}  // namespace yarchrn::testing
