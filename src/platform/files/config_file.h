// The board's configuration file, read one way for every program, and the
// rule for the news file's name a root run reads from it: a name read from
// a file is the choice of every user who may change that file, and a root
// run does with it only what each of them may do themselves.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/codes/cp437.h"
#include "platform/files/files.h"
#include "platform/files/path_walk.h"
#include "platform/files/permissions.h"
#include "platform/codes/text.h"

namespace yarchrn {

// A user other than root who may change the file a name was read from, or
// every member of a group, or every user (then the account is one that has
// that group alone, or none: permissions.h, MemberOnly), and how ("owns it",
// "may replace it in /srv/bbs").
struct Chooser {
  Account account;
  std::string name;  // "ybd", "members of group bbs", "every user"
  std::string how;
};

// Who chose a name a run uses. No users: root alone (the name was on
// root's command line, or read from a file that only root may change, or
// the run is not root's, and the kernel answers for it).
struct NameChoosers {
  std::string file;        // the file the name was read from, from the root; empty when none
  // How root names the file itself instead, in the caller's words: "name
  // the news file on root's command line (-N)".
  std::string ownWay;
  std::vector<Chooser> users;
  bool unknown = false;    // who may change the file could not be told
  std::string message;     // then the system's message that kept it from being told, if one did
};

struct BoardConfig {
  TextEncoding encoding = TextEncoding::Cp437;
  Text boardName;                // line 1 as read
  std::optional<Text> newsFile;  // exactly as read; when it was asked for
  NameChoosers newsChoosers;     // of newsFile, for a root run
};

// Fields 1 to 5 from the start of the file: the encoding (Files::ReadEncoding,
// UTF-16 included), the board's name, a line and two numbers not used, and,
// when readNewsFile, the news file's name (Files' line and number rules).
// Fatal as Files is ("Input past end of file" when it ends before a field
// needed), with the step "while reading the configuration file ...".
BoardConfig ReadBoardConfig(Files& files, long channel, const Text& name, bool readNewsFile);

// What a run will do with the file a chosen name means.
enum NameUse : unsigned { kReadsIt = 1, kWritesIt = 2 };

// A problem ("Path/File access error", the file, why and the way out) when
// one of the choosers may not do with the walked file what the run will:
// read it, write it or replace it through its directory, or make it there
// when it does not exist. Nothing when root alone chose the name.
Problem ChoiceProblem(const NameChoosers& choosers, const WalkedPath& walked, unsigned use);

}  // namespace yarchrn
