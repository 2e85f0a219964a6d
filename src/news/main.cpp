// yarchrn-news: the news file's blocks listed, kept to the last nights or
// days, dropped one at a time and shown, with what goes out kept in an
// archive.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "news/news_commands.h"
#include "news/news_error.h"
#include "news/news_options.h"
#include "platform/run/fatal.h"
#include "platform/codes/program_title.h"
#include "platform/print_and_end.h"

using namespace yarchrn;

namespace {

constexpr char kHelpText[] =
    "Lists, keeps, drops and shows the blocks that yarchrn put in front of a\n"
    "board's news file. NEWS is the news file, or -C FILE (--config FILE) names\n"
    "the board's configuration, whose news-file line gives it.\n"
    "\n"
    "  list [--json]        one line per entry, newest (1) first\n"
    "  keep N               the newest N entries (the older text counts as one)\n"
    "  keep --days D        the blocks of the last D days, by the local date\n"
    "  keep --bytes S       as many entries from the newest as fit in S bytes\n"
    "  drop K               entry K out (drop 1 undoes the last install)\n"
    "  show K               entry K's bytes to standard output\n"
    "  feed                 an Atom feed of the newest blocks; --url URL where it\n"
    "                       is published, --page-url URL the news page, --entries N\n"
    "                       the most (20), --set MACRO=VALUE a macro's value,\n"
    "                       --output FILE to write it in one step\n"
    "  --archive FILE       with keep and drop: what goes out goes in front of FILE\n"
    "\n"
    "Exit status: 0 done (also when nothing was to be removed), 1 the news could\n"
    "not be read or changed (it is unchanged), 2 a usage error.\n";

int Report(int status, const std::string& message) {
  NewsNote(message);
  if (status == kUsage) std::fputs(kNewsUsage, stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that quits (head, a pager) ends the listing with an error, not
  // the program by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    NewsOptions options;
    if (const Problem problem = ParseNewsOptions(std::vector<std::string>(argv + 1, argv + argc), &options); !problem.Ok()) {
      return Report(kUsage, problem.message);
    }
    if (options.command == NewsCommand::Help) {
      return PrintAndEnd("yarchrn-news", std::string(kNewsUsage) + "\n" + kHelpText);
    }
    if (options.command == NewsCommand::Version) return PrintAndEnd("yarchrn-news", VersionLine("yarchrn-news"));
    std::ios::sync_with_stdio(false);
    RunNewsCommand(options, std::cout);
    std::cout.flush();
    if (!std::cout) return Report(kNotChanged, std::string("cannot write to standard output: ") + std::strerror(errno));
    return kDone;
  } catch (const NewsError& error) {
    return Report(error.status, error.message);
  } catch (const FatalError& error) {
    return Report(kNotChanged, error.Report());
  } catch (const std::bad_alloc&) {
    return Report(kNotChanged, "out of memory; nothing was changed");
  }
}
