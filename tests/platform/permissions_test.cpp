// Who may write a file, by the mode's classes and the ACL's entries.
#include "platform/files/permissions.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>

namespace yarchrn {
namespace {

// A user the system knows, and its own group: the class it falls in on a
// file of someone else's follows from its groups.
struct Known {
  uid_t user;
  gid_t group;
};

Known Me() {
  const passwd* entry = getpwuid(geteuid());
  return {geteuid(), entry != nullptr ? entry->pw_gid : getegid()};
}

TEST(PermissionsTest, AccessFollowsTheClassesAndTheAcl) {
  const Known me = Me();
  const uid_t someoneElse = me.user + 4242;
  const gid_t otherGroup = me.group + 4242;
  using Tag = AccessAcl;
  struct Case {
    const char* name;
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::optional<AccessAcl> acl;
    unsigned expected;
  };
  const Case cases[] = {
      {"the owner has the owner's bits", me.user, otherGroup, 0640, std::nullopt, 6},
      {"a member has the group's", someoneElse, me.group, 0640, std::nullopt, 4},
      {"anyone else the others'", someoneElse, otherGroup, 0604, std::nullopt, 4},
      {"nobody else", someoneElse, otherGroup, 0640, std::nullopt, 0},
      {"a named entry, under the mask", someoneElse, otherGroup, 0640,
       AccessAcl{{{Tag::UserObj, 6, 0}, {Tag::User, 6, me.user}, {Tag::GroupObj, 4, 0}, {Tag::Mask, 4, 0}, {Tag::Other, 0, 0}}, ""},
       4},
      {"a named group the user is in", someoneElse, otherGroup, 0660,
       AccessAcl{{{Tag::UserObj, 6, 0}, {Tag::GroupObj, 0, 0}, {Tag::Group, 6, me.group}, {Tag::Mask, 6, 0}, {Tag::Other, 0, 0}}, ""},
       6},
      {"the others' entry when no group matches", someoneElse, otherGroup, 0664,
       AccessAcl{{{Tag::UserObj, 6, 0}, {Tag::GroupObj, 6, 0}, {Tag::Mask, 6, 0}, {Tag::Other, 4, 0}}, ""}, 4},
      {"the owner whatever the entries", me.user, otherGroup, 0600,
       AccessAcl{{{Tag::UserObj, 6, 0}, {Tag::User, 0, me.user}, {Tag::Mask, 0, 0}, {Tag::Other, 0, 0}}, ""}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat info{};
    info.st_uid = c.owner;
    info.st_gid = c.group;
    info.st_mode = S_IFREG | c.mode;
    EXPECT_EQ(AccessOf(me.user, info, c.acl), c.expected);
  }
}

// Write and search on a directory are asked for together, as the kernel asks
// before a rename: one entry must grant both, and the sticky rule keeps out
// who owns neither the directory nor the entry.
TEST(PermissionsTest, ReplacingInADirectoryNeedsOneEntryThatGrantsAll) {
  const uid_t user = 5000, owner = 5001;
  const gid_t first = 6000, second = 6001, other = 6002;
  const Account account{user, {first, second}};
  using Tag = AccessAcl;
  struct Case {
    const char* name;
    mode_t mode;
    std::optional<AccessAcl> acl;
    uid_t entryOwner;
    bool replaces;
  };
  const Case cases[] = {
      {"the others may write", 0777, std::nullopt, owner, true},
      {"write without search", 0772, std::nullopt, owner, false},
      {"sticky, the entry another's", 01777, std::nullopt, owner, false},
      {"sticky, the entry the user's", 01777, std::nullopt, user, true},
      {"one group entry grants both", 0770,
       AccessAcl{{{Tag::UserObj, 7, 0}, {Tag::GroupObj, 0, 0}, {Tag::Group, 3, first}, {Tag::Mask, 7, 0}, {Tag::Other, 0, 0}}, ""},
       owner, true},
      {"two group entries grant one each", 0770,
       AccessAcl{{{Tag::UserObj, 7, 0}, {Tag::GroupObj, 0, 0}, {Tag::Group, 2, first}, {Tag::Group, 1, second},
                  {Tag::Mask, 7, 0}, {Tag::Other, 7, 0}}, ""},
       owner, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct stat directory{}, entry{};
    directory.st_uid = owner;
    directory.st_gid = other;
    directory.st_mode = S_IFDIR | c.mode;
    entry.st_uid = c.entryOwner;
    EXPECT_EQ(MayReplaceIn(account, directory, c.acl, entry), c.replaces);
  }
}

}  // namespace
}  // namespace yarchrn
