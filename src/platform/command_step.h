// A step of the install as the DOS command line it stands for ("copy NEWS
// Nws.Tmp >nul"). The program does the step itself, on the files it holds
// (locked_update.h, replace.h); the command's text only counts against the
// 124-character limit of the command interpreter, and since every one ends
// in ">nul" a step shows nothing on the screen.
#pragma once
#include <functional>

#include "platform/console.h"
#include "platform/problem.h"
#include "platform/text.h"

namespace yarchrn {

// The longest command line the interpreter takes.
inline constexpr long kLongestCommand = 124;

// Fatal ("Illegal function call") when the text is over 124 characters,
// before the step is done; then the screen is brought up to date, the step
// done, and a cursor left on row 25 starts a new line, as after a command.
// What the step returns.
Problem CommandStep(const Text& text, Console& console, const std::function<Problem()>& step);

}  // namespace yarchrn
