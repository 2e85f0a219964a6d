// The codes are "@X" with two hexadecimal digits (either letter case), the
// PC attribute byte; "@CLS@"; "@MORE@". Any other "@" text is shown as it
// stands, so a byte is held back only while it can still begin a code.
#include "view/display_codes.h"

namespace yarchrn {

namespace {

constexpr std::string_view kClear = "@CLS@";
constexpr std::string_view kMore = "@MORE@";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Begins(std::string_view code, std::string_view held) {
  return held.size() <= code.size() && code.substr(0, held.size()) == held;
}

bool BeginsColour(std::string_view held) {
  if (held.size() > 4 || (held.size() >= 2 && held[1] != 'X')) return false;
  for (size_t at = 2; at < held.size(); ++at) {
    if (HexValue(held[at]) < 0) return false;
  }
  return true;
}

}  // namespace

void DisplayCodeReader::Feed(std::string_view bytes, std::vector<DisplayItem>& items) {
  for (char byte : bytes) {
    if (held_.empty() && byte != '@') {
      items.push_back({DisplayItem::Kind::Byte, static_cast<uint8_t>(byte)});
      continue;
    }
    held_ += byte;
    Resolve(items);
  }
}

void DisplayCodeReader::Finish(std::vector<DisplayItem>& items) {
  for (char byte : held_) items.push_back({DisplayItem::Kind::Byte, static_cast<uint8_t>(byte)});
  held_.clear();
}

// Emits a complete code, waits while the held bytes can still become one,
// and otherwise lets the first byte through as text and looks again at the
// rest, which may hold the start of another code.
void DisplayCodeReader::Resolve(std::vector<DisplayItem>& items) {
  while (!held_.empty()) {
    if (held_[0] != '@') {
      items.push_back({DisplayItem::Kind::Byte, static_cast<uint8_t>(held_[0])});
      held_.erase(0, 1);
      continue;
    }
    if (held_.size() == 4 && BeginsColour(held_)) {
      const int attribute = HexValue(held_[2]) * 16 + HexValue(held_[3]);
      items.push_back({DisplayItem::Kind::Colour, static_cast<uint8_t>(attribute)});
      held_.clear();
      return;
    }
    if (held_ == kClear || held_ == kMore) {
      items.push_back({held_ == kClear ? DisplayItem::Kind::ClearScreen : DisplayItem::Kind::More});
      held_.clear();
      return;
    }
    if (BeginsColour(held_) || Begins(kClear, held_) || Begins(kMore, held_)) return;
    items.push_back({DisplayItem::Kind::Byte, '@'});
    held_.erase(0, 1);
  }
}

}  // namespace yarchrn
