// Where the caller's screen goes: a real terminal, which pages, waits and
// beeps as a caller's would; or rows of text or a web page, which take the
// whole display as one long page and never wait.
#pragma once
#include "view/caller_screen.h"

namespace yarchrn {

struct PauseRequest {
  enum class Prompt { More, Wait };
  Prompt prompt = Prompt::More;
  bool quit = true;  // Q and Esc may end the display here
  int seconds = 0;   // goes on by itself after this long; 0: waits for a key
};

class ViewSurface {
 public:
  virtual ~ViewSurface() = default;
  // Where the rows go when this is not a terminal; none on a terminal.
  virtual RowSink* Rows() { return nullptr; }
  virtual void Beep() {}
  // A pause with the screen as it stands: false when the viewer is to end.
  virtual bool Pause(const CallerScreen& /*screen*/, const PauseRequest& /*request*/) { return true; }
  // "@DELAY:nn@": the screen as it stands for nn tenths of a second, or
  // until the caller presses Q or Esc.
  virtual void Delay(const CallerScreen& /*screen*/, int /*tenths*/) {}
};

}  // namespace yarchrn
