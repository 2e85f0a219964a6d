// yarchrn: composes a block of board news and installs it in front of the
// news file. Every way a run ends comes back here, so the terminal is
// restored and the files are closed in one place.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "control/loss_note.h"
#include "control/options.h"
#include "control/report.h"
#include "control/run.h"
#include "output/store.h"
#include "platform/command_tail.h"
#include "platform/codes/escape.h"
#include "platform/terminal/input_keyboard.h"
#include "platform/files/posix_io.h"
#include "platform/codes/program_title.h"
#include "platform/print_and_end.h"
#include "platform/terminal/screen_text.h"
#include "platform/terminal/terminal.h"
#include "screen/usage.h"

using namespace yarchrn;

namespace {

bool WriteAll(int fd, const std::string& text) { return yarchrn::WriteAll(fd, text.data(), text.size()); }

// The report with a note after its step.
FatalError WithNote(const FatalError& error, const std::string& note) {
  return FatalError(error.Message(), error.Where(), {error.File(), error.Step().empty() ? note : error.Step() + "; " + note});
}

// Standard error shows on the very terminal the screen was drawn on: the
// report is already there to read.
bool ErrorsShowOnTheScreen(const Terminal& terminal) {
  if (!terminal.ShowsScreen() || !isatty(STDERR_FILENO)) return false;
  struct stat out{}, err{};
  return fstat(STDOUT_FILENO, &out) == 0 && fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) return PrintAndEnd("yarchrn", UsageHelpText());
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) return PrintAndEnd("yarchrn", VersionLine("yarchrn"));

  Console console;
  Terminal terminal(console);
  std::unique_ptr<Keyboard> keyboard = MakeInputKeyboard(terminal);
  SystemClock clock;
  Files files;
  Platform platform{console, *keyboard, clock, files};
  RunState run;

  const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  int status = 0;
  int signal = 0;
  bool showScreen = false;  // without a terminal: the screen says why the run failed
  std::string reason;       // the usage screen's reason
  std::string report;       // the fatal report's line
  bool ended = false;       // through EndRun: installed, aborted or the usage screen
  std::optional<KeptNews> kept;
  try {
    try {
      RunSequence(platform, run, TypedCommandTail(argc, argv));
    } catch (const std::bad_alloc&) {
      Fatal("Out of memory", "yarchrn");
    }
  } catch (const RunEnd& end) {
    ended = true;
    status = end.status;
    showScreen = status != 0;
    reason = end.reason;
  } catch (const FatalError& failure) {
    // What the sysop typed is kept before the report, which names the file.
    kept = KeepTypedNews(run);
    const FatalError error = kept->typed ? WithNote(failure, KeptNewsNote(*kept)) : failure;
    report = error.Report();
    try {
      status = ReportFatal(platform, error, interactive && terminal.ShowsScreen());
    } catch (const SignalEnd& end) {
      signal = end.signal;
    } catch (const FatalError&) {
      // The key could not be read (input gone): the report stands as shown.
    }
    status = 255;
  } catch (const SignalEnd& end) {
    signal = end.signal;
  }
  files.CloseAll();
  // A signal that came while nothing waited for a key let the run finish
  // its step (the news file is never left half-written); it ends it now.
  if (signal == 0) signal = terminal.PendingSignal();
  // SIGHUP, SIGTERM or SIGQUIT before the news is installed keeps what was
  // typed, here rather than in the handler, which only noted the signal;
  // Ctrl+C (SIGINT) ends the run with nothing written.
  if (signal != 0 && signal != SIGINT && !ended && !kept) kept = KeepTypedNews(run);
  terminal.Restore();
  // Below the restored screen, or all there is without a terminal (a cron
  // mail): only what a person needs, never the drawing of a status screen
  // or of the editor form.
  std::string errors;
  if (showScreen && !terminal.ShowsScreen()) errors += ScreenText(console);
  if (!reason.empty()) errors += ReportLine("yarchrn", reason);
  if (!report.empty() && !ErrorsShowOnTheScreen(terminal)) errors += ReportLine("yarchrn", report);
  // After a hang-up nobody reads the line: the file is all there is.
  if (report.empty() && kept && kept->typed && signal != SIGHUP) errors += ReportLine("yarchrn", KeptNewsNote(*kept));
  if (!errors.empty() && !WriteAll(STDERR_FILENO, errors)) status = status ? status : 1;
  // Told once the terminal is back, so that they stay on the sysop's screen;
  // notes only, which change nothing in how the run ended.
  WriteAll(STDERR_FILENO, IgnoredWordsNote(run.IgnoredWords));
  if (status == 0 && signal == 0) {
    WriteTextLossNote(run);
    for (const std::string& note : run.InstallNotes) WriteAll(STDERR_FILENO, ReportLine("yarchrn", note));
  }
  if (signal != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
  return status;
}
