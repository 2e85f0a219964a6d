// A display file shown as the board shows it to a caller: bytes in, the
// caller's screen out. The file may come in pieces of any size.
#pragma once
#include <string_view>
#include <vector>

#include "view/caller_terminal.h"
#include "platform/display_codes.h"

namespace yarchrn {

class NewsViewer {
 public:
  explicit NewsViewer(ViewSurface& surface) : terminal_(surface) {}

  // Shows the next bytes of the file; false when the viewer is to end (quit
  // at a pause), true to go on.
  bool Feed(std::string_view bytes);
  // The file has ended; the text held back as a possible display code is
  // shown.
  void Finish();

 private:
  bool Show();

  DisplayCodeReader reader_;
  CallerTerminal terminal_;
  std::vector<DisplayItem> items_;
};

}  // namespace yarchrn
