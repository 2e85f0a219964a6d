// Reading display files: "@X" codes, macros and ANSI sequences over
// arbitrary bytes, through every output. A file read in pieces shows exactly
// as read at once; the web page holds no markup but its own; the terminal's
// screen keeps its cursor on the screen and its prompt row free.
//
// Input: one byte of settings (bit 0 raw, bits 1-3 the piece size, bits
// 4-7 the page length), then the file.
#include <deque>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "platform/clock.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "view/console_surface.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"
#include "view/text_surface.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace {

using namespace yarchrn;

// Every key a timed wait asks for comes at once.
class NoWaits : public Waits {
 public:
  std::optional<Key> KeyWithin(Keyboard& keyboard, int /*milliseconds*/) override { return keyboard.WaitKey(); }
  void Sleep(int /*milliseconds*/) override {}
};

template <typename Surface>
void Show(Surface& surface, const ViewSettings& settings, std::string_view file, size_t piece) {
  NewsViewer viewer(surface, settings);
  for (size_t at = 0; at < file.size(); at += piece) {
    if (!viewer.Feed(file.substr(at, piece))) return;
  }
  viewer.Finish();
}

std::string AsText(const ViewSettings& settings, std::string_view file, size_t piece) {
  std::ostringstream out;
  TextSurface surface(out);
  Show(surface, settings, file, piece);
  return out.str();
}

// The page's own tags are the only markup in it.
void CheckPage(const std::string& page) {
  const size_t body = page.find("<body>\n");
  YARCHRN_FUZZ_CHECK(body != std::string::npos);
  for (size_t at = page.find('<', body + 1); at != std::string::npos; at = page.find('<', at + 1)) {
    const std::string_view rest = std::string_view(page).substr(at);
    bool ours = false;
    for (std::string_view tag : {"<div class=\"p\">\n", "<div class=\"r\">", "</div>\n", "<span class=\"f", "</span>",
                                 "</body>\n", "</html>\n"}) {
      ours = ours || rest.substr(0, tag.size()) == tag;
    }
    YARCHRN_FUZZ_CHECK(ours);
  }
  YARCHRN_FUZZ_CHECK(page.size() >= 16 && page.substr(page.size() - 16) == "</body>\n</html>\n");
}

}  // namespace

YARCHRN_FUZZ_TARGET(display) {
  if (size < 1) return 0;
  const uint8_t flags = data[0];
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  caller.Set("USER", "<b>&amp;\"'</b>");
  const ViewSettings settings{.caller = (flags & 1) ? nullptr : &caller, .pageLength = (flags >> 4) * 2};
  const size_t piece = ((flags >> 1) & 7) + 1;

  YARCHRN_FUZZ_CHECK(AsText(settings, file, piece) == AsText(settings, file, file.size() + 1));

  std::ostringstream page;
  HtmlSurface html(page, "fuzz <&>");
  Show(html, settings, file, piece);
  html.Finish();
  CheckPage(page.str());

  Console console;
  ScriptedKeyboard keyboard(std::deque<Key>(64, kKeyEnter));
  NoWaits waits;
  ConsoleSurface surface(console, keyboard, &waits);
  NewsViewer viewer(surface, settings);
  for (size_t at = 0; at < file.size(); at += piece) {
    if (!viewer.Feed(file.substr(at, piece))) break;
    const CallerScreen& screen = viewer.Screen();
    YARCHRN_FUZZ_CHECK(screen.Row() >= 1 && screen.Row() <= CallerScreen::kRows);
    YARCHRN_FUZZ_CHECK(screen.Column() >= 1 && screen.Column() <= CallerScreen::kColumns + 1);
  }
  surface.ShowScreen(viewer.Screen());
  YARCHRN_FUZZ_CHECK(console.RowText(25) == std::string(80, ' '));
  return 0;
}
