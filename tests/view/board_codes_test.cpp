// Every code of every board's table: the reader takes each spelling as its
// meaning, the writer's code for a meaning reads back as that meaning, and
// a code's text in the text of another format survives the writer as text.
#include <gtest/gtest.h>

#include "platform/codes/cp437.h"

#include <string>
#include <vector>

#include "platform/codes/display_codes.h"
#include "support/fixed_clock.h"
#include "view/board_codes.h"
#include "view/board_readers.h"
#include "view/display_writer.h"
#include "view/sample_caller.h"

namespace yarchrn::testing {
namespace {

constexpr DisplayFormat kFormats[] = {DisplayFormat::Ansi,    DisplayFormat::Utf8,     DisplayFormat::Pipe,
                                      DisplayFormat::CtrlA,   DisplayFormat::Wildcat,  DisplayFormat::Telegard,
                                      DisplayFormat::Plain,   DisplayFormat::PcBoard};

constexpr uint8_t kStart = 0x07;  // where a display starts
constexpr uint8_t kOther = 0x1E;  // for the colours that 0x07 already has

// What tokens come to on a caller's screen: each byte of text with its
// colours, each action and each macro kept.
std::string Shown(const std::vector<DisplayToken>& tokens) {
  std::string shown;
  uint8_t colours = kStart;
  auto text = [&](std::string_view bytes) {
    for (const char byte : bytes) shown += std::string{byte, ':'} + HexByte(colours) + " ";
  };
  for (const DisplayToken& token : tokens) {
    switch (token.kind) {
      case DisplayToken::Kind::Colour:
        colours = token.value;
        break;
      case DisplayToken::Kind::Byte:
        text(std::string(1, static_cast<char>(token.value)));
        break;
      case DisplayToken::Kind::Text:
        text(token.run);
        break;
      case DisplayToken::Kind::Value:
        text(token.text);
        break;
      case DisplayToken::Kind::Action:
        shown += "action " + std::to_string(static_cast<int>(token.action)) + "/" + std::to_string(token.number) + " ";
        break;
      case DisplayToken::Kind::Macro:
        shown += "macro " + token.text + " ";
        break;
      default:
        shown += "? ";
    }
  }
  return shown;
}

class BoardCodesTest : public ::testing::Test {
 protected:
  BoardCodesTest() : caller_(clock_) {}

  std::vector<DisplayToken> Read(DisplayFormat format, const std::string& bytes) {
    std::vector<DisplayToken> tokens;
    const auto reader = MakeDisplayReader(format, &caller_, true);
    reader->Feed(bytes, tokens);
    reader->Finish(tokens);
    return tokens;
  }

  // `textHasCodes`: the text came from another format.
  static std::string Write(DisplayFormat format, const std::vector<DisplayToken>& tokens) {
    const auto writer = MakeDisplayWriter(format, [](long, const std::string&) {}, true);
    std::string out;
    for (const DisplayToken& token : tokens) writer->Write(token, out);
    return out;
  }

  // The tokens of a meaning, as the reader gives them: a colour from the
  // colours before it (shown on a letter after), an action, a byte, a macro.
  static std::vector<DisplayToken> TokensOf(const CodeMeaning& meaning, uint8_t before) {
    if (meaning.IsColour()) return {ColourToken(meaning.AppliedTo(before))};
    switch (meaning.kind) {
      case CodeMeaning::Kind::Action:
        return {ActionToken(meaning.action, meaning.number)};
      case CodeMeaning::Kind::Byte:
        return {ByteToken(static_cast<uint8_t>(meaning.value))};
      case CodeMeaning::Kind::Macro: {
        DisplayToken macro = ActionToken(MacroAction::None);
        macro.kind = DisplayToken::Kind::Macro;
        macro.text = Text(meaning.name);
        return {macro};
      }
      default:
        return {};
    }
  }

  FixedClock clock_{"03-14-2026", "09:30:15"};
  SampleCaller caller_;
};

TEST_F(BoardCodesTest, TheReaderTakesEveryCodeOfTheTableAsItsMeaning) {
  for (const DisplayFormat format : kFormats) {
    for (const BoardCode& code : CodesOf(format).Codes()) {
      if (code.use == BoardCode::Use::Written) continue;
      EXPECT_EQ(Read(format, code.text), TokensOf(code.meaning, kStart)) << FormatName(format) << " " << code.text;
    }
  }
}

TEST_F(BoardCodesTest, WhatTheWriterWritesForAMeaningReadsBackAsIt) {
  for (const DisplayFormat format : kFormats) {
    for (const BoardCode& code : CodesOf(format).Codes()) {
      if (code.use == BoardCode::Use::Read) continue;
      const std::string what = std::string(FormatName(format)) + " " + code.text;
      // From colours the code changes, with a letter to show them on.
      const uint8_t before = code.meaning.AppliedTo(kStart) == kStart ? kOther : kStart;
      std::vector<DisplayToken> tokens = {ColourToken(before), ByteToken('a')};
      for (const DisplayToken& token : TokensOf(code.meaning, before)) tokens.push_back(token);
      tokens.push_back(ByteToken('x'));
      const std::string written = Write(format, tokens);
      EXPECT_NE(written.find(code.text), std::string::npos) << what << ": " << written;
      // The terminal acts on these where they are read.
      if (code.use == BoardCode::Use::Written) continue;
      EXPECT_EQ(Shown(Read(format, written)), Shown(tokens)) << what << ": " << written;
    }
  }
}

TEST_F(BoardCodesTest, TextThatLooksLikeACodeSurvivesAsText) {
  for (const DisplayFormat format : kFormats) {
    for (const BoardCode& code : CodesOf(format).Codes()) {
      // A line feed becomes CR LF and an escape begins a sequence, in any
      // text.
      if (code.use == BoardCode::Use::Written || code.text.find_first_of("\n\x1B") != std::string::npos) continue;
      DisplayToken text;
      text.kind = DisplayToken::Kind::Text;
      text.run = code.text;
      const std::string written = Write(format, {text, ByteToken('x')});
      // A byte a caller's terminal acts on is text as "?".
      std::string asText = code.text;
      for (char& byte : asText) {
        if (byte != '\t' && byte != '\r' && IsActingCode(static_cast<uint8_t>(byte))) byte = '?';
      }
      DisplayToken shown = text;
      shown.run = asText;
      EXPECT_EQ(Shown(Read(format, written)), Shown({shown, ByteToken('x')}))
          << FormatName(format) << " " << code.text << ": " << written;
    }
  }
}

}  // namespace
}  // namespace yarchrn::testing
