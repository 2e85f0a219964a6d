// yarchrn-view --html: one self-contained page, every character of the file
// and of the values set on the command line shown as text, never markup; a
// new page at each pause and clear screen; written as the rows come.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "block/news_block.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"
#include "view/page_title.h"
#include "written_block.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class HtmlPage : public TempDirTest {
 protected:
  ProgramResult Html(const std::vector<std::string>& options) {
    std::vector<std::string> args = {"--html"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("NEWS");
    return RunProgram(YARCHRN_VIEW_BINARY, args, {.directory = dir_});
  }

  // xmllint (libxml2-utils) checks the page both as HTML and as well-formed
  // XML, so that no reader can take any of it two ways.
  void ExpectValid(const std::string& page) {
    if (RunProgram("xmllint", {"--version"}).status != 0) GTEST_SKIP() << "xmllint is not installed";
    Write("page.html", page);
    const ProgramResult html = RunProgram("xmllint", {"--html", "--noout", "page.html"}, {.directory = dir_});
    EXPECT_EQ(html.status, 0) << html.err;
    EXPECT_EQ(html.err, "");
    const ProgramResult xml = RunProgram("xmllint", {"--noout", "page.html"}, {.directory = dir_});
    EXPECT_EQ(xml.status, 0) << xml.err;
    EXPECT_EQ(xml.err, "");
  }
};

TEST_F(HtmlPage, MarkupInTheFileAndInTheValuesIsShownAsText) {
  Write("NEWS",
        "<script>alert('x')</script> & \"quoted\" <a href=\"http://x\">link</a> &amp; &#60;\r\n"
        "@X1F@USER@ ]]> <!-- --> <?php ?>\r\n"
        "\x3C\x3E\xDA\xC4\xBF\x01\x7F\r\n");
  const ProgramResult result = Html({"--user", "<b>Zo\xC3\xAB</b> & \"co\"'"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& page = result.out;
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<a "), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(page.find("<!-- -->"), std::string::npos);
  EXPECT_EQ(page.find("<?php"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;quoted&quot; &lt;a href=&quot;"
                      "http://x&quot;&gt;link&lt;/a&gt; &amp;amp; &amp;#60;"),
            std::string::npos);
  EXPECT_NE(page.find("&lt;b&gt;Zoë&lt;/b&gt; &amp; &quot;co&quot;&#39; ]]&gt; &lt;!-- --&gt; &lt;?php ?&gt;"),
            std::string::npos);
  EXPECT_NE(page.find("&lt;&gt;┌─┐☺⌂"), std::string::npos);
  // Nothing is fetched or run: no scripts, no links, no external URLs but
  // the text the file holds.
  EXPECT_EQ(Count(page, "<style>"), 1u);
  EXPECT_EQ(Count(page, "src="), 0u);
  EXPECT_EQ(Count(page, "<link"), 0u);
  EXPECT_EQ(Count(page, "url("), 0u);
  ExpectValid(page);
}

TEST_F(HtmlPage, RowsAreRunsOfOneColourInTheirWidthAndPausesAndClearsStartPages) {
  Write("NEWS", "@X1Fab@X9Cc@X07\r\n\r\n@MORE@second@CLS@third @X4E  @X07   \r\n@PAUSE@@WAIT@\x1B[2Jfourth");
  const ProgramResult result = Html({});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string& page = result.out;
  const std::string pages = std::regex_replace(page, std::regex("[^]*<body>\n|</body>[^]*"), "");
  EXPECT_EQ(pages,
            "<div class=\"p\">\n"
            "<div class=\"r\"><span class=\"f15 b1\" style=\"width:2ch\">ab</span>"
            "<span class=\"f12 b1 k\" style=\"width:1ch\">c</span></div>\n"
            "<div class=\"r\"></div>\n"
            "</div>\n"
            "<div class=\"p\">\n"
            "<div class=\"r\"><span class=\"f7 b0\" style=\"width:6ch\">second</span></div>\n"
            "</div>\n"
            "<div class=\"p\">\n"
            "<div class=\"r\"><span class=\"f7 b0\" style=\"width:6ch\">third </span>"
            "<span class=\"f14 b4\" style=\"width:2ch\">  </span></div>\n"
            "</div>\n"
            "<div class=\"p\">\n"
            "<div class=\"r\"><span class=\"f7 b0\" style=\"width:6ch\">fourth</span></div>\n"
            "</div>\n");
  EXPECT_NE(page.find("@media (prefers-reduced-motion:reduce){.k{animation:none}}"), std::string::npos);
  EXPECT_NE(page.find("<title>NEWS</title>"), std::string::npos);
  ExpectValid(page);
}

TEST_F(HtmlPage, TheTitleIsTheFilesNameAsText) {
  const std::string name = "<i>N\x89ws<i> & \xC3\xA9t\xC3\xA9";  // not all UTF-8
  Write(name, "x");
  const ProgramResult result = RunProgram(YARCHRN_VIEW_BINARY, {"--html", name}, {.directory = dir_});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("<title>&lt;i&gt;Nëws&lt;i&gt; &amp; été</title>"), std::string::npos);
  ExpectValid(result.out);
}

// A news file's page is named after its board, from the newest block's
// header: the one at the file's start.
TEST_F(HtmlPage, ANewsFilesTitleIsItsBoardsName) {
  const auto block = [this](const Text& board) {
    RunState run;
    run.settings.BoardName = board;
    run.settings.TimeFormat = 24;
    run.NewsTitle = "Spring";
    return testing::WrittenBlock(dir_ / "block", WriteEditorBlock, run);
  };
  Write("NEWS", block("The <New> Board") + block("Old Name"));
  const ProgramResult result = Html({});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("<title>The &lt;New&gt; Board</title>"), std::string::npos);

  const auto header = [](const Text& board) { return GazetteHeaderBytes(board, "03-14-2026", "09:30"); };
  const struct {
    const char* name;
    std::string start;
    std::string title;
  } cases[] = {
      {"CodesInTheNameLeftOut", header("Y@X1Fa\x89rrow @X7E"), "Yaërrow"},
      {"TheHeaderAloneIsEnough", header("Harbour Lights") + "@X10", "Harbour Lights"},
      {"NotABlockAtTheStart", "hello " + header("Board"), "FILE.TXT"},
      {"NoHeader", "@CLS@\r\nhello", "FILE.TXT"},
      {"TheHeaderCutShort", header("Board").substr(0, 150), "FILE.TXT"},
      {"NotAHeaderThoughItHoldsTheName", "@CLS@\r\n@X70 @X7EBoard Gazette @X7F", "FILE.TXT"},
      {"NoName", header(""), "FILE.TXT"},
  };
  for (const auto& c : cases) EXPECT_EQ(PageTitle(c.start, "FILE.TXT"), c.title) << c.name;
}

TEST_F(HtmlPage, AnEmptyFileIsAnEmptyPage) {
  Write("NEWS", "");
  const ProgramResult result = Html({});
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(Count(result.out, "<div"), 0u);
  ExpectValid(result.out);
}

// The page grows as the file is read: rows that have left the screen are
// written before the file ends.
TEST(HtmlStream, RowsAreWrittenAsTheyLeaveTheScreen) {
  std::ostringstream out;
  HtmlSurface surface(out, "news");
  NewsViewer viewer(surface);
  std::string lines;
  for (int line = 1; line <= 100; ++line) lines += "line " + std::to_string(line) + "\r\n";
  ASSERT_TRUE(viewer.Feed(lines));
  EXPECT_EQ(Count(out.str(), "<div class=\"r\">"), 100u - 23u);  // the screen still holds 23 rows and the cursor's
  viewer.Finish();
  surface.Finish();
  EXPECT_EQ(Count(out.str(), "<div class=\"r\">"), 100u);
}

}  // namespace
}  // namespace yarchrn
