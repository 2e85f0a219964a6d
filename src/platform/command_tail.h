// The command tail as DOS would have handed it over. Linux gives the words
// already split, so the typed text is rebuilt with one blank between words.
#pragma once
#include "platform/text.h"

namespace yarchrn {

// What the user typed after the program's name, rebuilt from the arguments:
// joined by one blank, leading blanks removed, a to z upper-cased.
Text CommandTail(int argc, const char* const* argv);

// The same with the letters as they were typed: where names come from, so
// that a name finds the file it names and a new file is created as typed.
Text TypedCommandTail(int argc, const char* const* argv);

}  // namespace yarchrn
