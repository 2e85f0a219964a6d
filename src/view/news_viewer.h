// A display file shown as the board shows it to a caller: bytes in, the
// caller's screen out. The file may come in pieces of any size.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "view/caller_screen.h"
#include "view/caller_terminal.h"
#include "view/display_format.h"
#include "view/display_reader.h"
#include "view/sample_caller.h"
#include "view/view_surface.h"

namespace yarchrn {

// A caller's page length: a pause once this many rows have gone by.
inline constexpr int kDefaultPageLength = 23;

struct ViewSettings {
  // The values of the information macros; none shows every macro as
  // written.
  const SampleCaller* caller = nullptr;
  // Rows between the pauses on a terminal; 0 for none.
  int pageLength = kDefaultPageLength;
  // The board whose codes the file is written in.
  DisplayFormat format = DisplayFormat::PcBoard;
  // The file, in a format of code page 437, is written in UTF-8.
  bool utf8 = false;
};

class NewsViewer {
 public:
  explicit NewsViewer(ViewSurface& surface, const ViewSettings& settings = {});

  // Shows the next bytes of the file; false when the display has ended (a
  // quit at a pause, or "@HANGUP@"), true to go on.
  bool Feed(std::string_view bytes);
  // The file has ended; the text held back as a possible code is shown.
  void Finish();
  const CallerScreen& Screen() const { return screen_; }

 private:
  bool Show();
  bool Act(const DisplayToken& token);
  bool Pause(PauseRequest request);
  // The next byte to the caller's terminal, after the pause of a full page
  // when one is due; false when the viewer is to end there.
  bool Send(uint8_t byte);
  // Bytes of text: runs of glyphs outside a sequence put a row's part at a
  // time, every other byte through Send.
  bool SendText(std::string_view text);
  // The page's pause, when a full page is due before the next byte.
  bool PauseWhenFull();
  void StartPage() { pageStart_ = screen_.LineFeeds(); }

  ViewSurface& surface_;
  ViewSettings settings_;
  std::unique_ptr<DisplayReader> reader_;
  CallerScreen screen_;
  CallerTerminal terminal_;
  std::vector<DisplayToken> tokens_;
  bool pages_;  // a terminal with a page length
  long long pageStart_ = 0;
  bool paging_ = true;    // "@POFF@" / "@PON@"
  bool autoMore_ = false; // "@AUTOMORE@"
  bool quit_ = true;      // "@QOFF@" / "@QON@"
  uint8_t savedColour_ = 7;  // "@X00" / "@XFF"
  bool ended_ = false;
};

}  // namespace yarchrn
