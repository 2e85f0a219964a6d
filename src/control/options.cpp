// The command line's words and the scans for -C, -F, -N and -T.
#include "control/options.h"

#include <cmath>

namespace yarchrn {

void SplitCommandLine(const Text& commandTail, std::array<Text, 6>& argWords) {
  const Text tail = TrimBlanks(commandTail);
  bool insideWord = false;
  int count = 0;
  for (char ch : tail) {
    if (ch == ' ' || ch == '\t') {
      insideWord = false;
      continue;
    }
    if (!insideWord) {
      if (count == 5) return;
      ++count;
      insideWord = true;
    }
    argWords[count] += ch;
  }
}

std::optional<Text> ScanOption(const std::array<Text, 6>& argWords, const Text& option) {
  for (int i = 1; i <= 5; ++i) {
    if (SameText(UpperCase(LeftPart(argWords[i], 2)), option)) return MidPart(argWords[i], 3);
  }
  return std::nullopt;
}

int16_t TimeFormatOf(const Text& value) {
  const double number = NumberOf(value);
  // Out of the 16-bit range (or not finite) the value cannot be stored;
  // the default 24-hour clock is what a sysop would expect then.
  if (!std::isfinite(number) || number < -32768.5 || number > 32767.5) return 24;
  const long rounded = RoundHalfEven(number);
  if (rounded < -32768 || rounded > 32767) return 24;
  return static_cast<int16_t>(rounded);
}

}  // namespace yarchrn
