// The built-in command interpreter. A command arrives as words; its text
// only counts against the length limit and tells whether output goes to
// ">nul". No shell is started, so no name can be read as shell syntax.
//
// The destination of a copy is replaced atomically (replace.h): at any
// instant it holds either its old bytes or all the new ones. The bytes are
// moved by file_copy.h.
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fatal.h"
#include "platform/file_handle.h"
#include "platform/file_copy.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/posix_io.h"
#include "platform/replace.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

constexpr long kLongestCommand = 124;

bool EndsInNul(const Text& text) {
  const Text trimmed = UpperCase(TrimBlanks(text));
  return trimmed.size() >= 4 && trimmed.compare(trimmed.size() - 4, 4, ">NUL") == 0;
}

Problem Failed(const char* message) { return Problem{message}; }

Problem OpenSource(const Text& name, FileHandle* handle) {
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return Failed("Path not found");
  WalkedPath walked;
  if (Problem problem = WalkPath(*path, &walked); !problem.Ok()) return problem;
  if (!walked.Exists()) return Failed(ReadingMessage(ENOENT, *path));
  if (S_ISDIR(walked.Info().st_mode)) return Failed("Path/File access error");
  const int fd = walked.Open(O_RDONLY | O_NONBLOCK);
  if (fd < 0) return Failed(ReadingMessage(errno, *path));
  handle->Reset(fd);
  return {};
}

// The file a destination name means, walked as a run would walk it.
Problem FindDestination(const Text& name, WalkedPath* walked) {
  if (TrimBlanks(name).empty()) return Failed("Bad file name");
  const std::optional<std::string> resolved = ResolveName(name);
  if (!resolved) return Failed("Path not found");
  if (Problem problem = WalkPath(*resolved, walked); !problem.Ok()) return problem;
  if (walked->Exists() && (S_ISDIR(walked->Info().st_mode) || IsReadOnly(walked->Info()))) {
    return Failed("Path/File access error");
  }
  return {};
}

// writeback: the file is to be flushed at the end (file_copy.h).
Problem Fill(const std::vector<int>& sources, int to, bool writeback) {
  if (sources.size() == 1) return CopyBytes(sources[0], to, writeback);
  return JoinText(sources, to, writeback);
}

// A device cannot be renamed over; the null device is written in place.
Problem WriteInPlace(const std::vector<int>& sources, const WalkedPath& destination) {
  FileHandle handle(destination.Open(O_WRONLY | O_TRUNC));
  if (handle.Get() < 0) return FailedWriting();
  Problem problem = Fill(sources, handle.Get(), false);
  if (problem.Ok() && !handle.Close()) problem = FailedWriting();
  return problem;
}

Problem CopyInto(const std::vector<int>& sources, const WalkedPath& destination, int old) {
  if (destination.Exists() && !S_ISREG(destination.Info().st_mode)) return WriteInPlace(sources, destination);
  const ReplaceTarget target{destination.Directory(), destination.Name(), destination.Path(), old};
  return ReplaceFile(target, [&sources](int fd) { return Fill(sources, fd, true); });
}

Problem CarryOutScratchDelete(const Text& name, const std::vector<int>& own) {
  struct stat named{}, held{};
  if (fstatat(AT_FDCWD, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(named.st_mode)) return Failed("File not found");
  if (!own.empty() && (fstat(own[0], &held) != 0 || !SameInode(named, held))) return Failed("File not found");
  if (unlinkat(AT_FDCWD, name.c_str(), 0) != 0) return Failed(errno == ENOENT ? "File not found" : ErrorMessage(errno, true));
  return {};
}

Problem CarryOutCopy(const Command& command, const CommandFiles& files) {
  if (command.sources.empty()) return Failed("Bad file name");
  const auto about = [](Problem problem, const std::string& file) {
    if (problem.file.empty()) problem.file = file;
    return problem;
  };
  std::vector<FileHandle> opened(files.sources.empty() ? command.sources.size() : 0);
  std::vector<int> sources = files.sources;
  for (size_t i = 0; i < opened.size(); ++i) {
    if (Problem problem = OpenSource(command.sources[i], &opened[i]); !problem.Ok()) {
      return about(problem, ResolveName(command.sources[i]).value_or(command.sources[i]));
    }
    sources.push_back(opened[i].Get());
  }
  // The run's own descriptors may have been read before.
  for (const int fd : files.sources) lseek(fd, 0, SEEK_SET);
  if (command.scratch) {
    int kept = -1;
    const Problem problem = ReplaceScratch(AT_FDCWD, command.destination, AbsolutePath(command.destination),
                                           [&sources](int fd) { return Fill(sources, fd, false); }, &kept);
    if (files.made != nullptr) {
      *files.made = kept;
    } else if (kept >= 0) {
      close(kept);
    }
    return problem.Ok() ? problem : about(problem, AbsolutePath(command.destination));
  }
  if (files.destination != nullptr) {
    const Problem problem = CopyInto(sources, *files.destination, files.destinationFile);
    return problem.Ok() ? problem : about(problem, files.destination->Path());
  }
  WalkedPath destination;
  if (Problem found = FindDestination(command.destination, &destination); !found.Ok()) {
    return about(found, destination.Path().empty() ? command.destination : destination.Path());
  }
  FileHandle old(destination.Exists() ? destination.Open(O_RDONLY | O_NONBLOCK) : -1);
  const Problem problem = CopyInto(sources, destination, old.Get());
  return problem.Ok() ? problem : about(problem, destination.Path());
}

}  // namespace

Command Command::Copy(std::vector<Text> sources, Text destination, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Copy, std::move(sources), std::move(destination), toNul, std::move(text), false};
}

Command Command::ScratchCopy(std::vector<Text> sources, Text destination, Text text) {
  Command command = Copy(std::move(sources), std::move(destination), std::move(text));
  command.scratch = true;
  return command;
}

Command Command::Delete(Text name, Text text) {
  const bool toNul = EndsInNul(text);
  return Command{Kind::Delete, {std::move(name)}, Text(), toNul, std::move(text), false};
}

Command Command::ScratchDelete(Text name, Text text) {
  Command command = Delete(std::move(name), std::move(text));
  command.scratch = true;
  return command;
}

void CheckCommandText(const Command& command) {
  if (TextLength(command.text) > kLongestCommand) Fatal("Illegal function call", "RunCommand");
}

Problem RunCommand(const Command& command, Console& console, const CommandFiles& files) {
  CheckCommandText(command);
  ShowBeforeStep();
  Problem problem;
  if (command.kind == Command::Kind::Copy) {
    problem = CarryOutCopy(command, files);
    if (!command.toNul) {
      if (!problem.Ok()) console.PrintLine(problem.message);
      console.PrintLine(problem.Ok() ? "        1 file(s) copied." : "        0 file(s) copied.");
    }
  } else {
    if (command.sources.empty()) {
      problem = Failed("File not found");
    } else {
      problem = command.scratch ? CarryOutScratchDelete(command.sources[0], files.sources) : DeleteOneFile(command.sources[0]);
      if (!problem.Ok()) problem.file = command.sources[0];
    }
    if (!command.toNul && !problem.Ok()) console.PrintLine(problem.message);
  }
  if (console.Row() == Console::kRows) console.NewLine();
  return problem;
}

}  // namespace yarchrn
