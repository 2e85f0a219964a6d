// Where the caller's terminal puts what it shows: the console model on a
// real terminal, or lines of text when standard output is not a terminal.
#pragma once
#include <cstdint>

namespace yarchrn {

class ViewSurface {
 public:
  virtual ~ViewSurface() = default;
  // Colour attribute of the cells written from now on (PC attribute byte).
  virtual void SetAttribute(uint8_t attribute) = 0;
  // A glyph into a column (1 to 80) of the cursor's row.
  virtual void Put(int column, uint8_t glyph) = 0;
  // The cursor's row moves down one; at the bottom the text rows scroll.
  virtual void LineFeed() = 0;
  // A clear screen; the cursor's row is the top one.
  virtual void Clear() = 0;
  virtual void Beep() = 0;
  // "@MORE@": false when the viewer is to end here.
  virtual bool Pause() = 0;
};

}  // namespace yarchrn
