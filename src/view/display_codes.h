// Splits the bytes of a display file into PCBoard display codes and the
// bytes a caller's terminal receives. Streaming: a code split across two
// reads is found as if it came in one, and at most a few bytes of a possible
// code are held back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yarchrn {

struct DisplayItem {
  enum class Kind { Byte, Colour, ClearScreen, More };
  Kind kind;
  uint8_t value = 0;  // the byte, or the colour attribute
  bool operator==(const DisplayItem&) const = default;
};

class DisplayCodeReader {
 public:
  // Appends the items the bytes complete.
  void Feed(std::string_view bytes, std::vector<DisplayItem>& items);
  // The file has ended: what is held back is ordinary text.
  void Finish(std::vector<DisplayItem>& items);

 private:
  void Resolve(std::vector<DisplayItem>& items);

  std::string held_;  // starts with '@' whenever it is not empty
};

}  // namespace yarchrn
