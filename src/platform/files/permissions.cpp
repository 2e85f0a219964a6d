// Reading a file's access ACL from its extended attribute, and who may
// write what.
#include "platform/files/permissions.h"

#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace yarchrn {

namespace {

constexpr unsigned kAclVersion = 2;
constexpr size_t kHeaderSize = 4, kEntrySize = 8;

unsigned Little(const std::string& bytes, size_t at, size_t size) {
  unsigned value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// The groups a user belongs to, its own group included.
std::vector<gid_t> GroupsOf(uid_t user) {
  const passwd* entry = getpwuid(user);
  if (entry == nullptr) return {};
  int count = 64;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  if (getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<size_t>(count));
    getgrouplist(entry->pw_name, entry->pw_gid, groups.data(), &count);
  }
  groups.resize(static_cast<size_t>(std::max(count, 0)));
  return groups;
}

bool Holds(const std::vector<gid_t>& groups, gid_t group) { return std::find(groups.begin(), groups.end(), group) != groups.end(); }

// A descriptor opened only to stand for a place (O_PATH) has no attributes
// of its own to read; the file it stands for is reached through /proc.
ssize_t GetAttribute(int fd, char* data, size_t size) {
  const ssize_t n = fgetxattr(fd, kAccessAclAttribute, data, size);
  if (n >= 0 || errno != EBADF) return n;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  return getxattr(path.c_str(), kAccessAclAttribute, data, size);
}

}  // namespace

std::optional<AccessAcl> ReadAccessAcl(int fd) {
  std::string raw(1024, '\0');
  ssize_t n = GetAttribute(fd, raw.data(), raw.size());
  if (n < 0 && errno == ERANGE) {
    n = GetAttribute(fd, nullptr, 0);
    if (n > 0) {
      raw.resize(static_cast<size_t>(n));
      n = GetAttribute(fd, raw.data(), raw.size());
    }
  }
  if (n < static_cast<ssize_t>(kHeaderSize)) return std::nullopt;
  raw.resize(static_cast<size_t>(n));
  if (Little(raw, 0, 4) != kAclVersion) return std::nullopt;
  AccessAcl acl;
  acl.raw = raw;
  for (size_t at = kHeaderSize; at + kEntrySize <= raw.size(); at += kEntrySize) {
    acl.entries.push_back({Little(raw, at, 2), Little(raw, at + 2, 2), Little(raw, at + 4, 4)});
  }
  return acl;
}

Account AccountOf(uid_t user) { return Account{user, GroupsOf(user)}; }

std::vector<uid_t> KnownUsers() {
  std::vector<uid_t> users;
  setpwent();
  while (const passwd* entry = getpwent()) users.push_back(entry->pw_uid);
  endpwent();
  std::sort(users.begin(), users.end());
  users.erase(std::unique(users.begin(), users.end()), users.end());
  return users;
}

unsigned AccessOf(uid_t user, const struct stat& info, const std::optional<AccessAcl>& acl) {
  if (user == info.st_uid) return (info.st_mode >> 6) & 7;
  return AccessOf(AccountOf(user), info, acl);
}

bool MayReplaceIn(const Account& user, const struct stat& directory, const std::optional<AccessAcl>& directoryAcl,
                  const struct stat& entry) {
  if (!MayAccess(user, directory, directoryAcl, kMayWrite | kMaySearch)) return false;
  return (directory.st_mode & S_ISVTX) == 0 || user.uid == directory.st_uid || user.uid == entry.st_uid;
}

bool MayAccess(const Account& account, const struct stat& info, const std::optional<AccessAcl>& acl, unsigned want) {
  const auto grants = [want](unsigned permissions) { return (permissions & want) == want; };
  const uid_t user = account.uid;
  if (user == info.st_uid) return grants((info.st_mode >> 6) & 7);
  const std::vector<gid_t>& groups = account.groups;
  if (!acl) return grants(Holds(groups, info.st_gid) ? (info.st_mode >> 3) & 7 : info.st_mode & 7);
  unsigned mask = 7, other = 0;
  for (const AccessAcl::Entry& entry : acl->entries) {
    if (entry.tag == AccessAcl::Mask) mask = entry.permissions;
    if (entry.tag == AccessAcl::Other) other = entry.permissions;
  }
  // A named user's entry decides alone; of the group entries that match,
  // one must grant all that is wanted (the mask limiting both).
  bool inGroup = false;
  for (const AccessAcl::Entry& entry : acl->entries) {
    if (entry.tag == AccessAcl::User && entry.id == user) return grants(entry.permissions & mask);
  }
  for (const AccessAcl::Entry& entry : acl->entries) {
    const bool groupEntry = (entry.tag == AccessAcl::GroupObj && Holds(groups, info.st_gid)) ||
                            (entry.tag == AccessAcl::Group && Holds(groups, entry.id));
    if (!groupEntry) continue;
    inGroup = true;
    if (grants(entry.permissions & mask)) return true;
  }
  return !inGroup && grants(other);
}

unsigned AccessOf(const Account& account, const struct stat& info, const std::optional<AccessAcl>& acl) {
  unsigned access = 0;
  for (const unsigned bit : {kMayRead, kMayWrite, kMaySearch}) {
    if (MayAccess(account, info, acl, bit)) access |= bit;
  }
  return access;
}

bool OthersMayWrite(int directoryFd, const struct stat& directory) {
  if (directory.st_uid != 0 && directory.st_uid != geteuid()) return true;
  if ((directory.st_mode & (S_IWGRP | S_IWOTH)) != 0) return true;
  const std::optional<AccessAcl> acl = ReadAccessAcl(directoryFd);
  if (!acl) return false;
  return std::any_of(acl->entries.begin(), acl->entries.end(), [](const AccessAcl::Entry& entry) {
    return (entry.tag == AccessAcl::User || entry.tag == AccessAcl::Group) && (entry.permissions & kMayWrite) != 0;
  });
}

std::string UserName(uid_t user) {
  const passwd* entry = getpwuid(user);
  return entry != nullptr ? entry->pw_name : std::to_string(user);
}

std::string GroupName(gid_t group) {
  const struct group* entry = getgrgid(group);
  return entry != nullptr ? entry->gr_name : std::to_string(group);
}

}  // namespace yarchrn
