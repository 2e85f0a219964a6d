// The platform services that the procedures above the platform reach, in
// one place, so tests can run them against a console model, a scripted
// keyboard and a fixed clock.
#pragma once
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace yarchrn {

struct Platform {
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Files& files;
};

// What the user typed after the program's name, rebuilt from the arguments:
// joined by one blank, leading blanks removed, a to z upper-cased.
Text CommandTail(int argc, const char* const* argv);

// The same with the letters as they were typed: where names come from, so
// that a name finds the file it names and a new file is created as typed.
Text TypedCommandTail(int argc, const char* const* argv);

}  // namespace yarchrn
