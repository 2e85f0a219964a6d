#include "view/news_viewer.h"

namespace yarchrn {

bool NewsViewer::Feed(std::string_view bytes) {
  reader_.Feed(bytes, items_);
  return Show();
}

void NewsViewer::Finish() {
  reader_.Finish(items_);
  Show();
}

bool NewsViewer::Show() {
  bool goOn = true;
  for (const DisplayItem& item : items_) {
    switch (item.kind) {
      case DisplayItem::Kind::Byte:
        terminal_.Byte(item.value);
        break;
      case DisplayItem::Kind::Colour:
        terminal_.SetAttribute(item.value);
        break;
      case DisplayItem::Kind::ClearScreen:
        terminal_.Clear();
        break;
      case DisplayItem::Kind::More:
        goOn = terminal_.Pause();
        break;
    }
    if (!goOn) break;
  }
  items_.clear();
  return goOn;
}

}  // namespace yarchrn
