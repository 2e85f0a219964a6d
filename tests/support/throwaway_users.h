// Throw-away users for tests that run as root: the board's own user, a
// member of the board's group, and a stranger, made once for a test process
// (useradd, names of its own) and removed when it ends.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace yarchrn {

struct User {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

class Users {
 public:
  // Null when not root, or when useradd could not make them.
  static Users* Get();
  User board, member, stranger;
};

// For a test that needs root and the users: the users in *users, and ""; or
// why the test cannot run here (rootReason says what needs root).
std::string WhyNoThrowawayUsers(Users** users, const std::string& rootReason);

// The command a child goes through to run as the user (setpriv, with the
// user's own groups).
std::vector<std::string> As(const User& user);

// Gives a path (not what a link names) to the user and the user's group;
// throws std::runtime_error when it cannot.
void Own(const std::filesystem::path& path, const User& user);

// What body returns when a user without root's rights works it out, for a
// refusal that root would pass by: in this process when it is not root; as
// root, in a child that has become the stranger (its user and group, no
// other groups), in this process's current directory, which is dir, given
// to the stranger first. Nothing when root has no throw-away users.
std::optional<std::string> WithoutRoot(const std::filesystem::path& dir, const std::function<std::string()>& body);

}  // namespace yarchrn
