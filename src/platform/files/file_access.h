// Who may do what with a walked file, as the kernel decides it for a user
// other than root: every directory from the root down to the file's own
// searched, then the file read, or written or replaced (or, when it does
// not exist, made) through its own directory, by the mode, the ACLs, the
// sticky rule and the user's groups. The directories are looked at along
// the path the walk resolved, one component at a time and through no link.
#pragma once
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/files/path_walk.h"
#include "platform/files/permissions.h"

namespace yarchrn {

class FileAccess {
 public:
  explicit FileAccess(const WalkedPath& walked);

  // False when the directories could not be looked at as the walk found
  // them (a name changed since): then nothing may be told.
  bool Known() const { return known_; }
  // When not known: the system's error that stopped the look, or 0 when a
  // name had changed.
  int Error() const { return error_; }
  const std::string& Path() const { return path_; }

  bool MayRead(const Account& user) const;
  // Write the file or replace it through its directory; for a file that
  // does not exist, make one there.
  bool MayWrite(const Account& user) const;
  // How the user could change what the file holds: it owns the file or a
  // directory on its path (and so may give itself any access there), may
  // write the file, or may replace the file or a directory on its path
  // through the directory it stands in. Empty when it cannot.
  std::string HowMayChange(const Account& user) const;
  // The users to ask about by name: every owner and ACL's user of the file
  // and its directories.
  std::vector<uid_t> Users() const;
  // The groups to ask about: every owning group and ACL's group of the
  // file and its directories.
  std::vector<gid_t> Groups() const;

 private:
  // A directory on the path, and what the path goes on through in it.
  struct Step {
    std::string path;  // the directory's
    struct stat directory {};
    std::optional<AccessAcl> acl;
    bool hasEntry = false;
    struct stat entry {};
  };
  bool Look(const WalkedPath& walked);
  bool MayReach(const Account& user) const;
  // The owners (User) or owning groups (Group) of the file and its
  // directories, and the ids their ACLs name with that tag.
  std::vector<unsigned> Named(unsigned tag) const;
  std::vector<Step> steps_;  // the last one: the file's own directory and the file
  std::optional<AccessAcl> acl_;
  std::string path_;
  bool known_ = false;
  int error_ = 0;
};

// The account of a member of the group who has no other group and owns
// nothing, and of a user in no group at all (no group: the others' class):
// what every member of a group, or every user, may do at the least.
Account MemberOnly(std::optional<gid_t> group);

// The users other than root who may read the one file but not the other.
std::vector<uid_t> ReadersBeyond(const FileAccess& file, const FileAccess& other);

}  // namespace yarchrn
