// yarchrn-view: shows a PCBoard display file (the news file above all) as
// the board shows it to a caller on an 80-column colour terminal. When
// standard output is not a terminal, the screen rows go out as text with
// ANSI colours, for a pager; with --html, as a web page.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/escape.h"
#include "platform/input_keyboard.h"
#include "platform/program_title.h"
#include "platform/terminal.h"
#include "platform/text_source.h"
#include "view/console_surface.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"
#include "view/terminal_waits.h"
#include "view/text_surface.h"
#include "view/view_options.h"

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

// Standard output went away (a pager that quit with SIGPIPE ignored) or
// could not take the bytes (a full disk).
struct OutputGone {};

constexpr char kHelpText[] =
    "Shows a PCBoard display file (the news file above all) as a caller sees it.\n"
    "At a terminal: Enter goes on at a pause, Q or Esc quits. To a pipe or file:\n"
    "the rows as UTF-8 text with ANSI colours; with --html, a web page.\n";

int WriteError(int error) {
  std::fprintf(stderr, "yarchrn-view: cannot write to standard output: %s\n",
               error != 0 ? std::strerror(error) : "write error");
  return 1;
}

// A file that could not be opened or read; its name escaped, so that it
// cannot act on the terminal that shows the message.
void ReportSourceError(const TextSourceError& error, const char* name) {
  std::fprintf(stderr, "yarchrn-view: cannot %s %s: %s\n", error.action.c_str(), Escaped(name).c_str(),
               error.reason.c_str());
}

// --help and --version: the text on standard output, status 0.
int PrintAndEnd(const std::string& text) {
  errno = 0;
  if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return 0;
  return WriteError(errno);
}

int ShowAsText(TextSource& source, const ViewSettings& settings) {
  std::ios::sync_with_stdio(false);
  TextSurface surface(std::cout);
  NewsViewer viewer(surface, settings);
  try {
    ShowFile(source, viewer, [] {
      if (!std::cout) throw OutputGone{};
    });
  } catch (const OutputGone&) {
    return WriteError(errno);
  }
  std::cout.flush();
  return std::cout ? 0 : WriteError(errno);
}

int ShowAsHtml(TextSource& source, const ViewSettings& settings, const std::string& name) {
  std::ios::sync_with_stdio(false);
  HtmlSurface surface(std::cout, name);
  NewsViewer viewer(surface, settings);
  errno = 0;
  try {
    ShowFile(source, viewer, [] {
      if (!std::cout) throw OutputGone{};
    });
  } catch (const OutputGone&) {
    return WriteError(errno);
  }
  surface.Finish();
  std::cout.flush();
  return std::cout ? 0 : WriteError(errno);
}

int ShowOnTerminal(TextSource& source, const ViewSettings& settings, const char* name) {
  Console console;
  Terminal terminal(console);
  std::unique_ptr<Keyboard> keyboard = MakeInputKeyboard(terminal);
  TerminalWaits waits(terminal);
  ConsoleSurface surface(console, *keyboard, &waits);
  NewsViewer viewer(surface, settings);
  int status = 0;
  int signal = 0;
  try {
    const bool toTheEnd = ShowFile(source, viewer, [&] {
      if (terminal.PendingSignal() != 0) throw SignalEnd{terminal.PendingSignal()};
    });
    if (toTheEnd) surface.AwaitEnd(viewer.Screen());
  } catch (const SignalEnd& end) {
    signal = end.signal;
  } catch (const TextSourceError& error) {
    terminal.Restore();
    ReportSourceError(error, name);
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
  // A file by one of these names is given as ./--help.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return PrintAndEnd(std::string(kViewUsage) + kHelpText);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintAndEnd(VersionLine("yarchrn-view"));
  const auto parsed = ParseViewOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::string* problem = std::get_if<std::string>(&parsed)) {
    if (argc > 1) std::fprintf(stderr, "yarchrn-view: %s\n", Escaped(*problem).c_str());
    std::fputs(kViewUsage, stderr);
    return 1;
  }
  const ViewOptions& options = std::get<ViewOptions>(parsed);
  SystemClock clock;
  SampleCaller caller(clock);
  for (const auto& [macro, value] : options.values) caller.Set(macro, TypedText(value));
  const ViewSettings settings{.caller = options.raw ? nullptr : &caller, .pageLength = options.pageLength};
  const char* name = options.file.c_str();
  try {
    TextSource source(name);
    // The page's title is the file's name, shown as the viewer shows any
    // name: UTF-8 as it is, other bytes as code page 437.
    if (options.html) return ShowAsHtml(source, settings, TextToUtf8(TypedText(options.file)));
    if (!isatty(STDOUT_FILENO)) return ShowAsText(source, settings);
    return ShowOnTerminal(source, settings, name);
  } catch (const TextSourceError& error) {
    ReportSourceError(error, name);
    return 1;
  }
}
