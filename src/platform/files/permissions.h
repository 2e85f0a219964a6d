// Who may do what with a file, as the kernel decides it: the mode's classes
// and the POSIX ACL (read from its extended attribute, so that no library
// is needed). Used to keep the news file's access as it was, and to tell
// which names another user could change under a run.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace yarchrn {

// The attribute that holds a file's access ACL.
inline constexpr char kAccessAclAttribute[] = "system.posix_acl_access";

// An access ACL as the kernel stores it; empty entries: the mode alone.
struct AccessAcl {
  enum Tag : unsigned { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20 };
  struct Entry {
    unsigned tag;
    unsigned permissions;  // 4 read, 2 write, 1 search
    unsigned id;           // a user or group id for User and Group
  };
  std::vector<Entry> entries;
  std::string raw;  // the attribute's bytes, to set on another file as they are
};

// The file's access ACL; nothing when it has none beyond its mode (or the
// file system keeps none).
std::optional<AccessAcl> ReadAccessAcl(int fd);

// The permission bits of a file's mode and ACL entries.
inline constexpr unsigned kMayRead = 4, kMayWrite = 2, kMaySearch = 1;

// A user as the kernel checks its access: the user and every group it is
// in, its own and the supplementary ones of the group file.
struct Account {
  uid_t uid = 0;
  std::vector<gid_t> groups;
};

// The account of a user (no groups when the user database knows none).
Account AccountOf(uid_t user);

// The users of the user database (passwd, and what else the system's name
// service lists), each once.
std::vector<uid_t> KnownUsers();

// The permission bits (4, 2, 1) that a user would have on a file with this
// owner, group, mode and ACL.
unsigned AccessOf(uid_t user, const struct stat& info, const std::optional<AccessAcl>& acl);
unsigned AccessOf(const Account& user, const struct stat& info, const std::optional<AccessAcl>& acl);
// Whether the user has every bit of want at once, as the kernel checks a
// request for several (write and search on a directory, say): one ACL entry
// must grant them all.
bool MayAccess(const Account& user, const struct stat& info, const std::optional<AccessAcl>& acl, unsigned want);

// Whether a user other than root may remove, rename or replace the entry in
// the directory: write and search on the directory, and in a sticky
// directory ownership of the directory or of the entry.
bool MayReplaceIn(const Account& user, const struct stat& directory, const std::optional<AccessAcl>& directoryAcl,
                  const struct stat& entry);

// Whether a user other than the owner (and other than root) may write the
// directory: such a user can change the names in it under a run.
bool OthersMayWrite(int directoryFd, const struct stat& directory);

// The name of a user, or its number when it has none.
std::string UserName(uid_t user);

// The name of a group, or its number when it has none.
std::string GroupName(gid_t group);

}  // namespace yarchrn
