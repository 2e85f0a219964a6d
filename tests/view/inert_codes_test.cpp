// The codes each board acts on, as its public documentation gives them, in
// the text of a source: every export writes them so that the board the
// export is for shows them as text. The export is read back by our reader
// of the target's format (the same text, in the same colours, and no colour,
// action or macro of its own), and scanned for the board's codes that our
// reader leaves to the board: none may stand whole where the board would
// find it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codes/cp437.h"
#include "platform/codes/display_codes.h"
#include "support/fixed_clock.h"
#include "support/screen_rows.h"
#include "view/board_codes.h"
#include "view/board_readers.h"

namespace yarchrn::testing {
namespace {

constexpr DisplayFormat kFormats[] = {DisplayFormat::Ansi,    DisplayFormat::Utf8,     DisplayFormat::Pipe,
                                      DisplayFormat::CtrlA,   DisplayFormat::Wildcat,  DisplayFormat::Telegard,
                                      DisplayFormat::Plain,   DisplayFormat::PcBoard};

struct BoardCodeList {
  const char* board;
  // The export formats whose files this board shows.
  std::vector<DisplayFormat> readers;
  std::vector<std::string> codes;
};

const std::vector<BoardCodeList>& LiveCodes() {
  static const std::vector<BoardCodeList> boards = {
      // "How to use the @ commands for PC-Board 14.5" (PCBCODES.TXT,
      // annex.retroarchive.org/cdrom/smsw-modmad-1/PCBOARD/PCBCODES/) and the
      // PCBoard 15 manual's display file pages (kuehlbox.wtf/wiki, customizing):
      // "@X" colours and the @ macros, a field width after a colon.
      {"PCBoard",
       {DisplayFormat::PcBoard},
       {"@X1F", "@X00", "@XFF", "@X4E", "@CLS@", "@MORE@", "@PAUSE@", "@WAIT@", "@BEEP@", "@HANGUP@", "@DELAY:50@",
        "@POS:20@", "@USER@", "@FIRST@", "@BOARDNAME@", "@CITY:20R@", "@USER:30C@", "@SYSDATE@", "@TIMELEFT@"}},
      // Synchronet: its Ctrl-A codes (wiki.synchro.net/custom:ctrl-a_codes),
      // its @-codes (wiki.synchro.net/custom:atcodes: "@EXEC:...@",
      // "@EXEC_XTRN:...@", "@TYPE:...@", "@MENU:...@", "@INCLUDE:...@", a
      // width after "-L" or "-R"), "`[" and "ú[" for ESC [, and the other
      // boards' colour codes it takes in display files
      // (wiki.synchro.net/custom:colors: WWIV's Ctrl-C and a digit,
      // PCBoard's "@X", Wildcat's "@xx@", Renegade's "|xx", Celerity's "|x").
      {"Synchronet",
       {DisplayFormat::CtrlA},
       {"\x01H", "\x01r", "\x01" "4", "\x01N", "\x01L", "\x01P", "\x01Q", "\x01,", "\x01;", "\x01.", "\x01" "D",
        "\x01T", "\x01<", "\x01>", "\x01[", "\x01]", "\x01Z", "\x01" "A", "\x01\"news.asc", "@HANGUP@",
        "@EXEC:logon@", "@EXEC_XTRN:lord@", "@TYPE:../sbbs.ini@", "@MENU:main@", "@INCLUDE:text/answer.asc@",
        "@USER@", "@ALIAS-R20@", "@NODE-L2@", "@BBS@", "@PAUSE@", "@CLS@", "@POFF@", "@SHOW:@", "`[2J", "\xA3[2J",
        "\x03" "1", "\x03" "7", "@X1F", "@0F@", "|12", "|k"}},
      // Wildcat!: "@bf@" colours (WCCOLORS.TXT, a colour chart for Wildcat!
      // display files) and the @ codes of the Wildcat! 4 manual's macro
      // reference.
      {"Wildcat!",
       {DisplayFormat::Wildcat},
       {"@0F@", "@1f@", "@47@", "@CLS@", "@PAUSE@", "@BBS@", "@USER@", "@FIRST@", "@CITY@", "@NOSTOP@", "@STOP@",
        "@NOCODE@", "@ENTER@", "@PHONE@"}},
      // Pipe codes: Mystic's display codes (wiki.mysticbbs.com, displaycodes:
      // "|" and two characters, colours |00 to |31, "|$", "|#" and "|["
      // forms); Renegade's pipe colours and its "%" MCI codes (Renegade
      // Quick Reference, RG_QREF.TXT; Renegade MCI.DOC, "%" and two
      // characters, "%DFfile%" a file shown).
      {"Renegade/Mystic",
       {DisplayFormat::Pipe},
       {"|00", "|07", "|15", "|16", "|23", "|24", "|31", "|CL", "|PA", "|UH", "|UN", "|BN", "|DE", "|$D30-", "|#1",
        "|[X01", "|@", "%CL", "%PA", "%DE", "%BN", "%UN", "%DFlogon.ans%", "%LF"}},
      // Telegard: "`" and two hexadecimal digits (the colour chart of the
      // Telegard documentation, as quoted in colors.txt, czocw32.zip) and a
      // form feed to clear; the "|xx" colours, which
      // wiki.synchro.net/custom:colors gives as Renegade's and Telegard's.
      {"Telegard", {DisplayFormat::Telegard}, {"`0E", "`1f", "`FF", "\f", "|12", "|07"}},
      // ANSI X3.64 (ECMA-48): ESC and "[" begin a control sequence. An
      // escape in the text of any source begins a sequence there; a lone
      // one is the control-byte test's (export_test.cpp).
      {"ANSI", {DisplayFormat::Ansi, DisplayFormat::Utf8}, {"\x1B[2J", "\x1B[31m", "\x1B" "c"}},
  };
  return boards;
}

// A byte of text that a caller's terminal would act on, as every export
// writes it.
std::string AsText(std::string text) {
  for (char& byte : text) {
    if (byte != '\t' && byte != '\r' && byte != '\n' && IsActingCode(static_cast<uint8_t>(byte))) byte = '?';
  }
  return text;
}

class InertCodes : public ::testing::Test {
 protected:
  InertCodes() : caller_(clock_) { caller_.Set("BOARDNAME", "Yarrowick BBS"); }

  // The text the reader of a format gives for the bytes, each byte with its
  // colours; anything else (an action, a macro or its value) named.
  std::string Read(DisplayFormat format, const std::string& bytes) {
    std::vector<DisplayToken> tokens;
    const auto reader = MakeDisplayReader(format, &caller_);
    reader->Feed(bytes, tokens);
    reader->Finish(tokens);
    std::string shown;
    uint8_t colours = 7;
    auto text = [&](std::string_view run) {
      for (const char byte : run) shown += std::string{byte, ':'} + HexByte(colours) + " ";
    };
    for (const DisplayToken& token : tokens) {
      if (token.kind == DisplayToken::Kind::Colour) {
        colours = token.value;
      } else if (token.kind == DisplayToken::Kind::Byte) {
        text(std::string(1, static_cast<char>(token.value)));
      } else if (token.kind == DisplayToken::Kind::Text) {
        text(token.run);
      } else {
        shown += "[a code of kind " + std::to_string(static_cast<int>(token.kind)) + "] ";
      }
    }
    return shown;
  }

  // The text of a source in `from`: every listed code its reader takes as
  // text, one board's codes to a line. An ANSI file's controls (Telegard's
  // form feed) act on the caller's screen, so they are no text there; and
  // the blanks that end a row, and where a row wraps, are the screen's
  // where ANSI is drawn: each line is kept within a row, its blank ending
  // none.
  std::string Source(DisplayFormat from) {
    std::string source;
    size_t lineStart = 0;
    const auto endLine = [&] {
      if (source.size() > lineStart && source.back() == ' ') source.pop_back();
      source += "\r\n";
      lineStart = source.size();
    };
    for (const BoardCodeList& board : LiveCodes()) {
      for (const std::string& code : board.codes) {
        if (code.find('\x1B') != std::string::npos) continue;
        if (from == DisplayFormat::Ansi && code.find('\f') != std::string::npos) continue;
        const std::string alone = code + " ";
        if (!ReadsAsText(from, alone)) continue;
        if (source.size() - lineStart + alone.size() > 79) endLine();
        source += alone;
      }
      endLine();
    }
    return source;
  }

  bool ReadsAsText(DisplayFormat format, const std::string& bytes) {
    std::string plain;
    for (const char byte : bytes) plain += std::string{byte, ':'} + "07 ";
    return Read(format, bytes) == plain;
  }

  FixedClock clock_{"03-14-2026", "09:30:15"};
  SampleCaller caller_;
};

// The first listed code that stands whole in `out` where the board, reading
// from the left, would take it: a code our reader of the format takes is
// passed over as a whole (the writer's own codes among them).
std::string LiveCodeIn(const std::string& out, DisplayFormat format, const std::vector<std::string>& codes) {
  const BoardCodes& table = CodesOf(format);
  for (size_t at = 0; at < out.size();) {
    const std::string_view rest = std::string_view(out).substr(at);
    size_t whole = 0;
    if (format == DisplayFormat::PcBoard) {
      const DisplayCodeMatch match = MatchDisplayCode(rest);
      if (match.state == DisplayCodeMatch::State::Whole) whole = match.length;
    } else {
      for (size_t length = 1; length <= rest.size() && whole == 0; ++length) {
        const CodeMatch match = table.Match(rest.substr(0, length));
        if (match.state == CodeMatch::State::Whole) whole = length;
        if (match.state == CodeMatch::State::None) break;
      }
    }
    if (whole > 0) {
      at += whole;
      continue;
    }
    for (const std::string& code : codes) {
      if (rest.starts_with(code)) return code;
    }
    ++at;
  }
  return {};
}

TEST_F(InertCodes, EveryBoardsCodesInASourceShowAsTextOnTheBoardTheExportIsFor) {
  for (const DisplayFormat from : {DisplayFormat::PcBoard, DisplayFormat::Ansi}) {
    const std::string source = Source(from);
    const std::string expected = Read(DisplayFormat::Ansi, AsText(source));
    for (const DisplayFormat to : kFormats) {
      const std::string what = std::string(FormatName(from)) + " to " + FormatName(to);
      const std::string out = ExportInMemory(source, {.from = from, .to = to, .caller = &caller_}).bytes;
      EXPECT_EQ(Read(to, out), expected) << what << ":\n" << out;
      for (const BoardCodeList& board : LiveCodes()) {
        for (const DisplayFormat reader : board.readers) {
          if (reader != to) continue;
          EXPECT_EQ(LiveCodeIn(out, to, board.codes), "") << what << ": live on " << board.board << ":\n" << out;
        }
      }
    }
  }
}

}  // namespace
}  // namespace yarchrn::testing
