// The codes that tell a Ctrl-A file from a pipe-code one: byte 1 and the
// pipe table's colour codes.
#include "view/content_format.h"

#include "view/board_codes.h"
#include "view/view_note.h"

namespace yarchrn {

namespace {

constexpr char kCtrlA = '\x01';
constexpr size_t kPipeCodeLength = 3;  // "|" and two digits

bool HoldsPipeColours(std::string_view start) {
  const BoardCodes& pipe = CodesOf(DisplayFormat::Pipe);
  for (size_t at = start.find('|'); at != std::string_view::npos; at = start.find('|', at + 1)) {
    const CodeMatch match = pipe.Match(start.substr(at, kPipeCodeLength));
    if (match.state == CodeMatch::State::Whole && match.code->meaning.IsColour()) return true;
  }
  return false;
}

}  // namespace

ContentFormat FormatOfContent(std::string_view start) {
  const bool ctrlA = start.find(kCtrlA) != std::string_view::npos;
  const bool pipe = HoldsPipeColours(start);
  if (ctrlA) return {DisplayFormat::CtrlA, pipe};
  return {pipe ? DisplayFormat::Pipe : DisplayFormat::CtrlA, false};
}

DisplayFormat FormatByContent(TextSource& source, const std::string& name) {
  std::string start;
  source.LookAhead(kContentLookAhead, &start);
  const ContentFormat found = FormatOfContent(start);
  if (found.bothKinds) ViewNote(name + " holds both Ctrl-A and pipe codes: read as Ctrl-A (--from pipe reads the pipe codes)");
  return found.format;
}

}  // namespace yarchrn
