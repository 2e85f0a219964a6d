// The caller's screen as lines of UTF-8 text with ANSI colours, for a
// standard output that is not a terminal (a pager, a file): one line per
// screen row, top to bottom as the rows leave the screen, pauses not waited
// for.
#pragma once
#include <ostream>
#include <string>

#include "view/view_surface.h"

namespace yarchrn {

class TextSurface : public ViewSurface, public RowSink {
 public:
  explicit TextSurface(std::ostream& out) : out_(out) {}

  RowSink* Rows() override { return this; }
  void Row(const ScreenRow& row) override;

 private:
  std::ostream& out_;
  std::string line_;  // kept between rows, so its buffer is made once
};

}  // namespace yarchrn
