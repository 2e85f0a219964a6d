// The directories on a walked file's path, looked at again from the root,
// and the kernel's access rules over them for one user.
#include "platform/files/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files/file_handle.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

FileAccess::FileAccess(const WalkedPath& walked) : path_(walked.Path()) { known_ = Look(walked); }

bool FileAccess::Look(const WalkedPath& walked) {
  const std::string directoryPath = walked.DirectoryPath();
  if (walked.Name() == "." || directoryPath.empty() || directoryPath.front() != '/') return false;
  // Each failed look keeps its error; a name that is no longer what the
  // walk found is a change.
  const auto failed = [this](bool system) {
    error_ = system ? errno : 0;
    return false;
  };
  FileHandle at(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (at.Get() < 0) return failed(true);
  std::string shown = "/";
  for (const std::string& part : PathComponents(directoryPath)) {
    Step step;
    step.path = shown;
    if (fstat(at.Get(), &step.directory) != 0) return failed(true);
    step.acl = ReadAccessAcl(at.Get());
    if (part == "." || part == "..") return failed(false);
    if (fstatat(at.Get(), part.c_str(), &step.entry, AT_SYMLINK_NOFOLLOW) != 0) return failed(errno != ENOENT);
    if (!S_ISDIR(step.entry.st_mode)) return failed(false);
    step.hasEntry = true;
    FileHandle next(openat(at.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.Get() < 0) return failed(errno != ENOENT && errno != ENOTDIR && errno != ELOOP);
    struct stat entered {};
    if (fstat(next.Get(), &entered) != 0) return failed(true);
    if (!SameInode(entered, step.entry)) return failed(false);
    steps_.push_back(step);
    at = std::move(next);
    shown = JoinedPath(shown, part);
  }
  struct stat last {};
  if (fstat(at.Get(), &last) != 0) return failed(true);
  if (!SameInode(last, walked.DirectoryInfo())) return failed(false);
  steps_.push_back(Step{.path = shown,
                        .directory = walked.DirectoryInfo(),
                        .acl = ReadAccessAcl(walked.Directory()),
                        .hasEntry = walked.Exists(),
                        .entry = walked.Info()});
  if (walked.Exists()) {
    const FileHandle file(walked.Open(O_PATH));
    if (file.Get() < 0) return failed(errno != EEXIST);
    acl_ = ReadAccessAcl(file.Get());
  }
  return true;
}

bool FileAccess::MayReach(const Account& user) const {
  return known_ && std::all_of(steps_.begin(), steps_.end(), [&user](const Step& step) {
           return MayAccess(user, step.directory, step.acl, kMaySearch);
         });
}

bool FileAccess::MayRead(const Account& user) const {
  if (!MayReach(user) || !steps_.back().hasEntry) return false;
  return MayAccess(user, steps_.back().entry, acl_, kMayRead);
}

bool FileAccess::MayWrite(const Account& user) const {
  if (!MayReach(user)) return false;
  const Step& own = steps_.back();
  if (!own.hasEntry) return MayAccess(user, own.directory, own.acl, kMayWrite | kMaySearch);
  return MayAccess(user, own.entry, acl_, kMayWrite) || MayReplaceIn(user, own.directory, own.acl, own.entry);
}

std::string FileAccess::HowMayChange(const Account& user) const {
  if (!known_ || steps_.empty()) return {};
  const Step& own = steps_.back();
  if (own.hasEntry && own.entry.st_uid == user.uid) return "owns it";
  if (own.hasEntry && MayAccess(user, own.entry, acl_, kMayWrite)) return "may write it";
  for (size_t i = 0; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    if (step.directory.st_uid == user.uid) return "owns " + step.path;
    if (!step.hasEntry || !MayReplaceIn(user, step.directory, step.acl, step.entry)) continue;
    const std::string entry = i + 1 < steps_.size() ? steps_[i + 1].path : path_;
    return entry == path_ ? "may replace it in " + step.path : "may replace " + entry;
  }
  return {};
}

std::vector<unsigned> FileAccess::Named(unsigned tag) const {
  std::vector<unsigned> ids;
  const auto add = [&ids, tag](const struct stat& info, const std::optional<AccessAcl>& acl) {
    ids.push_back(tag == AccessAcl::User ? info.st_uid : info.st_gid);
    if (!acl) return;
    for (const AccessAcl::Entry& entry : acl->entries) {
      if (entry.tag == tag) ids.push_back(entry.id);
    }
  };
  for (const Step& step : steps_) add(step.directory, step.acl);
  if (!steps_.empty() && steps_.back().hasEntry) add(steps_.back().entry, acl_);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::vector<uid_t> FileAccess::Users() const {
  const std::vector<unsigned> ids = Named(AccessAcl::User);
  return {ids.begin(), ids.end()};
}

std::vector<gid_t> FileAccess::Groups() const {
  const std::vector<unsigned> ids = Named(AccessAcl::Group);
  return {ids.begin(), ids.end()};
}

// No file and no ACL entry can name the user id -1 (chown takes it as "leave
// the owner"), so this account owns nothing and is named by no entry.
Account MemberOnly(std::optional<gid_t> group) {
  Account account{.uid = static_cast<uid_t>(-1), .groups = {}};
  if (group) account.groups.push_back(*group);
  return account;
}

std::vector<uid_t> ReadersBeyond(const FileAccess& file, const FileAccess& other) {
  // Only a note for the sysop at a terminal: the user database is asked as
  // far as it lists its users.
  std::vector<uid_t> users = KnownUsers(), beyond;
  for (const uid_t user : file.Users()) users.push_back(user);
  for (const uid_t user : other.Users()) users.push_back(user);
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  for (const uid_t user : users) {
    const Account account = AccountOf(user);
    if (user != 0 && file.MayRead(account) && !other.MayRead(account)) beyond.push_back(user);
  }
  return beyond;
}

}  // namespace yarchrn
