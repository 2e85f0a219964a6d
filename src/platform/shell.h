// RunCommand and the built-in command interpreter. A command is a value: its
// words, carried out directly, and its DOS text, which only counts against
// the 124-character limit. No shell is ever started and no text is parsed.
#pragma once
#include <vector>

#include "platform/console.h"
#include "platform/path_walk.h"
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
  bool scratch = false;       // the file is a temporary of the run (ScratchCopy, ScratchDelete)

  static Command Copy(std::vector<Text> sources, Text destination, Text text);
  // A copy into a temporary of the run: made fresh, never through a link
  // left under its name, and never flushed to the disk.
  static Command ScratchCopy(std::vector<Text> sources, Text destination, Text text);
  static Command Delete(Text name, Text text);
  // The removal of a temporary of the run: by its exact name in the current
  // directory (never a file whose name differs in letter case), a link
  // itself and not what it names; with CommandFiles' one source, only
  // while the name is still that file.
  static Command ScratchDelete(Text name, Text text);
};

// The files a command of a run names, as the run already holds them: the
// command is carried out on these, never on what stands under the names
// now. Without them, names are found as they stand (path_walk.h).
struct CommandFiles {
  std::vector<int> sources;                 // one per source, open for reading, read from its start; a ScratchDelete's file
  const WalkedPath* destination = nullptr;  // a Copy's destination, as walked
  int destinationFile = -1;                 // the file there now, open for reading: what it had is kept
  int* made = nullptr;                      // a ScratchCopy: receives the new file, open for reading
};

// Fatal ("Illegal function call") when a command's text is over 124
// characters: a step the run takes without the interpreter is held to the
// limit of the command that would have done it.
void CheckCommandText(const Command& command);

// The system's message when the command fails ("Disk full", ...), with the
// file it concerns as the command named or resolved it. Fatal ("Illegal
// function call") when the text is over 124 characters.
Problem RunCommand(const Command& command, Console& console, const CommandFiles& files = {});

}  // namespace yarchrn
