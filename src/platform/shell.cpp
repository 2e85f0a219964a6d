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

// Closes a descriptor when the scope ends, whichever way it ends.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  // Closes now and reports the result: a late write error shows here.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

Problem Failed(const char* message) { return Problem{message}; }
Problem FailedWriting() { return Problem{ErrorMessage(errno, true)}; }

Problem OpenSource(const Text& name, FileHandle* handle) {
  const std::optional<std::string> path = ResolveName(name);
  if (!path) return Failed("Path not found");
  const int fd = OpenForReading(*path);
  if (fd < 0) return Failed(ReadingMessage(errno, *path));
  handle->Reset(fd);
  return {};
}

struct Destination {
  std::string path;
  bool exists = false;
  bool regular = false;
  struct stat info {};
};

// The file a destination name means, before any link is followed.
Problem DestinationPath(const Text& name, std::string* path) {
  if (TrimBlanks(name).empty()) return Failed("Bad file name");
  const std::optional<std::string> resolved = ResolveName(name);
  if (!resolved) return Failed("Path not found");
  *path = *resolved;
  return {};
}

Problem FindDestination(const Text& name, Destination* destination) {
  if (Problem named = DestinationPath(name, &destination->path)) return named;
  if (!FollowLinks(&destination->path)) return FailedWriting();
  if (stat(destination->path.c_str(), &destination->info) != 0) {
    if (errno != ENOENT) return Failed(ErrorMessage(errno, true));
    struct stat parent{};
    if (stat(DirectoryOf(destination->path).c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode)) {
      return Failed("Path not found");
    }
    return {};
  }
  destination->exists = true;
  destination->regular = S_ISREG(destination->info.st_mode);
  if (S_ISDIR(destination->info.st_mode) || IsReadOnly(destination->info)) return Failed("Path/File access error");
  return {};
}

// writeback: the file is to be flushed at the end (file_copy.h).
Problem Fill(const std::vector<FileHandle>& sources, int to, bool writeback) {
  if (sources.size() == 1) return CopyBytes(sources[0].Get(), to, writeback);
  std::vector<int> fds;
  for (const FileHandle& source : sources) fds.push_back(source.Get());
  return JoinText(fds, to, writeback);
}

Problem Replace(const std::vector<FileHandle>& sources, const ReplaceTarget& target, Durability durability) {
  return ReplaceFile(target, durability, [&sources, durability](int fd) {
    return Fill(sources, fd, durability == Durability::Durable);
  });
}

// A temporary of the run is its own file: whatever stands under its name is
// replaced, never followed.
Problem CopyToScratch(const std::vector<FileHandle>& sources, const Text& name) {
  std::string path;
  if (Problem named = DestinationPath(name, &path)) return named;
  struct stat info{};
  const bool exists = lstat(path.c_str(), &info) == 0;
  return Replace(sources, ReplaceTarget{path, name, exists ? &info : nullptr}, Durability::Scratch);
}

// A device or pipe cannot be renamed over; it is written in place.
Problem WriteInPlace(const std::vector<FileHandle>& sources, const Destination& destination) {
  FileHandle handle(open(destination.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (handle.Get() < 0) return FailedWriting();
  Problem problem = Fill(sources, handle.Get(), false);
  if (problem.Ok() && !handle.Close()) problem = FailedWriting();
  return problem;
}

Problem CarryOutCopy(const Command& command) {
  if (command.sources.empty()) return Failed("Bad file name");
  const auto about = [](Problem problem, const std::string& file) {
    problem.file = file;
    return problem;
  };
  std::vector<FileHandle> sources(command.sources.size());
  for (size_t i = 0; i < command.sources.size(); ++i) {
    if (Problem opened = OpenSource(command.sources[i], &sources[i])) {
      return about(opened, ResolveName(command.sources[i]).value_or(command.sources[i]));
    }
  }
  if (command.scratch) {
    const Problem problem = CopyToScratch(sources, command.destination);
    return problem.Ok() ? problem : about(problem, ResolveName(command.destination).value_or(command.destination));
  }
  Destination destination;
  if (Problem found = FindDestination(command.destination, &destination)) {
    return about(found, destination.path.empty() ? command.destination : destination.path);
  }
  const Problem problem =
      destination.exists && !destination.regular
          ? WriteInPlace(sources, destination)
          : Replace(sources, ReplaceTarget{destination.path, command.destination, destination.exists ? &destination.info : nullptr},
                    Durability::Durable);
  return problem.Ok() ? problem : about(problem, destination.path);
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

Problem RunCommand(const Command& command, Console& console) {
  if (TextLength(command.text) > kLongestCommand) Fatal("Illegal function call", "RunCommand");
  ShowBeforeStep();
  Problem problem;
  if (command.kind == Command::Kind::Copy) {
    problem = CarryOutCopy(command);
    if (!command.toNul) {
      if (problem) console.PrintLine(problem.message);
      console.PrintLine(problem.Ok() ? "        1 file(s) copied." : "        0 file(s) copied.");
    }
  } else {
    if (command.sources.empty()) {
      problem = Failed("File not found");
    } else if ((problem = DeleteOneFile(command.sources[0]))) {
      problem.file = command.sources[0];
    }
    if (!command.toNul && problem) console.PrintLine(problem.message);
  }
  if (console.Row() == Console::kRows) console.NewLine();
  return problem;
}

}  // namespace yarchrn
