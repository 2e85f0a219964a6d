/* Fault injection, loaded with LD_PRELOAD in front of the C library. It
 * counts the calls of each file operation and makes the Nth call of one
 * chosen operation fail with a chosen error:
 *
 *   YARCHRN_FAULT_OP      operation name (see operations[]), e.g. "write"
 *   YARCHRN_FAULT_AT      which call fails, counting from 1
 *   YARCHRN_FAULT_ERRNO   the error number it fails with (default EIO)
 *   YARCHRN_FAULT_REPORT  file that receives "count OP N" for every
 *                         operation and "fired OP N" when the fault struck,
 *                         written when the process exits normally, and
 *                         "terminal writes N bytes M" for what the program
 *                         wrote to a terminal on descriptors 0 to 2
 *
 * Slow disks, for tests that look at a long run while it runs: every
 * counted call of one operation (a copy's copy_file_range, say) first waits.
 *
 *   YARCHRN_DELAY_OP      operation name, as for YARCHRN_FAULT_OP
 *   YARCHRN_DELAY_MS      how long each call waits, in milliseconds
 *   YARCHRN_FAULT_TRACE   file that receives, as they happen, a line for
 *                         each flush ("fsync PATH") and each rename
 *                         ("rename FROM TO") the program makes
 *
 * A kill at a chosen point of the work, the same point on a fast machine and
 * a slow one: just before its Nth counted call (all operations counted
 * together, in the order the program makes them), the program kills itself
 * with SIGKILL. The clean run's report gives how many there are.
 *
 *   YARCHRN_KILL_AT       before which counted call, counting from 1
 *
 * Names swapped under the program, as another user would swap them: just
 * before the Nth counted call of one operation, a name is replaced in one
 * step by a symbolic link (the program's own calls then meet the link).
 *
 *   YARCHRN_SWAP_OP       operation name, as for YARCHRN_FAULT_OP
 *   YARCHRN_SWAP_AT       before which call, counting from 1
 *   YARCHRN_SWAP_NAME     the path replaced
 *   YARCHRN_SWAP_LINK     what the link that takes its place points to;
 *                         several, separated by ":", taken in turn
 *   YARCHRN_SWAP_EVERY    swap again before every Nth call after that
 *   YARCHRN_SWAP_KIND     "fifo": a FIFO takes its place instead of a link
 *
 * Calls on descriptors 0 to 2 and on anything but regular files and
 * directories (terminals, pipes, /dev/null) are neither counted nor failed:
 * the faults are aimed at the files the program keeps news in, not at the
 * channel its report goes out on. Only calls made by the program itself
 * count: the libraries it runs with (faketime, a sanitizer runtime) make
 * their own, which are none of its business. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

enum Operation {
  OpenWrite, /* open/creat/mkstemp for writing or creating */
  OpenRead,  /* open for reading only, files and directories */
  Read,
  Write,
  Fsync,
  Close,
  Rename,
  Unlink,
  CopyRange,
  Sendfile,
  Truncate,
  Allocate,
  Chmod,
  Chown,
  Link,
  Flock,
  Lock,     /* fcntl's record locks, open-file-description ones included */
  SetAttr,  /* fsetxattr and fremovexattr: ACLs and other attributes */
  Clone, /* the FICLONE and FICLONERANGE ioctls */
  Map,   /* mmap of a file */
  SyncRange,
  OperationCount
};

static const char* const operations[OperationCount] = {
    "open",   "openr",           "read",     "write",     "fsync",     "close",  "rename", "unlink",
    "copy_file_range", "sendfile", "ftruncate", "fallocate", "fchmod", "fchown", "link",   "flock", "fcntl", "fsetxattr",
    "clone", "mmap", "sync_file_range"};

static long calls[OperationCount];
static int chosen = -1;
static long chosenAt = 0;
static int chosenErrno = EIO;
static long firedAt = 0;
static int delayed = -1;
static long delayMs = 0;
static long terminalWrites = 0;
static int swapped = -1;
static long swapAt = 0;
static long swapEvery = 0;
static long swaps = 0;
static long long terminalBytes = 0;
static long killAt = 0;
static long counted = 0; /* every operation's calls together */

/* Through an integer: ISO C has no conversion from an object pointer to a
 * function pointer. */
#define REAL(name, type) ((type)(uintptr_t)dlsym(RTLD_NEXT, name))

__attribute__((constructor)) static void ReadChoice(void) {
  const char* op = getenv("YARCHRN_FAULT_OP");
  const char* at = getenv("YARCHRN_FAULT_AT");
  const char* error = getenv("YARCHRN_FAULT_ERRNO");
  for (int i = 0; op != NULL && i < OperationCount; ++i) {
    if (strcmp(op, operations[i]) == 0) chosen = i;
  }
  if (at != NULL) chosenAt = atol(at);
  if (error != NULL) chosenErrno = atoi(error);
  const char* slow = getenv("YARCHRN_DELAY_OP");
  const char* ms = getenv("YARCHRN_DELAY_MS");
  for (int i = 0; slow != NULL && i < OperationCount; ++i) {
    if (strcmp(slow, operations[i]) == 0) delayed = i;
  }
  if (ms != NULL) delayMs = atol(ms);
  const char* swap = getenv("YARCHRN_SWAP_OP");
  const char* swapWhen = getenv("YARCHRN_SWAP_AT");
  for (int i = 0; swap != NULL && i < OperationCount; ++i) {
    if (strcmp(swap, operations[i]) == 0) swapped = i;
  }
  if (swapWhen != NULL) swapAt = atol(swapWhen);
  const char* killWhen = getenv("YARCHRN_KILL_AT");
  if (killWhen != NULL) killAt = atol(killWhen);
  const char* every = getenv("YARCHRN_SWAP_EVERY");
  if (every != NULL) swapEvery = atol(every);
}

/* Puts the link under the name: made beside it, renamed over it. */
static void Swap(void) {
  const char* name = getenv("YARCHRN_SWAP_NAME");
  const char* targets = getenv("YARCHRN_SWAP_LINK");
  const char* kind = getenv("YARCHRN_SWAP_KIND");
  /* The next of the targets, in turn. */
  char target[4096] = "";
  if (targets != NULL) {
    long count = 1;
    for (const char* p = targets; *p != '\0'; ++p) count += *p == ':';
    const char* from = targets;
    for (long skip = swaps++ % count; skip > 0; --skip) from = strchr(from, ':') + 1;
    const char* end = strchr(from, ':');
    const size_t length = end != NULL ? (size_t)(end - from) : strlen(from);
    if (length < sizeof target) {
      memcpy(target, from, length);
      target[length] = '\0';
    }
  }
  const int fifo = kind != NULL && strcmp(kind, "fifo") == 0;
  if (name == NULL || (targets == NULL && !fifo)) return;
  char beside[4096];
  snprintf(beside, sizeof beside, "%s.swap", name);
  REAL("unlink", int (*)(const char*))(beside);
  const int made = fifo ? mkfifo(beside, 0666) : REAL("symlink", int (*)(const char*, const char*))(target, beside);
  if (made == 0) {
    REAL("rename", int (*)(const char*, const char*))(beside, name);
  }
}

__attribute__((destructor)) static void WriteReport(void) {
  const char* path = getenv("YARCHRN_FAULT_REPORT");
  if (path == NULL) return;
  const int fd = REAL("open", int (*)(const char*, int, ...))(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t (*write_)(int, const void*, size_t) = REAL("write", ssize_t(*)(int, const void*, size_t));
  char line[96];
  for (int i = 0; i < OperationCount; ++i) {
    const int n = snprintf(line, sizeof line, "count %s %ld\n", operations[i], calls[i]);
    if (write_(fd, line, (size_t)n) < 0) break;
  }
  if (firedAt != 0) {
    const int n = snprintf(line, sizeof line, "fired %s %ld\n", operations[chosen], firedAt);
    if (write_(fd, line, (size_t)n) < 0) firedAt = 0;
  }
  const int n = snprintf(line, sizeof line, "terminal writes %ld bytes %lld\n", terminalWrites, terminalBytes);
  if (write_(fd, line, (size_t)n) < 0) terminalWrites = 0;
  REAL("close", int (*)(int))(fd);
}

/* The address ranges of the program's own code. */
static uintptr_t codeStart[16], codeEnd[16];
static int codeRanges = -1;

static int FirstObject(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  codeRanges = 0;
  for (int i = 0; i < info->dlpi_phnum && codeRanges < 16; ++i) {
    const ElfW(Phdr)* header = &info->dlpi_phdr[i];
    if (header->p_type != PT_LOAD || (header->p_flags & PF_X) == 0) continue;
    codeStart[codeRanges] = info->dlpi_addr + header->p_vaddr;
    codeEnd[codeRanges] = codeStart[codeRanges] + header->p_memsz;
    ++codeRanges;
  }
  return 1; /* the program is the first object; the rest are libraries */
}

static int FromProgram(const void* caller) {
  if (codeRanges < 0) dl_iterate_phdr(FirstObject, NULL);
  for (int i = 0; i < codeRanges; ++i) {
    if ((uintptr_t)caller >= codeStart[i] && (uintptr_t)caller < codeEnd[i]) return 1;
  }
  return 0;
}

#define CALLER __builtin_return_address(0)

static void Delay(enum Operation op) {
  if ((int)op != delayed || delayMs <= 0) return;
  struct timespec wait = {delayMs / 1000, (delayMs % 1000) * 1000000L};
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

/* One line of the trace, written at once so that its order is the order of
 * the calls. Paths of descriptors come from /proc/self/fd. */
static void Trace(const char* what, const char* first, const char* second) {
  const char* path = getenv("YARCHRN_FAULT_TRACE");
  if (path == NULL) return;
  const int saved = errno;
  const int fd = REAL("open", int (*)(const char*, int, ...))(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd >= 0) {
    char line[8192];
    const int n = snprintf(line, sizeof line, "%s %s%s%s\n", what, first, second ? " " : "", second ? second : "");
    if (n > 0 && (size_t)n < sizeof line) {
      if (REAL("write", ssize_t(*)(int, const void*, size_t))(fd, line, (size_t)n) < 0) errno = saved;
    }
    REAL("close", int (*)(int))(fd);
  }
  errno = saved;
}

static void TraceDescriptor(const char* what, int fd) {
  char link[64], target[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  target[n < 0 ? 0 : n] = 0;
  Trace(what, n < 0 ? "?" : target, NULL);
}

/* Counts one call; true (errno set) when this is the call that must fail. */
static int Strike(enum Operation op, const void* caller) {
  if (!FromProgram(caller)) return 0;
  if (++counted == killAt) raise(SIGKILL);
  const int saved = errno;
  Delay(op);
  errno = saved;
  const long n = ++calls[op];
  if ((int)op == swapped && (n == swapAt || (swapEvery > 0 && n > swapAt && (n - swapAt) % swapEvery == 0))) Swap();
  if ((int)op != chosen || n != chosenAt) return 0;
  firedAt = n;
  errno = chosenErrno;
  return 1;
}

static int AimedMode(mode_t mode, int directories) {
  return S_ISREG(mode) || (directories && S_ISDIR(mode));
}

static int Aimed(int fd) {
  struct stat info;
  return fd > 2 && fstat(fd, &info) == 0 && AimedMode(info.st_mode, 0);
}

static int AimedOrDirectory(int fd) {
  struct stat info;
  return fd > 2 && fstat(fd, &info) == 0 && AimedMode(info.st_mode, 1);
}

static enum Operation OpenKind(int flags) {
  const int writing = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return writing ? OpenWrite : OpenRead;
}

static int NeedsMode(int flags) { return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE; }

/* Opens of devices (the terminal, /dev/null) are not counted; a name that
 * does not exist yet is about to be created and is. */
static int AimedPath(int dirfd, const char* path) {
  struct stat info;
  return fstatat(dirfd, path, &info, 0) != 0 || AimedMode(info.st_mode, 1);
}

static int OpenAt(const char* real, int dirfd, const char* path, int flags, mode_t mode, int at, const void* caller) {
  if (AimedPath(dirfd, path) && Strike(OpenKind(flags), caller)) return -1;
  if (at) return REAL(real, int (*)(int, const char*, int, ...))(dirfd, path, flags, mode);
  return REAL(real, int (*)(const char*, int, ...))(path, flags, mode);
}

#define MODE_ARG(flags)                          \
  mode_t mode = 0;                               \
  if (NeedsMode(flags)) {                        \
    va_list args;                                \
    va_start(args, flags);                       \
    mode = (mode_t)va_arg(args, int);            \
    va_end(args);                                \
  }

int open(const char* path, int flags, ...) {
  MODE_ARG(flags)
  return OpenAt("open", AT_FDCWD, path, flags, mode, 0, CALLER);
}
int open64(const char* path, int flags, ...) {
  MODE_ARG(flags)
  return OpenAt("open64", AT_FDCWD, path, flags, mode, 0, CALLER);
}
int __open_2(const char* path, int flags) { return OpenAt("open", AT_FDCWD, path, flags, 0, 0, CALLER); }
int __open64_2(const char* path, int flags) { return OpenAt("open64", AT_FDCWD, path, flags, 0, 0, CALLER); }
int openat(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags)
  return OpenAt("openat", dirfd, path, flags, mode, 1, CALLER);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  MODE_ARG(flags)
  return OpenAt("openat64", dirfd, path, flags, mode, 1, CALLER);
}
int __openat_2(int dirfd, const char* path, int flags) { return OpenAt("openat", dirfd, path, flags, 0, 1, CALLER); }
int __openat64_2(int dirfd, const char* path, int flags) { return OpenAt("openat64", dirfd, path, flags, 0, 1, CALLER); }
int creat(const char* path, mode_t mode) { return OpenAt("open", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, 0, CALLER); }
int creat64(const char* path, mode_t mode) {
  return OpenAt("open64", AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode, 0, CALLER);
}

/* glibc's temporary-file makers open the file internally, out of reach of
 * the open above, so they are counted as opens for writing themselves. */
int mkstemp(char* pattern) { return Strike(OpenWrite, CALLER) ? -1 : REAL("mkstemp", int (*)(char*))(pattern); }
int mkstemp64(char* pattern) { return Strike(OpenWrite, CALLER) ? -1 : REAL("mkstemp64", int (*)(char*))(pattern); }
int mkostemp(char* pattern, int flags) {
  return Strike(OpenWrite, CALLER) ? -1 : REAL("mkostemp", int (*)(char*, int))(pattern, flags);
}
int mkostemp64(char* pattern, int flags) {
  return Strike(OpenWrite, CALLER) ? -1 : REAL("mkostemp64", int (*)(char*, int))(pattern, flags);
}
int mkstemps(char* pattern, int suffix) {
  return Strike(OpenWrite, CALLER) ? -1 : REAL("mkstemps", int (*)(char*, int))(pattern, suffix);
}
int mkostemps(char* pattern, int suffix, int flags) {
  return Strike(OpenWrite, CALLER) ? -1 : REAL("mkostemps", int (*)(char*, int, int))(pattern, suffix, flags);
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (Aimed(fd) && Strike(Read, CALLER)) return -1;
  return REAL("read", ssize_t(*)(int, void*, size_t))(fd, buffer, size);
}
ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  if (Aimed(fd) && Strike(Read, CALLER)) return -1;
  return REAL("pread", ssize_t(*)(int, void*, size_t, off_t))(fd, buffer, size, offset);
}
ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
  if (Aimed(fd) && Strike(Read, CALLER)) return -1;
  return REAL("pread64", ssize_t(*)(int, void*, size_t, off64_t))(fd, buffer, size, offset);
}
ssize_t readv(int fd, const struct iovec* parts, int count) {
  if (Aimed(fd) && Strike(Read, CALLER)) return -1;
  return REAL("readv", ssize_t(*)(int, const struct iovec*, int))(fd, parts, count);
}

/* What the program draws: writes to a terminal on the standard descriptors. */
static void CountTerminal(int fd, size_t size, const void* caller) {
  if (fd < 0 || fd > 2 || !FromProgram(caller)) return;
  const int saved = errno;
  if (isatty(fd)) {
    ++terminalWrites;
    terminalBytes += (long long)size;
  }
  errno = saved;
}

ssize_t write(int fd, const void* buffer, size_t size) {
  CountTerminal(fd, size, CALLER);
  if (Aimed(fd) && Strike(Write, CALLER)) return -1;
  return REAL("write", ssize_t(*)(int, const void*, size_t))(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  if (Aimed(fd) && Strike(Write, CALLER)) return -1;
  return REAL("pwrite", ssize_t(*)(int, const void*, size_t, off_t))(fd, buffer, size, offset);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset) {
  if (Aimed(fd) && Strike(Write, CALLER)) return -1;
  return REAL("pwrite64", ssize_t(*)(int, const void*, size_t, off64_t))(fd, buffer, size, offset);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
  if (Aimed(fd) && Strike(Write, CALLER)) return -1;
  return REAL("writev", ssize_t(*)(int, const struct iovec*, int))(fd, parts, count);
}

int fsync(int fd) {
  if (FromProgram(CALLER)) TraceDescriptor("fsync", fd);
  if (AimedOrDirectory(fd) && Strike(Fsync, CALLER)) return -1;
  return REAL("fsync", int (*)(int))(fd);
}
int fdatasync(int fd) {
  if (FromProgram(CALLER)) TraceDescriptor("fsync", fd);
  if (AimedOrDirectory(fd) && Strike(Fsync, CALLER)) return -1;
  return REAL("fdatasync", int (*)(int))(fd);
}
int syncfs(int fd) {
  if (FromProgram(CALLER)) TraceDescriptor("fsync", fd);
  if (AimedOrDirectory(fd) && Strike(Fsync, CALLER)) return -1;
  return REAL("syncfs", int (*)(int))(fd);
}
void sync(void) {
  if (FromProgram(CALLER)) Trace("fsync", "(everything)", NULL);
  if (Strike(Fsync, CALLER)) return;
  REAL("sync", void (*)(void))();
}

/* Linux frees the descriptor even when close reports an error, so the
 * injected failure closes it too: a late write error, as NFS reports one. */
int close(int fd) {
  const int strike = Aimed(fd) && Strike(Close, CALLER);
  const int result = REAL("close", int (*)(int))(fd);
  if (!strike) return result;
  errno = chosenErrno;
  return -1;
}

int rename(const char* from, const char* to) {
  if (FromProgram(CALLER)) Trace("rename", from, to);
  if (Strike(Rename, CALLER)) return -1;
  return REAL("rename", int (*)(const char*, const char*))(from, to);
}
/* A name relative to a directory descriptor, as a path from the root. */
static const char* PathAt(int dirfd, const char* path, char* buffer, size_t size) {
  if (dirfd == AT_FDCWD || path[0] == '/') return path;
  char link[64], directory[4096];
  snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
  const ssize_t n = readlink(link, directory, sizeof directory - 1);
  if (n < 0) return path;
  directory[n] = 0;
  snprintf(buffer, size, "%s/%s", directory, path);
  return buffer;
}

static void TraceRename(int fromDir, const char* from, int toDir, const char* to) {
  char fromPath[8192], toPath[8192];
  const int saved = errno;
  Trace("rename", PathAt(fromDir, from, fromPath, sizeof fromPath), PathAt(toDir, to, toPath, sizeof toPath));
  errno = saved;
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
  if (FromProgram(CALLER)) TraceRename(fromDir, from, toDir, to);
  if (Strike(Rename, CALLER)) return -1;
  return REAL("renameat", int (*)(int, const char*, int, const char*))(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  if (FromProgram(CALLER)) TraceRename(fromDir, from, toDir, to);
  if (Strike(Rename, CALLER)) return -1;
  return REAL("renameat2", int (*)(int, const char*, int, const char*, unsigned))(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
  if (Strike(Unlink, CALLER)) return -1;
  return REAL("unlink", int (*)(const char*))(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
  if (Strike(Unlink, CALLER)) return -1;
  return REAL("unlinkat", int (*)(int, const char*, int))(dirfd, path, flags);
}
int remove(const char* path) {
  if (Strike(Unlink, CALLER)) return -1;
  return REAL("remove", int (*)(const char*))(path);
}

ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset, size_t size, unsigned flags) {
  if (Aimed(out) && Strike(CopyRange, CALLER)) return -1;
  return REAL("copy_file_range", ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned))(in, inOffset, out,
                                                                                             outOffset, size, flags);
}
ssize_t sendfile(int out, int in, off_t* offset, size_t size) {
  if (Aimed(out) && Strike(Sendfile, CALLER)) return -1;
  return REAL("sendfile", ssize_t(*)(int, int, off_t*, size_t))(out, in, offset, size);
}
ssize_t sendfile64(int out, int in, off64_t* offset, size_t size) {
  if (Aimed(out) && Strike(Sendfile, CALLER)) return -1;
  return REAL("sendfile64", ssize_t(*)(int, int, off64_t*, size_t))(out, in, offset, size);
}

int ftruncate(int fd, off_t length) {
  if (Aimed(fd) && Strike(Truncate, CALLER)) return -1;
  return REAL("ftruncate", int (*)(int, off_t))(fd, length);
}
int ftruncate64(int fd, off64_t length) {
  if (Aimed(fd) && Strike(Truncate, CALLER)) return -1;
  return REAL("ftruncate64", int (*)(int, off64_t))(fd, length);
}
int fallocate(int fd, int mode, off_t offset, off_t length) {
  if (Aimed(fd) && Strike(Allocate, CALLER)) return -1;
  return REAL("fallocate", int (*)(int, int, off_t, off_t))(fd, mode, offset, length);
}
int fallocate64(int fd, int mode, off64_t offset, off64_t length) {
  if (Aimed(fd) && Strike(Allocate, CALLER)) return -1;
  return REAL("fallocate64", int (*)(int, int, off64_t, off64_t))(fd, mode, offset, length);
}
int posix_fallocate(int fd, off_t offset, off_t length) {
  if (Aimed(fd) && Strike(Allocate, CALLER)) return chosenErrno;
  return REAL("posix_fallocate", int (*)(int, off_t, off_t))(fd, offset, length);
}

int fchmod(int fd, mode_t mode) {
  if (Aimed(fd) && Strike(Chmod, CALLER)) return -1;
  return REAL("fchmod", int (*)(int, mode_t))(fd, mode);
}
int fchown(int fd, uid_t owner, gid_t group) {
  if (Aimed(fd) && Strike(Chown, CALLER)) return -1;
  return REAL("fchown", int (*)(int, uid_t, gid_t))(fd, owner, group);
}

int link(const char* from, const char* to) {
  if (Strike(Link, CALLER)) return -1;
  return REAL("link", int (*)(const char*, const char*))(from, to);
}
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  if (Strike(Link, CALLER)) return -1;
  return REAL("linkat", int (*)(int, const char*, int, const char*, int))(fromDir, from, toDir, to, flags);
}

int flock(int fd, int operation) {
  if (AimedOrDirectory(fd) && Strike(Flock, CALLER)) return -1;
  return REAL("flock", int (*)(int, int))(fd, operation);
}

/* Only the lock requests are aimed at; the rest of fcntl (descriptor
 * flags, duplicates) passes untouched. */
static int IsLockRequest(int command) {
  return command == F_SETLK || command == F_SETLKW || command == F_GETLK || command == F_OFD_SETLK ||
         command == F_OFD_SETLKW || command == F_OFD_GETLK;
}

static int Fcntl(const char* real, int fd, int command, void* argument, const void* caller) {
  if (IsLockRequest(command) && Aimed(fd) && Strike(Lock, caller)) return -1;
  return REAL(real, int (*)(int, int, ...))(fd, command, argument);
}

/* The third argument is an integer or a pointer; either passes as a word. */
#define FCNTL_ARGUMENT(command)        \
  va_list args;                        \
  va_start(args, command);             \
  void* argument = va_arg(args, void*); \
  va_end(args);

int fcntl(int fd, int command, ...) {
  FCNTL_ARGUMENT(command)
  return Fcntl("fcntl", fd, command, argument, CALLER);
}
int fcntl64(int fd, int command, ...) {
  FCNTL_ARGUMENT(command)
  return Fcntl("fcntl64", fd, command, argument, CALLER);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
  if (Aimed(fd) && Strike(SetAttr, CALLER)) return -1;
  return REAL("fsetxattr", int (*)(int, const char*, const void*, size_t, int))(fd, name, value, size, flags);
}
int fremovexattr(int fd, const char* name) {
  if (Aimed(fd) && Strike(SetAttr, CALLER)) return -1;
  return REAL("fremovexattr", int (*)(int, const char*))(fd, name);
}

/* The clone that shares a file's blocks: aimed at the file it fills. Any
 * other request passes untouched. */
int ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  void* argument = va_arg(args, void*);
  va_end(args);
  if ((request == FICLONE || request == FICLONERANGE) && Aimed(fd) && Strike(Clone, CALLER)) return -1;
  return REAL("ioctl", int (*)(int, unsigned long, ...))(fd, request, argument);
}

void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  if ((flags & MAP_ANONYMOUS) == 0 && Aimed(fd) && Strike(Map, CALLER)) return MAP_FAILED;
  return REAL("mmap", void* (*)(void*, size_t, int, int, int, off_t))(address, size, protection, flags, fd, offset);
}
void* mmap64(void* address, size_t size, int protection, int flags, int fd, off64_t offset) {
  if ((flags & MAP_ANONYMOUS) == 0 && Aimed(fd) && Strike(Map, CALLER)) return MAP_FAILED;
  return REAL("mmap64", void* (*)(void*, size_t, int, int, int, off64_t))(address, size, protection, flags, fd, offset);
}

int sync_file_range(int fd, off64_t offset, off64_t size, unsigned int flags) {
  if (Aimed(fd) && Strike(SyncRange, CALLER)) return -1;
  return REAL("sync_file_range", int (*)(int, off64_t, off64_t, unsigned int))(fd, offset, size, flags);
}
