// A sysop's text through the real reading and layout code: the configuration
// file, the -F text and the block they give, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "compose/import.h"
#include "control/config.h"
#include "control/loss_note.h"
#include "output/block.h"
#include "platform/codes/display_codes.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/temp_dir.h"

namespace yarchrn {
namespace {

const std::string kDate = "03-05-2024";
const std::string kRun78 = std::string(78, '\xC4');
const std::string kHeaderTop = "@CLS@\r\n@X70\xDA" + kRun78 + "@X7F\xBF@X0F";
const std::string kHeaderBottom = "@X70\xC0@X7F" + kRun78 + "\xD9@X0F";
const std::string kFrameTop = "@X10\xDA" + kRun78 + "@X19\xBF";
const std::string kEnd = "@X10\xC0@X19" + kRun78 + "\xD9@X0F" + "@X08Yarrowick Chronicle v2.00@X0F" +
                         std::string(55, ' ') + "@X0F \r\n@X0F@MORE@@X0F";
const std::string kConfig = "\r\nSysop\r\n1\r\n2\r\nNEWS\r\n";

std::string B(long n) { return std::string(static_cast<size_t>(n), ' '); }

// The model of the block's own measure: display codes take no column.
long Visible(const std::string& text) {
  static const std::regex codes("@X[0-9A-Fa-f]{2}|@CLS@|@MORE@");
  return static_cast<long>(std::regex_replace(text, codes, "").size());
}

std::string HeaderRow(const std::string& name, long leftFill) {
  const long rightFill = 43 - leftFill - Visible(name);
  return "@X70\xB3 @X71" + kDate + B(leftFill) + "@X7F\xC4\xC4\xC4\xCD @X7E" + name + " Gazette @X7F\xCD\xC4\xC4\xC4" +
         B(rightFill) + "@X7F21:14 @X7F\xB3@X0F";
}

std::string Block(const std::string& name, long leftFill, const std::vector<std::string>& lines) {
  std::string block = kHeaderTop + HeaderRow(name, leftFill) + kHeaderBottom + kFrameTop;
  for (const std::string& line : lines) block += "@X10\xB3    @X1F" + line + B(74 - Visible(line)) + "@X19\xB3";
  return block + kEnd;
}

// The rows of a block as the writer lays them out; every one begins with a
// colour code (or the pause before it).
std::vector<std::string> Rows(const std::string& block) {
  static const std::regex start("(@MORE@)?@X(70|10|08)[\\xB3\\xDA\\xC0Y]");
  std::vector<std::string> rows;
  std::string rest = block.substr(std::string("@CLS@\r\n").size());
  const std::string tail = "@X0F \r\n@X0F@MORE@@X0F";
  rest = rest.substr(0, rest.size() - tail.size());
  std::vector<size_t> starts;
  for (auto it = std::sregex_iterator(rest.begin(), rest.end(), start); it != std::sregex_iterator(); ++it) {
    starts.push_back(static_cast<size_t>(it->position()));
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    rows.push_back(rest.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : rest.size()) - starts[i]));
  }
  return rows;
}

class TextToBlockTest : public TempDirTest {
 protected:
  void TearDown() override {
    unsetenv("YARCHRN_TEXT");
    TempDirTest::TearDown();
  }

  // Reads BBS.CFG and news.txt as a -F run does and writes the block.
  std::string Run(const std::string& config, const std::string& text) {
    Write("BBS.CFG", config);
    Write("news.txt", text);
    run_ = RunState();
    run_.settings.ConfigFile = "BBS.CFG";
    run_.settings.AsciiFile = "news.txt";
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock(kDate, "21:14:05");
    Files files;
    Platform platform{console, keyboard, clock, files};
    ReadConfigFile(platform, run_);
    ImportAsciiFile(platform, run_);
    files.OpenFreshOutput("Nws2.Tmp", 1);
    WriteImportBlock(platform, run_, 1);
    files.CloseFile(1);
    return Read("Nws2.Tmp");
  }

  RunState run_;
};

struct TextCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;  // as the block shows them, code page 437
};

const std::string k70(70, 'x');

// Text as a Windows editor saves it in UTF-16, with its byte-order mark.
std::string Utf16(std::u16string_view text, bool little) {
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

const std::vector<TextCase>& AllTextCases() {
  static const std::vector<TextCase> cases = {
      // Line ends.
      {"CrLf", "Line one.\r\nLine two.\r\n", {"Line one.", "Line two."}},
      {"LfAlone", "Line one.\nLine two.\n", {"Line one.", "Line two."}},
      {"CrAlone", "Line one.\rLine two.\r", {"Line one.", "Line two."}},
      {"LfCr", "Line one.\n\rLine two.\n\r", {"Line one.", "Line two."}},
      {"Mixed", "a\r\nb\nc\rd\n\ne", {"a", "b", "c", "d", "", "e"}},
      {"LfWithCtrlZ", "a\nb\n\x1A" "after\n", {"a", "b"}},
      // UTF-8.
      {"Utf8Letters", "Caf\xC3\xA9 M\xC3\xBCller\n", {"Caf\x82 M\x81ller"}},
      {"Utf8WithMark", "\xEF\xBB\xBF" "Caf\xC3\xA9\r\nplain\r\n", {"Caf\x82", "plain"}},
      {"Utf8MarkAndAsciiOnly", "\xEF\xBB\xBFplain\n", {"plain"}},
      {"Utf8Box", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\n\xE2\x94\x94\xE2\x94\x80\xE2\x94\x98\n",
       {"\xDA\xC4\xBF", "\xC0\xC4\xD9"}},
      {"Utf8Missing", "\xE2\x80\x9CGood\xE2\x80\x9D \xE2\x80\x94 caf\xC3\xA9 \xE2\x80\xA2 \xF0\x9F\x98\x80\n",
       {"?Good? ? caf\x82 ? ?"}},
      {"NotUtf8IsCp437", "caf\x82 \xCD\xCD\xB3\r\n\xC4\xBF\r\n", {"caf\x82 \xCD\xCD\xB3", "\xC4\xBF"}},
      {"ShortPairStaysCp437", "\xC4\xBF\r\n", {"\xC4\xBF"}},
      // Display codes: start, middle, end, across the cut.
      {"CodeAtStart", "@X0CRed news\r\n", {"@X0CRed news"}},
      {"CodeInMiddle", "Red @X0Cnews@X1F here\r\n", {"Red @X0Cnews@X1F here"}},
      {"CodeAtEnd", "news@X07\r\n", {"news@X07"}},
      {"CodesInAFullLine", "@X0E" + std::string(35, 'y') + "@X0F" + std::string(35, 'z') + "@X1F\r\n",
       {"@X0E" + std::string(35, 'y') + "@X0F" + std::string(35, 'z') + "@X1F"}},
      {"CodeRightAfterTheCut", k70 + "@X0Fmore\r\n", {k70 + "@X0F"}},
      {"CodeAcrossTheCut", std::string(68, 'x') + "@X0Fabcd\r\n", {std::string(68, 'x') + "@X0Fab"}},
      {"NotACodeAcrossTheCut", std::string(68, 'x') + "@X0Gab\r\n", {std::string(68, 'x') + "@X"}},
      {"OtherMacroCountsAsWritten", "Hello @USER@!\r\n", {"Hello @USER@!"}},
      // Tabs.
      {"TabAtStart", "\tx\r\n", {B(8) + "x"}},
      {"TabsAtSeveralColumns", "a\tbb\tccc\tdddddddd\te\n", {"a       bb      ccc     dddddddd        e"}},
      {"TabAfterCode", "@X0Ea\tb\n", {"@X0Ea       b"}},
      {"TabPastTheCut", std::string(66, 'x') + "\tend\n", {std::string(66, 'x') + B(4)}},
      // Bytes that callers' terminals act on, and colours pasted from
      // another program.
      {"TerminalControls", "x \x1b]52;c;SGVsbG8=\x07 \x1b[6n \x08 \x0c\x0b\x7f\r\n", {"x   ? ???"}},
      {"AnswerbackShiftsFlowCancel", "a\x05\x0e\x0f\x11\x13\x18z\r\n", {"a??????z"}},
      {"LowGlyphsStay", "\x01\x02\x03\x04\x06\x10\x12\x14\x15\x16\x17\x19\r\n",
       {"\x01\x02\x03\x04\x06\x10\x12\x14\x15\x16\x17\x19"}},
      {"Utf8GlyphsOfActingBytes", "\xE2\x99\xA3\xE2\x99\xAB\xE2\x98\xBC\xE2\x97\x84\xE2\x80\xBC\xE2\x86\x91\xE2\x99\xA5\n",
       {"??????\x03"}},
      {"BoldRedThenReset", "\x1b[1;31mred\x1b[0m plain\r\n", {"@X1Cred@X1F plain"}},
      {"ColourOnTopOfTheRow", "\x1b[31mA\x1b[42mB\x1b[39;49mC\x1b[mD\r\n", {"@X14A@X24B@X1FCD"}},
      {"ColourLastsToTheEndOfItsLine", "\x1b[33mone\r\ntwo\r\n", {"@X16one", "two"}},
      {"NeverSaveOrRestore", "\x1b[30;40mx\x1b[0;5;1;37;47my\r\n", {"@X08x@X7Fy"}},
      {"ReverseSwaps", "\x1b[7mx\x1b[27my\r\n", {"@X71x@X1Fy"}},
      {"ExtendedColoursTakeTheNearest", "\x1b[38;5;196mx\x1b[38;2;255;255;0;48;5;2my\r\n", {"@X14x@X2Ey"}},
      {"AttributesWithoutAColourShowNothing", "\x1b[4;3;9mx\x1b[4m\r\n", {"x"}},
      {"OwnCodeThenReset", "@X4Ea\x1b[0mb\r\n", {"@X4Ea@X1Fb"}},
      // CAN cancels the sequence it stands in, as a terminal takes it.
      {"OtherSequencesRemoved", "\x1b[?25l\x1b(0\x1b" "7\x1b[2J\x1bP1$r\x1b\\x\x1b[1\x18y\r\n", {"xy"}},
      {"LoneEscape", "a\x1b\r\n", {"a?"}},
      {"ColourCodesTakeNoColumn", "\x1b[32m" + k70 + "\x1b[0m\r\n", {"@X12" + k70 + "@X1F"}},
      // UTF-16 with its mark: zero bytes are halves of characters, the
      // character U+0000 is a NUL, U+001A a Ctrl-Z.
      {"Utf16Little", Utf16(u"Caf\u00e9 \u2500\r\nline two\r\n", true), {"Caf\x82 \xC4", "line two"}},
      {"Utf16Big", Utf16(u"Caf\u00e9 \u2500\nline two", false), {"Caf\x82 \xC4", "line two"}},
      {"Utf16NulAndCtrlZ", Utf16(std::u16string(u"a\0b\nc\x1A" u"after\n", 11), true), {"ab", "c"}},
      {"Utf16LacksAndPairs", Utf16(u"\u201cq\u201d \U0001F600\n", true), {"?q? ?"}},
      // Code page 437 CR LF, as before.
      {"Cp437Frame", "\xC9\xCD\xCD\xBB\r\n\xBA\xB0\xB1\xBA\r\n\xC8\xCD\xCD\xBC\r\n",
       {"\xC9\xCD\xCD\xBB", "\xBA\xB0\xB1\xBA", "\xC8\xCD\xCD\xBC"}},
  };
  return cases;
}

class TextCases : public TextToBlockTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextCases, GiveTheBlockByteForByte) {
  const TextCase& c = GetParam();
  const std::string block = Run("Harbour" + kConfig, c.text);
  EXPECT_EQ(block, Block("Harbour", 16, c.lines));
  // Every row but the "@CLS@" row and the trailer stands 80 columns wide.
  for (const std::string& row : Rows(block)) EXPECT_EQ(Visible(row), 80) << row;
}

INSTANTIATE_TEST_SUITE_P(Inputs, TextCases, ::testing::ValuesIn(AllTextCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextToBlockTest, BoardNamesFitTheHeader) {
  const std::string n39(39, 'N');
  struct Case {
    const char* name;
    std::string config;  // the first line
    std::string shown;
    long leftFill;
  };
  const Case cases[] = {
      {"39 columns", n39, n39, 0},
      {"40 columns", n39 + "M", n39, 0},
      {"60 columns", n39 + std::string(21, 'M'), n39, 0},
      {"39 columns with codes", "@X0C" + n39.substr(0, 20) + "@X0E" + n39.substr(20), "@X0C" + n39.substr(0, 20) + "@X0E" + n39.substr(20), 0},
      {"UTF-8", "Caf\xC3\xA9 M\xC3\xBCller", "Caf\x82 M\x81ller", 14},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" "Caf\xC3\xA9 M\xC3\xBCller", "Caf\x82 M\x81ller", 14},
      {"mark before an ASCII name", "\xEF\xBB\xBFHarbour", "Harbour", 16},
      {"code page 437", "Caf\x82 M\x81ller", "Caf\x82 M\x81ller", 14},
      {"LF line ends", "Harbour\nSysop\n1\n2\nNEWS\n", "Harbour", 16},
      {"CR line ends", "Harbour\rSysop\r1\r2\rNEWS\r", "Harbour", 16},
      {"controls and colour", "\x1b]0;x\x07Har\x1b[31mbo\x1b[0mur\x07", "Har@X74bo@X7Eur?", 15},
  };
  for (const Case& c : cases) {
    const std::string config = c.config.find_first_of("\r\n") == std::string::npos ? c.config + kConfig : c.config;
    const std::string block = Run(config, "text\r\n");
    EXPECT_EQ(block, Block(c.shown, c.leftFill, {"text"})) << c.name;
    EXPECT_EQ(run_.settings.NewsFile, "NEWS") << c.name;
    for (const std::string& row : Rows(block)) EXPECT_EQ(Visible(row), 80) << c.name << ": " << row;
  }
}

TEST_F(TextToBlockTest, TheNewsFileNameKeepsItsBytes) {
  Run("Caf\xC3\xA9\nSysop\n1 2\nnews-\xC3\xA9t\xC3\xA9.txt\n", "text\n");
  EXPECT_EQ(run_.settings.BoardName, "Caf\x82");
  EXPECT_EQ(run_.settings.NewsFile, "news-\xC3\xA9t\xC3\xA9.txt");
}

TEST_F(TextToBlockTest, TheEnvironmentOverridesTheGuess) {
  setenv("YARCHRN_TEXT", "cp437", 1);
  EXPECT_EQ(Run("Harbour" + kConfig, "Caf\xC3\xA9\n"), Block("Harbour", 16, {"Caf\xC3\xA9"}));
  EXPECT_EQ(Run("Harbour" + kConfig, "\xEF\xBB\xBFx\n"), Block("Harbour", 16, {"\xEF\xBB\xBFx"}));
  setenv("YARCHRN_TEXT", "latin1", 1);
  EXPECT_EQ(Run("Caf\xE9" + kConfig, "M\xFCller \x93\n"), Block("Caf\x82", 17, {"M\x81ller ?"}));
  setenv("YARCHRN_TEXT", "cp1252", 1);
  EXPECT_EQ(Run("Harbour" + kConfig, "\x93M\xFCller\x94 \x83\n"), Block("Harbour", 16, {"?M\x81ller? \x9F"}));
  // A UTF-16 mark says what the text is, whatever is chosen.
  EXPECT_EQ(Run("Harbour" + kConfig, Utf16(u"Caf\u00e9\n", true)), Block("Harbour", 16, {"Caf\x82"}));
  setenv("YARCHRN_TEXT", "utf-8", 1);
  // Short code page 437 that the guess keeps, read as UTF-8 when asked.
  EXPECT_EQ(Run("Harbour" + kConfig, "\xC4\xBF\n"), Block("Harbour", 16, {"?"}));
  EXPECT_EQ(Run("Harbour" + kConfig, "\xC4\xC4\n"), Block("Harbour", 16, {"??"}));
}

// Code page 437 files as boards keep them stay byte for byte, whatever the
// bytes happen to spell in UTF-8.
TEST_F(TextToBlockTest, CodePage437ArtStaysAsItIs) {
  std::vector<std::string> art = {
      "\xC9" + std::string(40, '\xCD') + "\xBB",
      "\xBA \xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB Harbour Lights \xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0 \xBA",
      "\xBA \xDC\xDC\xDF\xDF\xDE\xDD  caf\x82 \x9C" "5  \xDA\xC4\xC4\xBF \xC3\xC4\xB4 \xBA",
      "\xC8" + std::string(40, '\xCD') + "\xBC",
      "\xC4\xBF \xDB\xB0 \xCD\xBB",
  };
  std::string text;
  for (const std::string& line : art) text += line + "\r\n";
  EXPECT_EQ(Run("Harbour" + kConfig, text), Block("Harbour", 16, art));
  // A block that yarchrn itself wrote, taken back as text.
  const std::string block = Block("Harbour", 16, art);
  const std::string rows = block.substr(7, block.find("@X0F \r\n") - 7);
  std::string again;
  for (size_t at = 0; at < rows.size(); at += 60) again += rows.substr(at, 60) + "\r\n";
  Run("Harbour" + kConfig, again);
  ASSERT_EQ(run_.ImportCount, static_cast<int>((rows.size() + 59) / 60));
  for (int j = 1; j <= run_.ImportCount; ++j) {
    EXPECT_EQ(run_.NewsLines[j], rows.substr(static_cast<size_t>(j - 1) * 60, 60)) << j;
  }
  EXPECT_FALSE(run_.ImportLoss.Any());
}

// A line keeps at most kLongestLine bytes: the rest is cut, also when the
// bound falls inside a character, which is then no "?".
TEST_F(TextToBlockTest, AnEndlessLineIsCutAtItsBound) {
  std::string text = "x";
  for (int i = 0; i < 100000; ++i) text += "\xC3\xA9";
  Run("Harbour" + kConfig, text + "\r\nnext\r\n");
  EXPECT_EQ(run_.ImportCount, 2);
  std::string shown = "x";
  for (int i = 0; i < 69; ++i) shown += "\x82";
  EXPECT_EQ(run_.NewsLines[1], shown);
  EXPECT_EQ(run_.NewsLines[2], "next");
  EXPECT_EQ(TextLossNote(run_), "yarchrn: news.txt: line 1 cut at 70 columns\n");
}

TEST_F(TextToBlockTest, ControlBytesAndSequencesAreTold) {
  Run("Harbour" + kConfig, "a\x07" "b\x1b]52;c;eA==\x07\r\nplain \x1b[1mbold\r\n\x1b[6n\x0e\r\n");
  EXPECT_EQ(TextLossNote(run_),
            "yarchrn: news.txt: 2 control characters that callers' terminals act on became \"?\" (lines 1, 3)\n"
            "yarchrn: news.txt: 2 escape sequences other than colours removed (lines 1, 3)\n");
}

TEST_F(TextToBlockTest, LossIsToldOnceOnLinesAndSilenceOtherwise) {
  Run("Caf\xC3\xA9 \xE2\x80\x94 Bar" + kConfig, "fine\n");
  EXPECT_EQ(TextLossNote(run_), "yarchrn: BBS.CFG: 1 character that code page 437 cannot show became \"?\" (line 1)\n");

  std::string text = "ok \xC3\xA9\n\xE2\x80\x94\n" + k70 + "x\n" + k70 + "   \n\xE2\x80\x9Cq\xE2\x80\x9D\n" + k70 + "yz\n";
  for (int j = 7; j <= 503; ++j) text += "line\n";
  Run("Harbour" + kConfig, text);
  EXPECT_EQ(run_.ImportCount, 500);
  EXPECT_EQ(TextLossNote(run_),
            "yarchrn: news.txt: 3 characters that code page 437 cannot show became \"?\" (lines 2, 5)\n"
            "yarchrn: news.txt: lines 3, 6 cut at 70 columns\n"
            "yarchrn: news.txt: 3 lines after line 500 left out\n");

  Run("Harbour" + kConfig, "a\tb\n@X0Fc\n" + k70 + "\n");
  EXPECT_EQ(TextLossNote(run_), "");
}

}  // namespace
}  // namespace yarchrn
