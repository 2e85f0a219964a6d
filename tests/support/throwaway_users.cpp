// Throw-away users, made through useradd and removed at exit.
#include "support/throwaway_users.h"

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace yarchrn {
namespace {

// Another test process may hold the password files a moment: tried again.
bool Shell(const std::string& command) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::vector<std::string>& Made() {
  static std::vector<std::string> names;
  return names;
}

// The member first: a group keeps its name while it has members.
void RemoveMade() {
  for (auto name = Made().rbegin(); name != Made().rend(); ++name) Shell("userdel " + *name);
  Made().clear();
}

Users* Make() {
  if (geteuid() != 0 || std::system("command -v useradd >/dev/null 2>&1") != 0) return nullptr;
  Made();  // made before the exit handler, so that it is still there when that runs
  std::atexit(RemoveMade);
  auto* users = new Users;
  const std::string tag = std::to_string(getpid());
  const std::string names[3] = {"ybd" + tag, "yst" + tag, "ymb" + tag};
  User* slots[3] = {&users->board, &users->stranger, &users->member};
  for (int i = 0; i < 3; ++i) {
    if (!Shell("useradd -M -U -s /usr/sbin/nologin " + names[i])) break;
    Made().push_back(names[i]);
    const passwd* entry = getpwnam(names[i].c_str());
    if (entry == nullptr) break;
    *slots[i] = {names[i], entry->pw_uid, entry->pw_gid};
  }
  if (Made().size() == 3 && Shell("usermod -aG " + names[0] + " " + names[2])) return users;
  RemoveMade();
  delete users;
  return nullptr;
}

}  // namespace

Users* Users::Get() {
  static Users* users = Make();
  return users;
}

std::vector<std::string> As(const User& user) {
  return {"setpriv", "--reuid=" + user.name, "--regid=" + user.name, "--init-groups"};
}

void Own(const std::filesystem::path& path, const User& user) {
  if (lchown(path.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("cannot give away " + path.string());
}

}  // namespace yarchrn
