// Opening for reading through the walk. Nothing here may make the open
// wait: what stands under the name may have been swapped for a FIFO since
// it was looked at, so every open is non-blocking, and a stream is made
// blocking again only once it is known to be one.
#include "platform/files/open_to_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/names.h"
#include "platform/files/permissions.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

ReadFile Refused(ReadFile file, ReadRefusal refusal, Problem problem) {
  file.fd.Reset(-1);
  file.refusal = refusal;
  if (problem.file.empty()) problem.file = file.walked.Path();
  file.problem = std::move(problem);
  return file;
}

// Whoever may open a FIFO for writing may hold it open and write nothing,
// and a run waits on it for ever: a run as root reads only its own.
bool OthersMayFeed(const WalkedPath& walked) {
  return walked.Info().st_uid != 0 || (walked.Info().st_mode & (S_IWGRP | S_IWOTH)) != 0 ||
         OthersMayWrite(walked.Directory(), walked.DirectoryInfo());
}

ReadFile Open(WalkedPath walked, const ReadRules& rules, bool throughLink) {
  ReadFile file;
  file.walked = std::move(walked);
  const WalkedPath& found = file.walked;
  const std::string& path = found.Path();
  if (!found.Exists()) {
    if (rules.mayBeMissing) return file;
    return Refused(std::move(file), ReadRefusal::Missing, {ReadingMessage(ENOENT, path)});
  }
  const mode_t type = found.Info().st_mode;
  if (S_ISDIR(type)) return Refused(std::move(file), ReadRefusal::Directory, {ErrorMessage(EISDIR, false)});
  const bool stream = S_ISFIFO(type) || S_ISCHR(type);
  if (!S_ISREG(type) && !(rules.streams && stream)) {
    return Refused(std::move(file), ReadRefusal::NotAFile, {ReadingMessage(ENOENT, path)});
  }
  if (S_ISCHR(type) && throughLink) {
    return Refused(std::move(file), ReadRefusal::LinkedDevice,
                   {ReadingMessage(ENOENT, path), {}, "a device is read only by its own name, never through a link"});
  }
  if (S_ISFIFO(type) && geteuid() == 0 && OthersMayFeed(found)) {
    return Refused(std::move(file), ReadRefusal::SharedFifo,
                   {"Path/File access error", {},
                    "a FIFO that another user may hold open without writing: a run as root reads none; " + rules.fifoAdvice});
  }
  file.fd.Reset(found.Open(O_RDONLY | O_NOCTTY | O_NONBLOCK));
  if (file.fd.Get() < 0) {
    file.error = errno;
    return Refused(std::move(file), ReadRefusal::Unopened, {ReadingMessage(file.error, path)});
  }
  if (fstat(file.fd.Get(), &file.info) != 0) return Refused(std::move(file), ReadRefusal::Unopened, {ErrorMessage(errno, false)});
  if (!stream) return file;
  if (isatty(file.fd.Get())) return Refused(std::move(file), ReadRefusal::Terminal, {"Path/File access error", {}, "a terminal: pipe the text in"});
  const int flags = fcntl(file.fd.Get(), F_GETFL);
  if (flags < 0 || fcntl(file.fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return Refused(std::move(file), ReadRefusal::Unopened, {ErrorMessage(errno, false)});
  }
  file.stream = true;
  file.bound = rules.streamBound;
  return file;
}

}  // namespace

ReadFile OpenToRead(const std::string& path, const ReadRules& rules) {
  WalkedPath walked;
  if (Problem problem = WalkPath(path, &walked); !problem.Ok()) {
    ReadFile file;
    file.refusal = ReadRefusal::Walk;
    if (problem.file.empty()) problem.file = AbsolutePath(path);
    file.problem = std::move(problem);
    return file;
  }
  struct stat entry{};
  const bool throughLink = lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode);
  return Open(std::move(walked), rules, throughLink);
}

ReadFile OpenToRead(WalkedPath walked, const ReadRules& rules) { return Open(std::move(walked), rules, false); }

}  // namespace yarchrn
