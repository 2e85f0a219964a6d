// Byte-string operations on code page 437 text. Positions count from 1; a
// blank is character 32 alone. Out-of-range arguments are fatal
// ("Illegal function call").
#pragma once
#include <cstdint>
#include <string>

namespace yarchrn {

// Text mode ends a file at its first Ctrl-Z.
constexpr char kCtrlZ = 26;

using Text = std::string;

long TextLength(const Text& text);
bool SameText(const Text& a, const Text& b);
Text TrimBlanks(const Text& text);
Text UpperCase(const Text& text);
char UpperCase(char c);  // a to z only, as DOS did
Text LeftPart(const Text& text, long count);
Text MidPart(const Text& text, long start);              // the rest form
Text MidPart(const Text& text, long start, long count);
long FindText(const Text& text, const Text& part);
Text Blanks(long count);
Text RepeatChar(long count, long code);
Text RepeatChar(long count, const Text& character);
Text CharOf(long code);
double NumberOf(const Text& text);

// Nearest integer, a value exactly halfway going to the even one.
long RoundHalfEven(double value);

}  // namespace yarchrn
