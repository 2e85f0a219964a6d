// A block begins with "@CLS@" and a framed header row that carries the
// board's name in yellow on grey ("@X7E") followed by " Gazette" and the
// frame's colour again ("@X7F"). The viewer does not use the block writers,
// so it knows the header by these few bytes alone.
#include "view/page_title.h"

#include "platform/cp437.h"
#include "platform/display_codes.h"
#include "platform/text.h"
#include "view/sample_caller.h"

namespace yarchrn {

namespace {
constexpr std::string_view kBlockStart = "@CLS@\r\n";
constexpr std::string_view kNameStart = " @X7E";
constexpr std::string_view kNameEnd = " Gazette @X7F";
// The header row ends well within this many bytes of the file's start.
constexpr size_t kHeaderReach = 1024;
}  // namespace

std::string PageTitle(std::string_view fileStart, const std::string& fileName) {
  // The name as the viewer shows any name: UTF-8 as it is, other bytes as
  // code page 437.
  const std::string byName = TextToUtf8(TypedText(fileName));
  if (fileStart.substr(0, kBlockStart.size()) != kBlockStart) return byName;
  const std::string_view header = fileStart.substr(0, kHeaderReach);
  const size_t start = header.find(kNameStart);
  if (start == std::string_view::npos) return byName;
  const size_t end = header.find(kNameEnd, start);
  if (end == std::string_view::npos) return byName;
  const std::string_view written = header.substr(start + kNameStart.size(), end - start - kNameStart.size());
  // Colour codes in the name take no place in a title.
  Text shown;
  for (size_t at = 0; at < written.size();) {
    const DisplayCodeMatch code = MatchDisplayCode(written.substr(at));
    const bool colour = code.state == DisplayCodeMatch::State::Whole;
    if (!colour) shown += written[at];
    at += colour ? code.length : 1;
  }
  const Text name = TrimBlanks(shown);
  return name.empty() ? byName : TextToUtf8(name);
}

}  // namespace yarchrn
