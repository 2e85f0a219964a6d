// The key decoder over arbitrary bytes: every key it gives is a character
// (beyond ASCII only from a UTF-8 terminal) or an extended key it knows,
// nothing is held back after Expire, and bytes split across reads decode as
// the same bytes in one read.
//
// Input: one byte of options (bit 0: UTF-8 terminal, bit 1: keys from a
// terminal rather than redirected), then chunk lengths
// and bytes interleaved: a length byte, then that many bytes (an Expire
// between chunks when the length byte's top bit is set).
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "platform/terminal/key_decoder.h"

namespace {

using yarchrn::Key;

bool KnownScanCode(yarchrn::ScanCode scan) {
  using namespace yarchrn;
  return scan == 0 || scan == kCtrlAt || scan == kShiftTab || (scan >= kF1 && scan <= kF10) ||
         (scan >= kHome && scan <= kDelete) || scan == kF11 || scan == kF12;
}

void CheckKeys(const std::vector<Key>& keys, bool utf8) {
  for (const Key& key : keys) {
    YARCHRN_FUZZ_CHECK(key.IsExtended() ? KnownScanCode(key.Scan()) : utf8 || key.Char() < 0x80);
  }
}

}  // namespace

YARCHRN_FUZZ_TARGET(key_decoder) {
  if (size < 1) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const bool lineFeedIsEnter = (data[0] & 2) == 0;
  yarchrn::KeyDecoder split(utf8, lineFeedIsEnter);
  yarchrn::KeyDecoder whole(utf8, lineFeedIsEnter);
  std::vector<Key> splitKeys;
  std::string segment;  // bytes since the last Expire, for the one-read decoder
  std::vector<std::vector<Key>> segmentsSplit, segmentsWhole;

  auto closeSegment = [&] {
    std::vector<Key> expired = split.Expire();
    CheckKeys(expired, utf8);
    YARCHRN_FUZZ_CHECK(!split.Pending());
    splitKeys.insert(splitKeys.end(), expired.begin(), expired.end());
    segmentsSplit.push_back(splitKeys);
    splitKeys.clear();

    std::vector<Key> keys = whole.Feed(segment);
    std::vector<Key> rest = whole.Expire();
    keys.insert(keys.end(), rest.begin(), rest.end());
    segmentsWhole.push_back(keys);
    segment.clear();
  };

  size_t at = 1;
  while (at < size) {
    const unsigned length = data[at] & 0x3f;
    const bool expire = (data[at] & 0x80) != 0;
    ++at;
    const size_t take = std::min<size_t>(length, size - at);
    const std::string chunk(reinterpret_cast<const char*>(data + at), take);
    at += take;
    std::vector<Key> keys = split.Feed(chunk);
    CheckKeys(keys, utf8);
    splitKeys.insert(splitKeys.end(), keys.begin(), keys.end());
    segment += chunk;
    if (expire) closeSegment();
  }
  closeSegment();
  YARCHRN_FUZZ_CHECK(segmentsSplit == segmentsWhole);
  return 0;
}
