// Finding blocks in arbitrary bytes: what is found whole does not depend on
// the bytes after it and every shorter piece of it is still undecided; what
// is ruled out stays ruled out whatever follows; a block found has the
// fields of a header and a frame of its layout.
//
// Input: the bytes of a news file.
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "block/block_reader.h"

namespace {

using namespace yarchrn;
using State = BlockMatch::State;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void CheckBlock(const NewsBlock& block) {
  YARCHRN_FUZZ_CHECK(block.date.size() == 10 && block.date[2] == '-' && block.date[5] == '-');
  YARCHRN_FUZZ_CHECK(block.time.size() == 5 && block.time[2] == ':' && IsDigit(block.time[4]));
  const size_t most = block.layout == BlockLayout::Editor ? 10 : 500;
  YARCHRN_FUZZ_CHECK(block.lines.size() >= 1 && block.lines.size() <= most);
  YARCHRN_FUZZ_CHECK(block.layout == BlockLayout::Editor || block.title.empty());
}

}  // namespace

YARCHRN_FUZZ_TARGET(blocks) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const BlockMatch match = MatchBlock(bytes);
  const std::string more = std::string(bytes) + "@CLS@\r\n@X70";
  const BlockMatch longer = MatchBlock(more);
  if (match.state == State::None) YARCHRN_FUZZ_CHECK(longer.state == State::None);
  if (match.state != State::Whole) return 0;

  YARCHRN_FUZZ_CHECK(match.length > 0 && match.length <= size);
  CheckBlock(match.block);
  YARCHRN_FUZZ_CHECK(longer.state == State::Whole && longer.length == match.length);
  const BlockMatch alone = MatchBlock(bytes.substr(0, match.length));
  YARCHRN_FUZZ_CHECK(alone.state == State::Whole && alone.length == match.length);
  for (const size_t cut : {match.length - 1, match.length / 2, match.length / 3}) {
    YARCHRN_FUZZ_CHECK(MatchBlock(bytes.substr(0, cut)).state == State::Partial);
  }
  return 0;
}
