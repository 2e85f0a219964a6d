// RunCommand and the built-in command interpreter. A command is a value: its
// words, carried out directly, and its DOS text, which only counts against
// the 124-character limit. No shell is ever started and no text is parsed.
#pragma once
#include <vector>

#include "platform/console.h"
#include "platform/problem.h"
#include "platform/text.h"

namespace yarchrn {

struct Command {
  enum class Kind { Copy, Delete };
  Kind kind;
  std::vector<Text> sources;  // Copy: one source, or two joined by "+"; Delete: the one file
  Text destination;           // Copy only
  bool toNul;                 // ">nul": the command's own messages are dropped
  Text text;                  // exactly as a DOS user would type it
  bool scratch = false;       // Copy only: the destination is a temporary of the run (ScratchCopy)

  static Command Copy(std::vector<Text> sources, Text destination, Text text);
  // A copy into a temporary of the run: made fresh, never through a link
  // left under its name, and never flushed to the disk.
  static Command ScratchCopy(std::vector<Text> sources, Text destination, Text text);
  static Command Delete(Text name, Text text);
};

// The system's message when the command fails ("Disk full", ...), with the
// file it concerns as the command named or resolved it. Fatal ("Illegal
// function call") when the text is over 124 characters.
Problem RunCommand(const Command& command, Console& console);

}  // namespace yarchrn
