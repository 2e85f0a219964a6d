// The caller's screen as one self-contained web page: the 80-column rows in
// their colours, blink included, code page 437 glyphs as Unicode text that
// a visitor can select and copy, and a new page at each pause and clear
// screen. No scripts and nothing fetched; every character of the display is
// text, never markup. Written as the rows come, so the page streams. Or
// the same rows as a fragment, for a feed.
#pragma once
#include <ostream>
#include <string>

#include "view/view_surface.h"

namespace yarchrn {

class HtmlSurface : public ViewSurface, public RowSink {
 public:
  // The title is UTF-8 text.
  HtmlSurface(std::ostream& out, const std::string& title);
  // A fragment for a page of another's (a feed's entry): each page of the
  // display a <pre> with its colours inline, no style block, no document
  // around it. Each row also goes to *text (when given) as UTF-8 text, its
  // trailing blanks cut, one line each.
  struct Fragment {
    std::string* text = nullptr;
  };
  HtmlSurface(std::ostream& out, Fragment fragment);

  RowSink* Rows() override { return this; }
  void Row(const ScreenRow& row) override;
  void PageBreak() override;
  // Closes the page (or the fragment's last <pre>).
  void Finish();

 private:
  std::ostream& out_;
  std::string line_;  // kept between rows, so its buffer is made once
  bool pageOpen_ = false;
  bool fragment_ = false;
  std::string* text_ = nullptr;
};

}  // namespace yarchrn
