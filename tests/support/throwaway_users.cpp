// Throw-away users, made through useradd and removed at exit.
#include "support/throwaway_users.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"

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

std::string WhyNoThrowawayUsers(Users** users, const std::string& rootReason) {
  if (geteuid() != 0) return "needs root: " + rootReason;
  *users = Users::Get();
  return *users == nullptr ? "useradd could not make the throw-away users" : "";
}

std::vector<std::string> As(const User& user) {
  return {"setpriv", "--reuid=" + user.name, "--regid=" + user.name, "--init-groups"};
}

void Own(const std::filesystem::path& path, const User& user) {
  if (lchown(path.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("cannot give away " + path.string());
}

std::optional<std::string> WithoutRoot(const std::filesystem::path& dir, const std::function<std::string()>& body) {
  if (geteuid() != 0) return body();
  Users* users = Users::Get();
  if (users == nullptr) return std::nullopt;
  const User& user = users->stranger;
  Own(dir, user);
  int channel[2];
  if (pipe(channel) != 0) throw std::runtime_error("cannot make a pipe");
  ChildEnd end;
  {
    ChildProcess child({.body = [&] {
      close(channel[0]);
      if (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0) return 125;
      const std::string result = body();
      return write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size()) ? 0 : 1;
    }});
    close(channel[1]);
    std::string result;
    char buffer[4096];
    ssize_t n;
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0) result.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    end = child.Wait();
    if (end.status == 0) return result;
  }
  throw std::runtime_error("the child as " + user.name + " ended with status " + std::to_string(end.status) +
                           " and signal " + std::to_string(end.signal));
}

}  // namespace yarchrn
