// A step of the install as the DOS command line it stands for ("copy NEWS
// Nws.Tmp >nul"). The program does the step itself, on the files it holds
// (locked_update.h, replace.h); the command's text only counts against the
// 124-character limit of the command interpreter, and since every one ends
// in ">nul" a step shows nothing on the screen.
#pragma once
#include <functional>

#include "platform/run/problem.h"
#include "platform/codes/text.h"

namespace yarchrn {

// The longest command line the interpreter takes.
inline constexpr long kLongestCommand = 124;

// The screen around a step, as the caller keeps it: brought up to date
// before the step is done, and as the interpreter leaves it after a command
// (Console::AfterCommand).
struct StepScreen {
  std::function<void()> before = {};
  std::function<void()> after = {};
};

// "Illegal function call" when the text is over 124 characters, before
// anything is done; else screen.before, the step, screen.after, and what
// the step returned.
[[nodiscard]] Problem CommandStep(const Text& text, const std::function<Problem()>& step, const StepScreen& screen = {});

}  // namespace yarchrn
