// Installing the block in front of the old news. The old news is copied to
// "Nws.Tmp" before anything else is written, the block goes to "Nws2.Tmp",
// and the interpreter joins the two into the news file, which it replaces
// atomically: at every moment the news file holds its old bytes or the
// complete new content. With -D the block alone replaces it, in the same one
// step. Whatever fails on the way stops the run with the old news intact.
#include "output/store.h"

#include "output/block.h"
#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/places.h"
#include "platform/shell.h"
#include "platform/terminal.h"

namespace yarchrn {

namespace {

constexpr long kChannel = 1;
const char kWhere[] = "StoreNewsBlock";

// Runs a command on which the news depends: a failure ends the run, naming
// the file the command could not read or write.
void RunOrStop(const Command& command, Console& console) {
  const Problem problem = RunCommand(command, console);
  if (problem) Fatal(problem.message, kWhere, {problem.file.empty() ? std::string() : ShownPath(problem.file), {}});
}

// A left-over temporary file is in the way, nothing more: its deletion is
// not looked at.
void DeleteIfPresent(const Text& name, Console& console) {
  if (FileExists(name)) RunCommand(Command::Delete(name, "Del " + name + " >nul"), console);
}

}  // namespace

void CheckStorePlaces(const Text& newsFile) {
  if (const Problem problem = DirectoryWriteProblem(".")) {
    Fatal(problem.message, "CheckStorePlaces",
          {ShownPath("."), "while checking that the current directory can take " + kOldNewsCopy + " and " + kNewBlock});
  }
  if (const Problem problem = ReplaceProblem(newsFile)) {
    Fatal(problem.message, "CheckStorePlaces", {{}, "while checking that the news file " + problem.file + " can be written"});
  }
}

void StoreNewsBlock(Platform& platform, RunState& run, BlockVariant variant) {
  Console& console = platform.console;
  const Text& newsFile = run.settings.NewsFile;
  const bool import = variant == BlockVariant::Import;

  if (!import) console.ClearScreen();
  console.SetColours(0, 0);
  // With -D the old news is not saved: the install below replaces it by the
  // block alone, in its one atomic step.
  const bool hasOldNews = !run.settings.ReplaceOldNews && FileExists(newsFile);
  if (hasOldNews) {
    const FatalStep step("while saving the old news to " + kOldNewsCopy);
    RunOrStop(Command::ScratchCopy({newsFile}, kOldNewsCopy, "copy " + newsFile + " " + kOldNewsCopy + " >nul"), console);
  } else {
    // Left by an interrupted run; it is never joined, as it would bring back
    // news that is no longer there (deleted with -D, say).
    DeleteIfPresent(kOldNewsCopy, console);
  }

  console.SetColours(15, 0);
  DeleteIfPresent(kNewBlock, console);
  {
    const FatalStep step("while writing the new block to " + kNewBlock, ShownPath(kNewBlock));
    ShowBeforeStep();
    platform.files.OpenFreshOutput(kNewBlock, kChannel);
    if (import) {
      WriteImportBlock(platform, run, kChannel);
    } else {
      WriteEditorBlock(platform, run, kChannel);
    }
    platform.files.CloseFile(kChannel);
  }

  if (import) console.MoveCursor(5, 1);
  console.SetColours(0, 0);
  // Whether to join depends on the save alone, not on what "Nws.Tmp" looks
  // like now: saved news whose copy is missing or no plain file makes the
  // join fail instead of the news being replaced. On failure "Nws.Tmp"
  // stays, a second copy of the old news.
  const FatalStep step("while writing the news file " + ShownPath(newsFile));
  if (hasOldNews) {
    RunOrStop(Command::Copy({kNewBlock, kOldNewsCopy}, newsFile,
                            "Copy " + kNewBlock + " + " + kOldNewsCopy + " " + newsFile + " >nul"),
              console);
  } else {
    RunOrStop(Command::Copy({kNewBlock}, newsFile, "Copy " + kNewBlock + " " + newsFile + " >nul"), console);
  }

  // The news is installed; a temporary file that cannot be deleted is left.
  DeleteIfPresent(kOldNewsCopy, console);
  DeleteIfPresent(kNewBlock, console);
  console.SetColours(7, 0);
  if (import) console.MoveCursor(6, 1);
  EndRun(0);
}

}  // namespace yarchrn
