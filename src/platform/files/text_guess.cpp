// The guess fed from the start of a file.
#include "platform/files/text_guess.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/codes/text.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

TextGuess GuessOf(const Utf8Guess& guess, bool whole) {
  const bool utf8 = whole ? guess.Utf8() : guess.Utf8SoFar();
  return {.utf8 = utf8, .mark = utf8 && guess.ByteOrderMark()};
}

Problem GuessFileText(int fd, off_t from, TextGuess* out) {
  std::vector<char> piece(kTextLookAhead);
  size_t got = 0;
  while (got < piece.size()) {
    const ssize_t n = ReadBytesAt(fd, piece.data() + got, piece.size() - got, from + static_cast<off_t>(got));
    if (n < 0) return SystemProblem(errno, false);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  const std::string_view bytes(piece.data(), got);
  const size_t end = bytes.find(kCtrlZ);
  Utf8Guess guess;
  guess.Feed(bytes.substr(0, end));
  *out = GuessOf(guess, end != std::string_view::npos || bytes.size() < piece.size());
  return {};
}

}  // namespace yarchrn
