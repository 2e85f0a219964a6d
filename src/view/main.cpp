// yarchrn-view: shows a PCBoard display file (the news file above all) as
// the board shows it to a caller on an 80-column colour terminal. When
// standard output is not a terminal, the screen rows go out as text with
// ANSI colours, for a pager.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "platform/terminal.h"
#include "view/console_surface.h"
#include "view/news_viewer.h"
#include "view/text_surface.h"
#include "platform/text_source.h"

using namespace yarchrn;

namespace {

// Shows the whole file, or up to a quit at a pause; false after a quit.
template <typename Between>
bool ShowFile(TextSource& source, NewsViewer& viewer, Between between) {
  std::string piece;
  while (source.Read(piece)) {
    if (!viewer.Feed(piece)) return false;
    between();
  }
  viewer.Finish();
  return true;
}

// Standard output went away (a pager that quit with SIGPIPE ignored).
struct OutputGone {};

int ShowAsText(TextSource& source) {
  std::ios::sync_with_stdio(false);
  TextSurface surface(std::cout);
  NewsViewer viewer(surface);
  try {
    ShowFile(source, viewer, [] {
      if (!std::cout) throw OutputGone{};
    });
  } catch (const OutputGone&) {
    return 1;
  }
  surface.Finish();
  std::cout.flush();
  return std::cout ? 0 : 1;
}

int ShowOnTerminal(TextSource& source, const char* name) {
  Console console;
  Terminal terminal(console);
  std::unique_ptr<Keyboard> keyboard = MakeInputKeyboard(terminal);
  ConsoleSurface surface(console, *keyboard);
  NewsViewer viewer(surface);
  int status = 0;
  int signal = 0;
  try {
    const bool toTheEnd = ShowFile(source, viewer, [&] {
      if (terminal.PendingSignal() != 0) throw SignalEnd{terminal.PendingSignal()};
    });
    if (toTheEnd) surface.AwaitEnd();
  } catch (const SignalEnd& end) {
    signal = end.signal;
  } catch (const TextSourceError& error) {
    terminal.Restore();
    std::fprintf(stderr, "yarchrn-view: cannot %s %s: %s\n", error.action.c_str(), name, error.reason.c_str());
    status = 1;
  }
  terminal.Restore();
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: yarchrn-view FILE\n", stderr);
    return 1;
  }
  const char* name = argv[1];
  try {
    TextSource source(name);
    if (!isatty(STDOUT_FILENO)) return ShowAsText(source);
    return ShowOnTerminal(source, name);
  } catch (const TextSourceError& error) {
    std::fprintf(stderr, "yarchrn-view: cannot %s %s: %s\n", error.action.c_str(), name, error.reason.c_str());
    return 1;
  }
}
