// A text that comes as a stream rather than a file: a script's output piped
// in ("-", "/dev/stdin"), the shell's "<(cmd)" ("/dev/fd/N",
// "/proc/self/fd/N"), a FIFO or a character device. Those names are the
// kernel's own links to the descriptors the program was started with, so
// they are recognised by their text and read from the descriptor itself. A
// stream cannot be read twice (the UTF-8 guess reads the whole text first),
// so it is read whole into a bounded buffer.
#pragma once
#include <optional>
#include <string>

#include "platform/files/open_to_read.h"
#include "platform/run/problem.h"
#include "platform/codes/text.h"

namespace yarchrn {


// A stream opened for reading, or why it cannot be.
struct TextStream {
  int fd = -1;
  bool owned = false;    // opened here (a FIFO or a device named), closed when read
  std::string refusal = {};  // when not empty: why the stream is not read
  Problem problem = {};      // when not Ok: the open itself failed (the system's message)
};

// What a refusal tells the program's user to do instead: for a terminal
// on standard input, and for a FIFO a run as root does not read.
struct StreamAdvice {
  std::string terminal = "pipe the text in (fortune | yarchrn -Cbbs.cfg -F-)";
  std::string fifo = "pipe the text in (-F-)";
};

// The stream a name means: by its text, an inherited descriptor; a FIFO
// or a character device by what it is, opened without waiting for a writer.
// None when the name means neither (a file, or nothing at all). A terminal
// is refused: the text is to be piped in. Nothing here ends the run.
std::optional<TextStream> OpenTextStream(const std::string& name, const StreamAdvice& advice = {});

// What a stream gave: its bytes up to its end, its first Ctrl-Z, the end of
// its line maxLines (by the line rules: CR, LF, or either pair of them) or
// kStreamBytes, whichever comes first.
struct StreamText {
  Text bytes;
  bool rest = false;  // more followed that was not read
  long bytesRead = 0;
  Problem problem = {};  // a read failed: the system's message (the bytes are not to be used)
};

// Reads the stream and closes it when it was opened here.
StreamText ReadTextStream(const TextStream& stream, long maxLines);

}  // namespace yarchrn
