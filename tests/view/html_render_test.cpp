// The web page in a real browser: headless Chromium renders it to a PNG,
// which is compared with the viewer's own screen model cell by cell on what
// a screenshot shows deterministically, each cell's background colour and
// the page's text against the model's characters. Blink is held still by
// asking for reduced motion, which the page honours. The fonts are the ones
// the test set-up installs (fonts-dejavu-core).
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "platform/clock.h"
#include "platform/codes/cp437.h"
#include "support/run_program.h"
#include "support/temp_dir.h"
#include "view/news_viewer.h"
#include "support/fixed_clock.h"

namespace yarchrn {
namespace {

namespace fs = std::filesystem;

// The page's geometry, as its style sheet sets it.
constexpr int kPadding = 8;
constexpr int kRowHeight = 23;
constexpr int kPageGap = 16;
constexpr int kWindowWidth = 1000;

constexpr uint32_t kPalette[16] = {0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
                                   0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff};
constexpr uint32_t kBodyColour = 0x333333;

using Page = std::vector<ScreenRow>;

// The viewer's screen model: the rows as they leave the screen, in pages.
class ModelPages : public ViewSurface, public RowSink {
 public:
  RowSink* Rows() override { return this; }
  void Row(const ScreenRow& row) override {
    if (pageDone_ || pages.empty()) pages.emplace_back();
    pageDone_ = false;
    pages.back().push_back(row);
  }
  void PageBreak() override { pageDone_ = true; }
  std::vector<Page> pages;

 private:
  bool pageDone_ = false;
};

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
  }
};

Image ReadPng(const fs::path& path) {
  Image image;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) return {};
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  return image;
}

// How far a pixel lies from every blend of the two colours.
double OffBlend(uint32_t pixel, uint32_t a, uint32_t b) {
  double best = 1e9;
  for (int step = 0; step <= 32; ++step) {
    double distance = 0;
    for (int shift : {16, 8, 0}) {
      const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF, cp = (pixel >> shift) & 0xFF;
      const double mixed = ca + (cb - ca) * step / 32.0;
      distance += (cp - mixed) * (cp - mixed);
    }
    best = std::min(best, std::sqrt(distance));
  }
  return best;
}

// The row's text as the page holds it: up to its last cell that shows.
std::string RowText(const ScreenRow& row) {
  size_t end = row.size();
  while (end > 0 && row[end - 1].ch == ' ' && (row[end - 1].attr & 0x70) == 0) --end;
  std::string text;
  for (size_t at = 0; at < end; ++at) text += Cp437ToUtf8(row[at].ch);
  return text;
}

std::string Unescaped(std::string text) {
  for (const auto& [reference, character] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}}) {
    for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + character.size())) {
      text.replace(at, reference.size(), character);
    }
  }
  return text;
}

// The display: every colour on several backgrounds, blink, a frame, all the
// glyphs of code page 437, markup characters, ANSI colours mixed with "@X",
// a macro, a pause and a clear screen.
std::string Fixture() {
  std::string bytes = "@X1F\xDA" + std::string(78, '\xC4') + "\xBF";
  for (int background = 0; background < 8; ++background) {
    bytes += "@X07";
    for (int foreground = 0; foreground < 16; ++foreground) {
      const char hex[] = "0123456789ABCDEF";
      bytes += std::string("@X") + hex[background] + hex[foreground] + "Ab" + "\xDB";
    }
    bytes += "\r\n";
  }
  bytes += "@X8EBlinking@X07 and @XCFblinking on red@X07 <script>&amp;\"'</script>\r\n";
  bytes += "\x1B[1;33;44mANSI yellow on blue\x1B[0m then @X2Fgreen\x1B[31m red on green\x1B[K\x1B[0m\r\n";
  bytes += "Hello @USER@, @X5E@FIRST:10C@@X07!@POS:70@@X4F|end|\r\n";
  bytes += "@MORE@";
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 32; ++column) {
      const int code = row * 32 + column;
      // The controls that act on a terminal, and Ctrl-Z, which ends the
      // file, stand in as dots.
      const bool acts = code == 0 || (code >= 7 && code <= 13) || (code >= 26 && code <= 31);
      bytes += acts ? '.' : static_cast<char>(code);
      if (code == '@') bytes += ' ';
    }
    bytes += "\r\n";
  }
  bytes += "@CLS@@X70 grey page @X07\r\n@X1F\xC0" + std::string(78, '\xC4') + "\xD9";
  return bytes;
}

class HtmlRender : public TempDirTest {
 protected:
  // Headless, with nothing fetched or kept between runs; the sandbox is
  // left off only for root, which it refuses.
  std::vector<std::string> Browser(int width, int height) {
    std::vector<std::string> flags = {"--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                      "--disable-background-networking", "--disable-component-update",
                                      "--disable-sync", "--force-device-scale-factor=1",
                                      "--user-data-dir=" + (dir_ / ("profile" + std::to_string(profiles_++))).string(),
                                      "--window-size=" + std::to_string(width) + "," + std::to_string(height)};
    if (geteuid() == 0) flags.push_back("--no-sandbox");
    return flags;
  }

 private:
  int profiles_ = 0;
};

TEST_F(HtmlRender, TheBrowserShowsTheScreenModelCellByCell) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed (tools/install-deps installs it)";
  const std::string bytes = Fixture();
  Write("NEWS", bytes);
  const std::string user = "<b>Zo\xC3\xAB</b> & co";
  const ProgramResult result = RunProgram(YARCHRN_VIEW_BINARY, {"--html", "--user", user, "NEWS"}, {.directory = dir_});
  ASSERT_EQ(result.status, 0) << result.err;
  Write("page.html", result.out);

  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  caller.Set("USER", TypedText(user));
  ModelPages model;
  NewsViewer viewer(model, {.caller = &caller});
  viewer.Feed(bytes);
  viewer.Finish();
  ASSERT_EQ(model.pages.size(), 3u);

  int height = kPadding;
  for (const Page& page : model.pages) height += static_cast<int>(page.size()) * kRowHeight + kPageGap;
  std::vector<std::string> browser = Browser(kWindowWidth, height);
  browser.push_back("--hide-scrollbars");
  browser.push_back("--force-prefers-reduced-motion");
  const std::string url = "file://" + (dir_ / "page.html").string();
  std::vector<std::string> shot = browser;
  shot.push_back("--screenshot=" + (dir_ / "shot.png").string());
  shot.push_back(url);
  ASSERT_EQ(RunProgram("/usr/bin/chromium", shot).status, 0);
  std::vector<std::string> dump = browser;
  dump.push_back("--dump-dom");
  dump.push_back(url);
  const ProgramResult dom = RunProgram("/usr/bin/chromium", dump);
  ASSERT_EQ(dom.status, 0);

  // The text: each row of the page as the browser took it in holds the
  // model's characters, and the file's markup made no elements.
  std::vector<std::string> domRows;
  const std::regex rowPattern("<div class=\"r\">(.*?)</div>");
  for (auto it = std::sregex_iterator(dom.out.begin(), dom.out.end(), rowPattern); it != std::sregex_iterator(); ++it) {
    domRows.push_back(Unescaped(std::regex_replace((*it)[1].str(), std::regex("<span[^>]*>|</span>"), "")));
  }
  std::vector<std::string> modelRows;
  for (const Page& page : model.pages) {
    for (const ScreenRow& row : page) modelRows.push_back(RowText(row));
  }
  EXPECT_EQ(domRows, modelRows);
  EXPECT_EQ(dom.out.find("<script"), std::string::npos);
  EXPECT_EQ(dom.out.find("<b>"), std::string::npos);

  // The backgrounds: the page is 80 character widths wide; each cell shows
  // its background, and nothing but blends of its two colours.
  const Image image = ReadPng(dir_ / "shot.png");
  ASSERT_EQ(image.width, kWindowWidth);
  ASSERT_EQ(image.height, height);
  int right = image.width - 1;
  while (right > kPadding && image.At(right, kPadding) == kBodyColour) --right;
  const double cell = (right + 1 - kPadding) / 80.0;
  ASSERT_GT(cell, 9.0);
  int top = kPadding;
  int wrong = 0;
  for (size_t p = 0; p < model.pages.size(); ++p) {
    const Page& page = model.pages[p];
    for (size_t r = 0; r < page.size(); ++r) {
      for (int c = 0; c < 80; ++c) {
        const Cell& at = page[r][static_cast<size_t>(c)];
        const uint32_t background = kPalette[(at.attr >> 4) & 7];
        const uint32_t foreground = kPalette[at.attr & 15];
        const bool solid = at.ch == 219 || (at.ch >= 176 && at.ch <= 178);  // the full block and shades may hide it
        bool backgroundSeen = solid;
        double worst = 0;
        for (int dy : {2, 6, 12, 18, 21}) {
          for (double dx : {0.2, 0.5, 0.8}) {
            const uint32_t pixel = image.At(kPadding + static_cast<int>((c + dx) * cell), top + static_cast<int>(r) * kRowHeight + dy);
            backgroundSeen = backgroundSeen || pixel == background;
            worst = std::max(worst, OffBlend(pixel, background, foreground));
          }
        }
        if ((!backgroundSeen || worst > 48) && wrong++ < 10) {
          ADD_FAILURE() << "page " << p + 1 << " row " << r + 1 << " column " << c + 1 << " glyph " << int(at.ch)
                        << " attribute " << int(at.attr) << (backgroundSeen ? "" : ": background not seen")
                        << " off by " << worst;
        }
      }
    }
    top += static_cast<int>(page.size()) * kRowHeight;
    // The gap between pages is the body's own colour.
    EXPECT_EQ(image.At(kPadding + 4, top + kPageGap / 2), kBodyColour) << "after page " << p + 1;
    top += kPageGap;
  }
  EXPECT_EQ(wrong, 0);
}

// The page at a phone's, a small window's and a wide window's width: no
// horizontal scrollbar, and every run of colour starts and ends on the grid
// of 80 equal cells. The page goes into a frame of each width (headless
// windows are never narrower than 500 pixels) on a measuring page made
// here; the page itself has no script.
TEST_F(HtmlRender, ThePageFitsTheWindowWithTheCellsAligned) {
  if (!fs::exists("/usr/bin/chromium")) GTEST_SKIP() << "chromium is not installed (tools/install-deps installs it)";
  Write("NEWS", Fixture());
  const ProgramResult result = RunProgram(YARCHRN_VIEW_BINARY, {"--html", "NEWS"}, {.directory = dir_});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string quoted;
  for (char c : result.out) quoted += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
  for (int width : {390, 900, 1400}) {
    const std::string measure = "<!DOCTYPE html><html><body style=\"margin:0\"><iframe id=\"f\" style=\"border:0\" width=\"" +
                                std::to_string(width) + "\" height=\"800\" srcdoc=\"" + quoted + "\"></iframe>" + R"(<script>
document.getElementById("f").onload = () => {
  const doc = document.getElementById("f").contentDocument;
  const root = doc.documentElement;
  let report = root.scrollWidth > root.clientWidth ? "scrolls sideways: " + root.scrollWidth + " > " + root.clientWidth : "";
  for (const page of doc.querySelectorAll(".p")) {
    const box = page.getBoundingClientRect();
    const cell = box.width / 80;
    if (box.right > root.clientWidth + 0.5) report = report || "page ends at " + box.right;
    for (const row of page.querySelectorAll(".r")) {
      let cells = 0;
      for (const span of row.querySelectorAll("span")) {
        const width = parseInt(span.style.width);
        const left = span.getBoundingClientRect().left - box.left;
        const right = span.getBoundingClientRect().right - box.left;
        if (Math.abs(left - cells * cell) > 0.5 || Math.abs(right - (cells + width) * cell) > 0.5)
          report = report || "a run at " + left + ".." + right + " is off the grid of " + cell;
        cells += width;
      }
    }
  }
  document.body.insertAdjacentHTML("beforeend", "<pre id=\"measured\">" + (report || "fits") + " " + root.clientWidth + "</pre>");
};
</script></body></html>)";
    Write("measure.html", measure);
    std::vector<std::string> args = Browser(1500, 900);
    args.push_back("--dump-dom");
    args.push_back("file://" + (dir_ / "measure.html").string());
    const ProgramResult dom = RunProgram("/usr/bin/chromium", args);
    ASSERT_EQ(dom.status, 0) << dom.err;
    std::smatch measured;
    ASSERT_TRUE(std::regex_search(dom.out, measured, std::regex("<pre id=\"measured\">([^<]*)</pre>"))) << width;
    EXPECT_EQ(measured[1].str().substr(0, 5), "fits ") << "at " << width << " pixels: " << measured[1].str();
  }
}

}  // namespace
}  // namespace yarchrn
