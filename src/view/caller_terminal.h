// A caller's 80-column terminal: how it moves its cursor for the bytes the
// board sends. Rows wrap after column 80 by themselves, with the wrap
// deferred to the next glyph as on a VT100, so an 80-column row followed by
// CR LF takes one screen row, not two.
#pragma once
#include <cstdint>

#include "view/view_surface.h"

namespace yarchrn {

class CallerTerminal {
 public:
  explicit CallerTerminal(ViewSurface& surface) : surface_(surface) {}

  // One byte as the terminal receives it: CR, LF and the other controls act,
  // everything else is a code page 437 glyph.
  void Byte(uint8_t byte);
  void SetAttribute(uint8_t attribute) { surface_.SetAttribute(attribute); }
  void Clear();
  bool Pause() { return surface_.Pause(); }

 private:
  void Glyph(uint8_t glyph);

  ViewSurface& surface_;
  int column_ = 1;  // 81 while a wrap is pending
};

}  // namespace yarchrn
