// Byte-string operations. Every position and count is checked here, so a
// caller's arithmetic slip ends the run with the system's message instead of
// reading past a text.
#include "platform/codes/text.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/run/fatal.h"

namespace yarchrn {

namespace {

constexpr const char* kIllegal = "Illegal function call";

bool IsDigitIn(char c, int base, int* value) {
  int v;
  if (c >= '0' && c <= '9') {
    v = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    v = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    v = c - 'A' + 10;
  } else {
    return false;
  }
  if (v >= base) return false;
  *value = v;
  return true;
}

}  // namespace

long TextLength(const Text& text) { return static_cast<long>(text.size()); }

bool SameText(const Text& a, const Text& b) { return a == b; }

Text TrimBlanks(const Text& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == Text::npos) return Text();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

Text UpperCase(const Text& text) {
  Text result = text;
  for (char& c : result) c = UpperCase(c);
  return result;
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

Text LeftPart(const Text& text, long count) {
  if (count < 0) Fatal(kIllegal, "LeftPart");
  return text.substr(0, static_cast<size_t>(count));
}

Text MidPart(const Text& text, long start) {
  if (start < 1) Fatal(kIllegal, "MidPart");
  if (start > TextLength(text)) return Text();
  return text.substr(static_cast<size_t>(start - 1));
}

Text MidPart(const Text& text, long start, long count) {
  if (start < 1 || count < 0) Fatal(kIllegal, "MidPart");
  if (start > TextLength(text)) return Text();
  return text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count));
}

long FindText(const Text& text, const Text& part) {
  if (text.empty()) return 0;
  const size_t at = text.find(part);
  return at == Text::npos ? 0 : static_cast<long>(at) + 1;
}

Text Blanks(long count) {
  if (count < 0) Fatal(kIllegal, "Blanks");
  return Text(static_cast<size_t>(count), ' ');
}

Text RepeatChar(long count, long code) {
  if (count < 0) Fatal(kIllegal, "RepeatChar");
  return Text(static_cast<size_t>(count), static_cast<char>(code & 0xFF));
}

Text RepeatChar(long count, const Text& character) {
  if (count < 0 || character.empty()) Fatal(kIllegal, "RepeatChar");
  return Text(static_cast<size_t>(count), character[0]);
}

Text CharOf(long code) {
  if (code < 0 || code > 255) Fatal(kIllegal, "CharOf");
  return Text(1, static_cast<char>(code));
}

double NumberOf(const Text& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;

  if (i + 1 < text.size() && text[i] == '&') {
    const char kind = text[i + 1];
    const int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
    if (base != 0) {
      double value = 0;
      int digit;
      for (i += 2; i < text.size() && IsDigitIn(text[i], base, &digit); ++i) value = value * base + digit;
      return value;
    }
  }

  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Digits are gathered as text and converted once, so that a long fraction
  // does not collect rounding error digit by digit.
  Text digits;
  bool sawDigit = false;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    digits += text[i++];
    sawDigit = true;
  }
  if (i < text.size() && text[i] == '.') {
    digits += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      digits += text[i++];
      sawDigit = true;
    }
  }
  if (!sawDigit) return 0;
  // from_chars ignores the locale: the decimal point is always ".".
  double value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    // Too many digits for a double: huge when the whole part has a digit
    // other than 0, otherwise vanishingly small.
    const Text whole = digits.substr(0, digits.find('.'));
    value = whole.find_first_not_of('0') == Text::npos ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

long RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = static_cast<double>(std::numeric_limits<long>::max());
  if (value >= kLimit) return std::numeric_limits<long>::max();
  if (value <= -kLimit) return std::numeric_limits<long>::min();
  const double floor = std::floor(value);
  const double rest = value - floor;
  long result = static_cast<long>(floor);
  if (rest > 0.5 || (rest == 0.5 && (result % 2 != 0))) ++result;
  return result;
}

}  // namespace yarchrn
