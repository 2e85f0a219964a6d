// Reading the configuration file, and who chose what it names.
#include "platform/files/config_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/run/fatal.h"
#include "platform/files/file_access.h"
#include "platform/files/names.h"
#include "platform/files/places.h"
#include "platform/files/posix_io.h"

namespace yarchrn {

namespace {

// The users other than root who may change the file (file_access.h); for a
// run that is not root's, nobody: the kernel keeps such a run to what its
// user may do.
NameChoosers ChoosersOf(const Text& name) {
  NameChoosers choosers;
  if (geteuid() != 0) return choosers;
  WalkedPath walked;
  choosers.file = ShownPath(name);
  if (const Problem problem = FindTarget(name, &walked); !problem.Ok()) {
    choosers.unknown = true;
    choosers.message = problem.message;
    return choosers;
  }
  const FileAccess access(walked);
  choosers.file = walked.Path();
  if (!access.Known()) {
    choosers.unknown = true;
    if (access.Error() != 0) choosers.message = ErrorMessage(access.Error(), false);
    return choosers;
  }
  // Asked by who they are, not by listing the user database (which may be
  // long, or list only some of its users): each owner and ACL user, each
  // group as its least member, and the others' class as a user in no group.
  const auto ask = [&](Account account, std::string name) {
    if (std::string how = access.HowMayChange(account); !how.empty()) {
      choosers.users.push_back({std::move(account), std::move(name), std::move(how)});
    }
  };
  for (const uid_t user : access.Users()) {
    if (user != 0) ask(AccountOf(user), UserName(user));
  }
  for (const gid_t group : access.Groups()) ask(MemberOnly(group), "members of group " + GroupName(group));
  ask(MemberOnly(std::nullopt), "every user");
  return choosers;
}

}  // namespace

BoardConfig ReadBoardConfig(Files& files, long channel, const Text& name, bool readNewsFile) {
  const FatalStep step("while reading the configuration file " + ShownPath(name));
  BoardConfig config;
  files.OpenInput(name, channel);
  // The board name is text for callers' screens; the news file's name is a
  // Linux file name, whose bytes are used as they stand.
  config.encoding = files.ReadEncoding(channel);
  config.boardName = files.ReadLine(channel);
  files.ReadLine(channel);
  files.ReadNumber(channel);
  files.ReadNumber(channel);
  if (readNewsFile) config.newsFile = files.ReadLine(channel);
  files.CloseFile(channel);
  if (readNewsFile) config.newsChoosers = ChoosersOf(name);
  return config;
}

Problem ChoiceProblem(const NameChoosers& choosers, const WalkedPath& walked, unsigned use) {
  if (choosers.users.empty() && !choosers.unknown) return {};
  const std::string wayOut = "a run as root uses a name read from a file only as far as every user who may change "
                             "that file may use it: " +
                             choosers.ownWay + ", or give the run a configuration that only root may change";
  const auto refused = [&](std::string why, std::string message = {}) {
    return Problem{message.empty() ? "Path/File access error" : message, walked.Path(),
                   "named by the configuration file " + choosers.file + ", " + why + "; " + wayOut};
  };
  if (walked.Exists() && S_ISDIR(walked.Info().st_mode)) return refused("and a directory, where a file must be named");
  if (choosers.unknown) return refused("of which it could not be told who may change it", choosers.message);
  const FileAccess access(walked);
  if (!access.Known()) {
    return refused("and the directories on its path could not be looked at as they were walked",
                   access.Error() != 0 ? ErrorMessage(access.Error(), false) : "");
  }
  for (const Chooser& chooser : choosers.users) {
    const Account& user = chooser.account;
    std::string lacks;
    if ((use & kReadsIt) != 0 && walked.Exists() && !access.MayRead(user)) lacks = "read it";
    if (lacks.empty() && (use & kWritesIt) != 0 && !access.MayWrite(user)) {
      lacks = walked.Exists() ? "write it or replace it in its directory" : "make it in its directory";
    }
    if (lacks.empty()) continue;
    const std::string& name = chooser.name;
    return refused("which " + name + " may change (" + name + " " + chooser.how + "), and " + name + " may not " + lacks);
  }
  return {};
}

}  // namespace yarchrn
