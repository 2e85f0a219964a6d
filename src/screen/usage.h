// The usage screen: the program's single way of giving up.
#pragma once
#include "platform/console.h"

namespace yarchrn {

// The one-line maker's notice of the usage screen and the editor form.
inline constexpr char kMakersNotice[] = "Copyright (C) 2026 The yarchrn authors";

// Draws the usage screen and ends the run (exit status 1: a failure).
[[noreturn]] void ShowUsage(Console& console);

}  // namespace yarchrn
