// The caller's screen as lines of UTF-8 text with ANSI colours, for a
// standard output that is not a terminal (a pager, a file): one line per
// screen row, nothing ever scrolled away or cleared, pauses not waited for.
#pragma once
#include <array>
#include <ostream>
#include <string>

#include "platform/console.h"
#include "view/view_surface.h"

namespace yarchrn {

class TextSurface : public ViewSurface {
 public:
  explicit TextSurface(std::ostream& out) : out_(out) {}

  void SetAttribute(uint8_t attribute) override { attribute_ = attribute; }
  void Put(int column, uint8_t glyph) override;
  void LineFeed() override;
  // The screen would be blank: what follows starts on a line of its own.
  void Clear() override;
  void Beep() override {}
  bool Pause() override { return true; }
  // Writes out the row the cursor is on, if anything was put into it.
  void Finish();

 private:
  void WriteRow();

  std::ostream& out_;
  std::array<Cell, Console::kColumns> row_{};
  bool written_ = false;  // something was put into row_
  uint8_t attribute_ = 7;
};

}  // namespace yarchrn
