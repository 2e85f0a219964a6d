// The checks that a run can write where it will write, made before the
// sysop composes anything.
#include "platform/files/places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/files/names.h"
#include "platform/files/permissions.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

constexpr unsigned kWrite = 2;

bool HasWildcard(const Text& name) { return name.find_first_of("*?") != Text::npos; }

// The sticky rule: in a sticky directory only root, the directory's owner
// and the file's owner may remove or replace the file.
bool StickyKeepsOut(const struct stat& directory, const struct stat& file) {
  const uid_t me = geteuid();
  return (directory.st_mode & S_ISVTX) != 0 && me != 0 && me != directory.st_uid && me != file.st_uid;
}

// The walked file's ACL, looked at without opening the file for reading.
std::optional<AccessAcl> AclOf(const WalkedPath& walked) {
  const int fd = walked.Open(O_PATH);
  if (fd < 0) return std::nullopt;
  std::optional<AccessAcl> acl = ReadAccessAcl(fd);
  close(fd);
  return acl;
}

// When the run may not give the replacement the old owner, the owner's
// access is what the mode and ACL give it on a file of the runner's; a
// problem when that is less than it has now.
Problem OwnerLosesAccess(const WalkedPath& walked, const std::string& what) {
  const struct stat& info = walked.Info();
  const uid_t me = geteuid();
  if (me == 0 || me == info.st_uid) return {};
  const std::optional<AccessAcl> acl = AclOf(walked);
  struct stat replaced = info;
  replaced.st_uid = me;
  const unsigned now = AccessOf(info.st_uid, info, acl), then = AccessOf(info.st_uid, replaced, acl);
  if ((now & ~then) == 0) return {};
  const std::string owner = UserName(info.st_uid);
  return {"Path/File access error", walked.Path(),
          what + " belongs to " + owner + "; replaced by a run as " + UserName(me) + " it would belong to " +
              UserName(me) + " and " + owner + " would lose access it has now: run as " + owner +
              ", or give the access through the file's group (chmod g=u)"};
}

// A group only root or a member may give a file: the replacement of a run
// that can give neither takes another group, whose members would then have
// what the file's own group had beyond everyone else, and that group's
// members lose it. A problem when that is anything.
Problem GroupLosesAccess(const WalkedPath& walked, const std::string& what) {
  const struct stat& info = walked.Info();
  const struct stat& directory = walked.DirectoryInfo();
  if (geteuid() == 0 || getegid() == info.st_gid) return {};
  // A set-group-ID directory gives a new file its own group.
  if ((directory.st_mode & S_ISGID) != 0 && directory.st_gid == info.st_gid) return {};
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  groups.resize(static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  if (std::find(groups.begin(), groups.end(), info.st_gid) != groups.end()) return {};
  if ((((info.st_mode >> 3) & ~info.st_mode) & 7) == 0) return {};
  const std::string name = GroupName(info.st_gid);
  return {"Path/File access error", walked.Path(),
          what + "'s group " + name + " has access to it that others have not; " + UserName(geteuid()) +
              " is no member of " + name + ", so " + what + " as replaced could not keep that group: run as a member of " +
              name + " (sg " + name + "), or as root"};
}

}  // namespace

bool MayWrite(const WalkedPath& walked, uid_t user) {
  if (!walked.Exists()) return (AccessOf(user, walked.DirectoryInfo(), ReadAccessAcl(walked.Directory())) & kWrite) != 0;
  return (AccessOf(user, walked.Info(), AclOf(walked)) & kWrite) != 0;
}

bool IsNullDevice(const struct stat& info) { return S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3); }

Problem DirectoryWriteProblem(int directory) {
  // An unnamed file vanishes when it is closed and leaves nothing behind; it
  // is refused exactly where a real new file would be, root and read-only
  // file systems included.
  const int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return {};
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return FailedWriting();
  // A file system without unnamed files: the permission bits must do.
  if (faccessat(directory, ".", W_OK | X_OK, AT_EACCESS) != 0) return FailedWriting();
  return {};
}

Problem FindTarget(const Text& dosName, WalkedPath* walked) {
  if (TrimBlanks(dosName).empty()) return {"Bad file name", "", "no file named"};
  if (HasWildcard(dosName)) {
    return {"Bad file name", dosName, "a wildcard (\"*\" or \"?\") where one file must be named: write the file's own name"};
  }
  const std::optional<std::string> path = ResolveName(dosName);
  if (!path) return {"Path not found", dosName, DriveHint(dosName)};
  Problem problem = WalkPath(*path, walked);
  if (!problem.Ok() && problem.file.empty()) problem.file = AbsolutePath(*path);
  return problem;
}

Problem ReplaceProblem(const WalkedPath& walked, const std::string& what) {
  const std::string directory = walked.DirectoryPath();
  const auto refused = [&walked](std::string reason) { return Problem{"Path/File access error", walked.Path(), std::move(reason)}; };
  if (walked.Exists()) {
    const struct stat& info = walked.Info();
    if (S_ISDIR(info.st_mode)) return refused("a directory, where a file must be named");
    if (IsNullDevice(info)) return {};
    if (!S_ISREG(info.st_mode)) {
      return refused("a device, FIFO or socket: of the devices only the null device is written; name a plain file");
    }
    if ((info.st_mode & 0222) == 0) return refused("read-only (nobody may write it): make it writable, as on DOS");
    if (geteuid() != 0 && faccessat(walked.Directory(), walked.Name().c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
      return refused(UserName(geteuid()) + " may not write it: run as a user who may (its owner " + UserName(info.st_uid) + ")");
    }
    if (Problem lost = OwnerLosesAccess(walked, what); !lost.Ok()) return lost;
    if (Problem lost = GroupLosesAccess(walked, what); !lost.Ok()) return lost;
    if (StickyKeepsOut(walked.DirectoryInfo(), info)) {
      return refused("in a sticky directory, and it belongs to " + UserName(info.st_uid) +
                     ": the rename that replaces " + what + " may not replace it; run as " + UserName(info.st_uid));
    }
  }
  if (Problem problem = DirectoryWriteProblem(walked.Directory()); !problem.Ok()) {
    problem.file = directory;
    problem.reason = "the directory takes no new file from " + UserName(geteuid()) +
                     " (" + what + " is made anew beside the old and renamed over it): let " + UserName(geteuid()) +
                     " write in it, or run as a user who may";
    return problem;
  }
  return {};
}

Problem FreshNameProblem(int directory, const std::string& name, const std::string& shown) {
  struct stat info{}, here{};
  if (fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || fstat(directory, &here) != 0) return {};
  if (S_ISDIR(info.st_mode)) {
    return {"Path/File access error", shown, "a directory under the name of a temporary file of the run: remove or rename it"};
  }
  if (StickyKeepsOut(here, info)) {
    return {"Path/File access error", shown,
            "a file of " + UserName(info.st_uid) + " under the name of a temporary file of the run, in a sticky directory: " +
                UserName(geteuid()) + " may not remove it; run in a directory of your own"};
  }
  return {};
}

}  // namespace yarchrn
