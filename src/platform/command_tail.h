// The command tail as DOS would have handed it over. Linux gives the words
// already split, so the typed text is rebuilt with one blank between words.
#pragma once
#include "platform/codes/text.h"

namespace yarchrn {

// What the user typed after the program's name, rebuilt from the arguments:
// joined by one blank, leading blanks removed. The letters stay as typed:
// names come from it, so that a name finds the file it names and a new file
// is created as typed; the option scan upper-cases what it compares.
Text TypedCommandTail(int argc, const char* const* argv);

}  // namespace yarchrn
