// The layout is a grid of character cells: each row is a fixed height (the
// font's own, so that line drawing joins from row to row), each
// run of one colour a box exactly as many character widths wide as it has
// cells, so a glyph that the font lacks can never push the colours out of
// their columns. The font is 20 pixels where the window is wide enough and
// smaller where it is not, so that the 80 columns (80 times 0.602 of the
// font's size in DejaVu Sans Mono) always fit the width: by the body's width
// where the browser has container units, by the window's otherwise, and
// cut at the page's edge rather than scrolled with a wider font. No script. Blink is a CSS animation, held still for visitors who ask
// for reduced motion.
#include "view/html_surface.h"

#include <array>
#include <cstring>

#include "platform/codes/attribute.h"
#include "platform/codes/cp437.h"
#include "platform/codes/escape.h"

namespace yarchrn {

namespace {

// A PC colour as CSS writes it, "#aa5500".
std::string CssColour(int colour) {
  constexpr char kDigits[] = "0123456789abcdef";
  const Rgb& rgb = kVgaPalette[static_cast<size_t>(colour)];
  std::string css = "#";
  for (const int part : {rgb.red, rgb.green, rgb.blue}) css += {kDigits[part >> 4], kDigits[part & 15]};
  return css;
}

std::string Style() {
  std::string style =
      "body{margin:0;padding:8px;background:#333333;container-type:inline-size}\n"
      ".p{width:80ch;max-width:100%;overflow:hidden;margin:0 0 16px 0;background:#000000;"
      "font:20px/1.15 \"DejaVu Sans Mono\",monospace;"
      "font-size:min(20px,calc((100vw - 16px) / 48.2));font-size:min(20px,calc(100cqw / 48.2))}\n"
      ".r{height:1.15em;overflow:hidden;white-space:pre}\n"
      ".r span{display:inline-block;height:1.15em;vertical-align:top;overflow:hidden}\n"
      ".k{animation:k 1s steps(1,end) infinite}\n"
      "@keyframes k{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";
  for (int colour = 0; colour < 16; ++colour) {
    style += ".f" + std::to_string(colour) + "{color:" + CssColour(colour) + "}";
    if (colour < 8) style += ".b" + std::to_string(colour) + "{background:" + CssColour(colour) + "}";
    style += '\n';
  }
  return style;
}

// A blank on black shows nothing, whatever its foreground or blink.
bool Shows(const Cell& cell) { return cell.ch != ' ' || Attribute(cell.attr).Background() != 0; }

// A glyph as character data: UTF-8 or an entity, at most "&quot;".
struct HtmlGlyph {
  static constexpr size_t kRoom = 8;
  std::array<char, kRoom> bytes{};
  size_t size = 0;
};

struct Tables {
  std::array<HtmlGlyph, 256> glyphs;
  std::array<std::string, 256> opens;   // a run's span up to its width
  std::array<std::string, 256> inlines;  // a fragment's run, colours inline
  std::array<std::string, 256> texts;    // as text
  Tables() {
    for (int code = 0; code < 256; ++code) {
      const std::string glyph = HtmlEscaped(Cp437ToUtf8(static_cast<uint8_t>(code)));
      glyphs[code].size = glyph.copy(glyphs[code].bytes.data(), HtmlGlyph::kRoom);
      opens[code] = "<span class=\"f" + std::to_string(Attribute(code).Foreground()) + " b" +
                    std::to_string(Attribute(code).Background()) + (Attribute(code).Blinks() ? " k" : "") + "\" style=\"width:";
      inlines[code] = "<span style=\"color:" + CssColour(Attribute(code).Foreground()) +
                      ";background:" + CssColour(Attribute(code).Background()) + "\">";
      texts[code] = Cp437ToUtf8(static_cast<uint8_t>(code));
    }
  }
};

const Tables& Table() {
  static const Tables tables;
  return tables;
}

// The glyphs of the cells, appended: each glyph's room written whole and
// the line cut back to the bytes it holds.
void AppendGlyphs(const Tables& table, const Cell* cells, size_t count, std::string& line) {
  const size_t had = line.size();
  line.resize(had + count * HtmlGlyph::kRoom);
  char* at = line.data() + had;
  for (size_t k = 0; k < count; ++k) {
    const HtmlGlyph& glyph = table.glyphs[cells[k].ch];
    std::memcpy(at, glyph.bytes.data(), HtmlGlyph::kRoom);
    at += glyph.size;
  }
  line.resize(static_cast<size_t>(at - line.data()));
}

}  // namespace

HtmlSurface::HtmlSurface(std::ostream& out, const std::string& title) : out_(out) {
  out_ << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
       << "<meta name=\"viewport\" content=\"width=device-width\"/>\n<title>" << HtmlEscaped(title)
       << "</title>\n<style>\n"
       << Style() << "</style>\n</head>\n<body>\n";
}

// The fragment's page: the screen's black and grey, its font and its
// rows' height.
constexpr char kFragmentPage[] =
    "<pre style=\"margin:0 0 1em 0;padding:0;background:#000000;color:#aaaaaa;"
    "font-family:'DejaVu Sans Mono',monospace;line-height:1.15;white-space:pre;overflow:hidden\">";

HtmlSurface::HtmlSurface(std::ostream& out, Fragment fragment) : out_(out), fragment_(true), text_(fragment.text) {}

void HtmlSurface::Row(const ScreenRow& row) {
  const Tables& table = Table();
  std::string& line = line_;
  line.clear();
  if (text_ != nullptr) {
    size_t end = row.size();
    while (end > 0 && row[end - 1].ch == ' ') --end;
    for (size_t at = 0; at < end; ++at) *text_ += table.texts[row[at].ch];
    *text_ += '\n';
  }
  if (fragment_) {
    if (!pageOpen_) {
      line += kFragmentPage;
      pageOpen_ = true;
    }
    size_t end = row.size();
    while (end > 0 && !Shows(row[end - 1])) --end;
    for (size_t at = 0; at < end;) {
      const uint8_t attribute = row[at].attr;
      size_t runEnd = at;
      while (runEnd < end && row[runEnd].attr == attribute) ++runEnd;
      line += table.inlines[attribute];
      AppendGlyphs(table, &row[at], runEnd - at, line);
      at = runEnd;
      line += "</span>";
    }
    line += '\n';
    out_ << line;
    return;
  }
  if (!pageOpen_) {
    line += "<div class=\"p\">\n";
    pageOpen_ = true;
  }
  size_t end = row.size();
  while (end > 0 && !Shows(row[end - 1])) --end;
  line += "<div class=\"r\">";
  for (size_t at = 0; at < end;) {
    const uint8_t attribute = row[at].attr;
    size_t runEnd = at;
    while (runEnd < end && row[runEnd].attr == attribute) ++runEnd;
    line += table.opens[attribute];
    line += std::to_string(runEnd - at);
    line += "ch\">";
    AppendGlyphs(table, &row[at], runEnd - at, line);
    at = runEnd;
    line += "</span>";
  }
  line += "</div>\n";
  out_ << line;
}

void HtmlSurface::PageBreak() {
  if (!pageOpen_) return;
  out_ << (fragment_ ? "</pre>\n" : "</div>\n");
  pageOpen_ = false;
}

void HtmlSurface::Finish() {
  PageBreak();
  if (!fragment_) out_ << "</body>\n</html>\n";
}

}  // namespace yarchrn
