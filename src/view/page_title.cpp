// The header is found by the block's own reader (block/block_reader.h):
// a file that does not begin with a whole header is named by its name.
#include "view/page_title.h"

#include "block/block_reader.h"
#include "platform/codes/cp437.h"
#include "platform/codes/display_codes.h"
#include "platform/codes/text.h"
#include "view/sample_caller.h"

namespace yarchrn {

std::string PageTitle(std::string_view fileStart, const std::string& fileName) {
  // The name as the viewer shows any name: UTF-8 as it is, other bytes as
  // code page 437.
  const std::string byName = TextToUtf8(TypedText(fileName));
  const BlockMatch header = MatchHeader(fileStart);
  if (header.state != BlockMatch::State::Whole) return byName;
  const Text& written = header.block.boardName;
  // Colour codes in the name take no place in a title.
  Text shown;
  for (size_t at = 0; at < written.size();) {
    const DisplayCodeMatch code = MatchDisplayCode(std::string_view(written).substr(at));
    const bool colour = code.state == DisplayCodeMatch::State::Whole;
    if (!colour) shown += written[at];
    at += colour ? code.length : 1;
  }
  const Text name = TrimBlanks(shown);
  return name.empty() ? byName : TextToUtf8(name);
}

}  // namespace yarchrn
