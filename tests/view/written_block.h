// A news block as yarchrn's block writers put it into a file, for the
// viewer's tests to show, export and name pages by.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "output/block.h"
#include "platform/clock.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn::testing {

using BlockWriter = void (*)(Platform&, const RunState&, long);

// Written into a file of the given name (which it replaces) and read back.
inline std::string WrittenBlock(const std::filesystem::path& file, BlockWriter writer, const RunState& run) {
  Console console;
  ScriptedKeyboard keyboard;
  FixedClock clock("03-14-2026", "09:30:00");
  Files files;
  Platform platform{console, keyboard, clock, files};
  std::filesystem::remove(file);
  files.OpenFreshOutput(file.string(), 1);
  writer(platform, run, 1);
  files.CloseFile(1);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace yarchrn::testing
