// yarchrn-view: shows a PCBoard display file (the news file above all) as
// the board shows it to a caller on an 80-column colour terminal. When
// standard output is not a terminal, the screen rows go out as text with
// ANSI colours, for a pager; with --html, as a web page; with --to, the file
// itself in another board's codes.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "platform/clock.h"
#include "platform/codes/cp437.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/long_options.h"
#include "platform/codes/program_title.h"
#include "platform/print_and_end.h"
#include "platform/terminal/terminal.h"
#include "platform/files/fd_output.h"
#include "platform/files/posix_io.h"
#include "platform/files/text_source.h"
#include "view/console_surface.h"
#include "view/content_format.h"
#include "view/display_format.h"
#include "view/display_export.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"
#include "view/output_file.h"
#include "view/page_title.h"
#include "view/sauce.h"
#include "view/terminal_waits.h"
#include "view/text_surface.h"
#include "view/view_note.h"
#include "view/view_options.h"

using namespace yarchrn;

namespace {

// Shows the whole file, or up to a quit at a pause; false after a quit, or
// when the file could not be read (*unread).
template <typename Between>
bool ShowFile(TextSource& source, NewsViewer& viewer, Between between, Problem* unread) {
  std::string piece;
  for (;;) {
    if (*unread = source.Read(piece); !unread->Ok()) return false;
    if (piece.empty()) break;
    if (!viewer.Feed(piece)) return false;
    between();
  }
  viewer.Finish();
  return true;
}

// The refusals of a stream, in the viewer's words.
const StreamAdvice kViewerAdvice = {.terminal = "name the file, or redirect it (yarchrn-view - < NEWS)",
                                    .fifo = "run the viewer as the user who writes to it"};

// Standard output went away (a pager that quit with SIGPIPE ignored) or
// could not take the bytes (a full disk).
struct OutputGone {};

constexpr char kHelpText[] =
    "Shows a PCBoard display file (the news file above all) as a caller sees it.\n"
    "At a terminal: Enter goes on at a pause, Q or Esc quits. To a pipe or file:\n"
    "the rows as UTF-8 text with ANSI colours; with --html, a web page.\n"
    "With --to FORMAT, the file in another board's codes; --from reads one.\n"
    "\n"
    "  --board NAME         the board's name, for @BOARDNAME@\n"
    "  --user NAME          the caller's name, for @USER@ (and @FIRST@)\n"
    "  --set MACRO=VALUE    any information macro's value; may be given again\n"
    "                       (a page or an export shows a guest's values otherwise)\n"
    "  --page-length N      rows between the automatic pauses (23; 0 for none)\n"
    "  --raw                the macros as written; @X, @CLS@ and @MORE@ still act\n"
    "  --html               a web page of the display, to standard output\n"
    "  --to FORMAT          the file in another board's codes, to standard output\n"
    "  --output FILE        with --html or --to: to FILE instead, in one step\n"
    "  --keep-macros        with --to: information macros in the target's own form\n"
    "  --sauce              with --to ansi or utf8: a SAUCE record after the file\n"
    "  --from FORMAT        read the file as that board's (else by its extension;\n"
    "                       .asc by its codes: Ctrl-A, or pipe codes without it)\n";

int WriteError(int error, const std::string& message = "write error") {
  ViewNote(std::string("cannot write to standard output: ") + (error != 0 ? std::strerror(error) : message));
  return 1;
}

// A file that could not be opened or read ("open", "read").
int ReportSourceError(const char* action, const Problem& problem, const char* name) {
  ViewNote(std::string("cannot ") + action + " " + name + ": " + problem.message);
  return 1;
}

int ShowAsText(TextSource& source, const ViewSettings& settings, const char* name) {
  std::ios::sync_with_stdio(false);
  TextSurface surface(std::cout);
  NewsViewer viewer(surface, settings);
  Problem unread;
  try {
    ShowFile(source, viewer, [] {
      if (!std::cout) throw OutputGone{};
    }, &unread);
  } catch (const OutputGone&) {
    return WriteError(errno);
  }
  if (!unread.Ok()) return ReportSourceError("read", unread, name);
  std::cout.flush();
  return std::cout ? 0 : WriteError(errno);
}

// The page's title comes from the file's first piece. A piece that could
// not be read is in *unread; false when out stopped taking the page.
bool WriteHtml(TextSource& source, const ViewSettings& settings, const std::string& name, std::ostream& out,
               Problem* unread) {
  std::string first;
  if (*unread = source.Read(first); !unread->Ok()) return true;
  const bool any = !first.empty();
  long replaced = 0;
  HtmlSurface surface(out, PageTitle(settings.utf8 ? Utf8ToCp437(first, &replaced) : first, name));
  NewsViewer viewer(surface, settings);
  try {
    if (!any || viewer.Feed(first)) {
      ShowFile(source, viewer, [&out] {
        if (!out) throw OutputGone{};
      }, unread);
    }
  } catch (const OutputGone&) {
    return false;
  }
  if (!unread->Ok()) return true;
  surface.Finish();
  out.flush();
  return static_cast<bool>(out);
}

// The page to standard output, or in one step to the --output file (a file
// that cannot be read leaves the old page as it was).
int ShowAsHtml(TextSource& source, const ViewSettings& settings, const ViewOptions& options) {
  const std::string& name = options.file;
  Problem unread;
  if (options.output.empty()) {
    // A page is large: it goes out in large writes.
    FdOutput buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    const bool written = WriteHtml(source, settings, name, out, &unread);
    if (!unread.Ok()) {
      out.flush();  // the page as far as it was read
      return ReportSourceError("read", unread, name.c_str());
    }
    return written ? 0 : WriteError(buffer.Error());
  }
  const Problem problem = WriteOutputFile(options.output, source, [&](int fd) {
    FdOutput buffer(fd);
    std::ostream file(&buffer);
    WriteHtml(source, settings, name, file, &unread);
    if (!unread.Ok()) return unread;
    file.flush();
    return buffer.Failure();
  });
  if (!unread.Ok()) return ReportSourceError("read", unread, name.c_str());
  if (!problem.Ok()) {
    ViewNote("cannot write " + options.output + ": " + problem.message);
    return 1;
  }
  return 0;
}

// The file in another board's codes, to standard output or in one step to
// the --output file, with --sauce its record after it. A line that cannot
// show as it did is noted on the way.
int ExportFile(TextSource& source, const ViewOptions& options, const ViewSettings& view, Clock& clock) {
  const ExportSettings settings{.from = options.from,
                                .to = *options.to,
                                .caller = view.caller,
                                .keepMacros = options.keepMacros,
                                .utf8 = view.utf8};
  const std::string where = options.output.empty() ? "standard output" : options.output;
  // Lines keep their numbers from the file to the export: the note names
  // the file the sysop wrote.
  const std::string file = options.file == "-" ? "standard input" : options.file;
  const ExportNote note = [&file](long line, const std::string& what) {
    ViewNote(file + " line " + std::to_string(line) + ": " + what);
  };
  const std::string title = options.sauce ? SauceTitle(source, options.file) : "";
  Problem unread;
  const auto exportTo = [&](int fd) -> Problem {
    ExportCount count;
    if (Problem problem = ExportDisplay(source, settings, fd, note, &unread, &count); !problem.Ok() || !options.sauce) {
      return problem;
    }
    const std::string trailer = SauceTrailer(title, count, clock);
    if (!WriteAll(fd, trailer.data(), trailer.size())) return {std::strerror(errno)};
    return {};
  };
  if (options.output.empty()) {
    const Problem problem = exportTo(STDOUT_FILENO);
    if (!unread.Ok()) return ReportSourceError("read", unread, options.file.c_str());
    if (!problem.Ok()) return WriteError(0, problem.message);
    return 0;
  }
  // A file that cannot be read leaves the old output as it was.
  const Problem problem = WriteOutputFile(options.output, source, exportTo);
  if (!unread.Ok()) return ReportSourceError("read", unread, options.file.c_str());
  if (!problem.Ok()) {
    ViewNote("cannot write " + where + ": " + problem.message);
    return 1;
  }
  return 0;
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
    Problem unread;
    const bool toTheEnd = ShowFile(source, viewer, [&] {
      if (terminal.PendingSignal() != 0) throw SignalEnd{terminal.PendingSignal()};
    }, &unread);
    if (toTheEnd) surface.AwaitEnd(viewer.Screen());
    if (!unread.Ok()) {
      terminal.Restore();
      status = ReportSourceError("read", unread, name);
    }
  } catch (const SignalEnd& end) {
    signal = end.signal;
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
  ViewOptions options;
  if (const Problem problem = ParseViewOptions(std::vector<std::string>(argv + 1, argv + argc), &options); !problem.Ok()) {
    ViewNote(problem.message);
    std::fputs(kViewUsage, stderr);
    return kUsageError;
  }
  if (options.help) {
    return PrintAndEnd("yarchrn-view", std::string(kViewUsage) + kHelpText + "FORMAT: " + FormatNames() + ".\n");
  }
  if (options.version) return PrintAndEnd("yarchrn-view", VersionLine("yarchrn-view"));
  // A page or an export is published: its caller is a guest. The screen and
  // a pager show the sample caller.
  SystemClock clock;
  SampleCaller caller = options.to || options.html ? SampleCaller::Guest() : SampleCaller(clock);
  for (const auto& [macro, value] : options.values) caller.Set(macro, TypedText(value));
  const char* name = options.file.c_str();
  TextSource source;
  if (const Problem problem = source.Open(name, kViewerAdvice); !problem.Ok()) return ReportSourceError("open", problem, name);
  if (options.fromContent) options.from = FormatByContent(source, options.file);
  ViewSettings settings{
      .caller = options.raw ? nullptr : &caller, .pageLength = options.pageLength, .format = options.from};
  // A PCBoard file written in UTF-8 is read as one, as the install reads it.
  if (options.from == DisplayFormat::PcBoard) {
    TextGuess guess;
    if (const Problem problem = source.Decide(&guess); !problem.Ok()) return ReportSourceError("read", problem, name);
    settings.utf8 = guess.utf8;
  }
  if (options.to) return ExportFile(source, options, settings, clock);
  if (options.html) return ShowAsHtml(source, settings, options);
  if (!isatty(STDOUT_FILENO)) return ShowAsText(source, settings, name);
  return ShowOnTerminal(source, settings, name);
}
