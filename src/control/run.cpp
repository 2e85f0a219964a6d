#include "control/run.h"

#include "compose/editor.h"
#include "compose/import.h"
#include "control/config.h"
#include "control/options.h"
#include "output/store.h"
#include "platform/fatal.h"
#include "platform/lock.h"
#include "platform/names.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

void RunSequence(Platform& platform, RunState& run, const Text& commandTail) {
  Console& console = platform.console;
  for (Text& line : run.NewsLines) line.clear();
  for (int row = kGridFirstRow; row <= kGridLastRow; ++row) {
    for (int column = kGridFirstColumn; column <= kGridLastColumn; ++column) run.EditGrid[row][column] = ' ';
  }
  ClearToColour(console, 0);
  if (FindText(commandTail, "-C") == 0) ShowUsage(console);

  SplitCommandLine(commandTail, run.ArgWords);
  Settings& settings = run.settings;
  const std::optional<Text> config = ScanOption(run.ArgWords, "-C");
  if (!config) ShowUsage(console);
  settings.ConfigFile = *config;
  const std::optional<Text> ascii = ScanOption(run.ArgWords, "-F");
  settings.ImportFromFile = ascii.has_value();
  settings.AsciiFile = ascii.value_or(Text());
  if (!FileExists(settings.ConfigFile)) ShowUsage(console);
  settings.NewsFile = ScanOption(run.ArgWords, "-N").value_or(Text());
  const std::optional<Text> timeFormat = ScanOption(run.ArgWords, "-T");
  settings.TimeFormat = timeFormat ? TimeFormatOf(*timeFormat) : int16_t{24};

  ReadConfigFile(platform, run);
  // The run deletes its temporary files once the news is installed: a news
  // file by one of their names would be deleted with them.
  for (const Text& temporary : {kOldNewsCopy, kNewBlock}) {
    if (SameFile(settings.NewsFile, temporary)) Fatal("News file may not be named " + temporary, "RunSequence");
  }
  DeleteOldNews(platform, run);

  if (settings.ImportFromFile) {
    ImportAsciiFile(platform, run);
  } else {
    EditNews(platform, run);
  }
  // Held until the run ends: another run storing into the same news file, or
  // from the same current directory, waits for this one to finish.
  const DirectoryLock lock({kOldNewsCopy, settings.NewsFile});
  StoreNewsBlock(platform, run, settings.ImportFromFile ? BlockVariant::Import : BlockVariant::Editor);
}

}  // namespace yarchrn
