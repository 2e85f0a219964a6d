// The small POSIX pieces the platform's files share, written once: whole
// writes and reads that survive a signal, the directory a path stands in,
// opening a file that must not be a directory, the read-only rule, and the
// system's messages for what the operating system reports.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/codes/text.h"
#include "platform/run/problem.h"

namespace yarchrn {

// The system's message for an operating-system error number.
// writing: the error arose while writing or creating.
const char* ErrorMessage(int error, bool writing);
// The same as a step's Problem, with the file it concerns where the step
// knows it: the one place a failure is made from an error number.
Problem SystemProblem(int error, bool writing, std::string file = {});
// The Problem that a write, create, flush or rename just left in errno.
Problem FailedWriting();

// The system's message for a file at path that could not be opened or
// looked at for reading: a missing file is "File not found", a missing
// directory on the way to it "Path not found".
const char* ReadingMessage(int error, const std::string& path);

// The directory a path's last component stands in: "." for a bare name,
// "/" for a file at the root.
std::string DirectoryOf(const std::string& path);

// A report names a file the way a sysop finds it, from the root. A current
// directory that was removed has no path of its own: the shell's $PWD
// stands in for it.
std::string AbsolutePath(const std::string& path);

// Writes all bytes, retrying on interruption. On failure false with errno
// set (ENOSPC when the file takes no more) and *written, when given, telling
// how much did reach the file.
bool WriteAll(int fd, const char* data, size_t size, size_t* written = nullptr);

// read() and pread(), retried on interruption: the count, 0 at the end,
// -1 with errno set.
ssize_t ReadBytes(int fd, char* data, size_t size);
ssize_t ReadBytesAt(int fd, char* data, size_t size, off_t offset);

// Read-only as DOS means it: nobody may write the file, root included.
bool IsReadOnly(const struct stat& info);

}  // namespace yarchrn
