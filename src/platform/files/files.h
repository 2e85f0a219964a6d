// Numbered file channels (1 to 255) with the line, number and end-of-file
// rules of the system. Every failure is fatal with the system's message.
#pragma once
#include <array>
#include <memory>

#include "platform/codes/cp437.h"
#include "platform/files/file_handle.h"
#include "platform/run/problem.h"
#include "platform/codes/text.h"

namespace yarchrn {

// The most bytes a line keeps, display codes included, so that memory stays
// bounded however long a line runs; the rest of the line is read past. More
// than a path may hold, so that an over-long file name is refused as one,
// never cut into another file's name.
constexpr size_t kLongestLine = 8192;

class Files {
 public:
  Files();
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  void OpenInput(const Text& name, long channel);
  // Text read whole beforehand (a stream, which cannot be read twice) as an
  // input channel.
  void OpenText(Text text, long channel);
  // A temporary of the run's own, created fresh (CreateFreshFile). Returns
  // a second descriptor of the file, closed with the handle: the run reads
  // it back through that, never through the name.
  FileHandle OpenFreshOutput(const Text& name, long channel);
  // The same for a temporary of the run under its exact name in the
  // current directory: never another file whose name differs in letter
  // case, which may be anyone's.
  FileHandle OpenScratchOutput(const std::string& name, long channel);
  // A line ends at CR, at LF, or at either pair of them (CR LF, LF CR),
  // so DOS, Linux and old Mac files all read line by line.
  Text ReadLine(long channel);
  // Whether the line ReadLine gave last was longer than kLongestLine.
  bool LineCut(long channel);
  // As ReadLine, keeping nothing: counts what lies beyond what is used.
  void SkipLine(long channel);
  int32_t ReadNumber(long channel);
  bool EndOfFile(long channel);
  // How the text on an input channel not yet read stands for characters: a
  // UTF-16 byte-order mark (either order) at its start says UTF-16, which
  // from then on reads as UTF-8; otherwise $YARCHRN_TEXT chooses, or the
  // guess of Utf8Guess over the whole text up to its first Ctrl-Z says
  // UTF-8 or code page 437. A UTF-8 byte-order mark is passed over.
  TextEncoding ReadEncoding(long channel);
  void WriteText(long channel, const Text& text);
  void WriteLine(long channel, const Text& text);
  void CloseFile(long channel);
  // Closes every open channel as CloseFile does (the fatal report's step).
  void CloseAll() noexcept;

 private:
  struct Channel;
  Channel& Open(long channel, const char* where);
  // The file a name means for a channel about to be opened; fatal when the
  // channel or the name is unusable.
  std::string FreeChannelPath(long channel, const Text& name, const char* where) const;
  void CheckFreeChannel(long channel, const Text& name, const char* where) const;
  FileHandle AttachFresh(const std::string& path, long channel);
  void Attach(long channel, int fd, bool output);
  std::array<std::unique_ptr<Channel>, 256> channels_;
};

}  // namespace yarchrn
