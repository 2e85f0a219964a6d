// What a writer of the program appends to an open channel, written into a
// fresh file through the real file channels with the clock pinned: the
// block writers' bytes, for the tests that read them back.
#pragma once
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/platform.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {

inline std::string WrittenFile(const std::filesystem::path& file, const Text& date, const Text& time,
                               const std::function<void(Platform&, long channel)>& write) {
  Console console;
  ScriptedKeyboard keyboard;
  FixedClock clock(date, time);
  Files files;
  Platform platform{console, keyboard, clock, files};
  files.OpenFreshOutput(file.string(), 1);
  write(platform, 1);
  files.CloseFile(1);
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace yarchrn
