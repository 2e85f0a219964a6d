// The platform services that the procedures above the platform reach, in
// one place, so tests can run them against a console model, a scripted
// keyboard and a fixed clock.
#pragma once
#include "platform/clock.h"
#include "platform/terminal/console.h"
#include "platform/files/files.h"
#include "platform/terminal/keyboard.h"

namespace yarchrn {

struct Platform {
  Console& console;
  Keyboard& keyboard;
  Clock& clock;
  Files& files;
};

}  // namespace yarchrn
