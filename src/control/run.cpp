// The run sequence, and the reasons the usage screen gives when the command
// line or the configuration file will not do.
#include "control/run.h"

#include "compose/editor.h"
#include "compose/import.h"
#include "control/config.h"
#include "control/options.h"
#include "output/store.h"
#include "platform/run/fatal.h"
#include "platform/files/names.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

namespace {

// Why no -C option was found among the five words read.
std::string NoConfigReason(const std::vector<Text>& unread) {
  for (const Text& word : unread) {
    if (SameText(UpperCase(LeftPart(word, 2)), "-C")) {
      return "no -C option among the first five words (the rest are not read)";
    }
  }
  return "no -C option";
}

std::string ConfigReason(const Text& configFile) {
  if (configFile.empty()) return "no name directly after -C (write it without a blank: -Cbbs.cfg)";
  return MissingFileReason("configuration file", configFile);
}

}  // namespace

void RunSequence(Platform& platform, RunState& run, const Text& commandTail) {
  Console& console = platform.console;
  for (Text& line : run.NewsLines) line.clear();
  for (int row = kGridFirstRow; row <= kGridLastRow; ++row) {
    for (int column = kGridFirstColumn; column <= kGridLastColumn; ++column) run.EditGrid[row][column] = ' ';
  }
  ClearToColour(console, 0);
  // An option is found by its first two characters upper-cased, as DOS
  // handed the tail over; the words keep the case they were typed in, so a
  // name finds the file it names.
  const std::vector<Text> unread = SplitCommandLine(commandTail, run.ArgWords);
  const Options options = ScanOptions(run.ArgWords, unread);
  run.IgnoredWords = options.ignored;
  Settings& settings = run.settings;
  if (!options.config) ShowUsage(console, NoConfigReason(unread));
  settings.ConfigFile = *options.config;
  settings.ImportFromFile = options.ascii.has_value();
  settings.AsciiFile = options.ascii.value_or(Text());
  if (!FileExists(settings.ConfigFile)) ShowUsage(console, ConfigReason(settings.ConfigFile));
  settings.NewsFile = options.news.value_or(Text());
  settings.TimeFormat = options.timeFormat ? TimeFormatOf(*options.timeFormat) : int16_t{24};
  settings.ReplaceOldNews = options.replaceOldNews;

  ReadConfigFile(platform, run);
  // Before anything is typed or read: a run that could not install its news
  // would lose what the sysop composed.
  CheckStorePlaces(platform, settings);

  if (settings.ImportFromFile) {
    ImportAsciiFile(platform, run);
  } else {
    EditNews(platform, run);
  }
  StoreNewsBlock(platform, run, settings.ImportFromFile ? BlockVariant::Import : BlockVariant::Editor);
}

}  // namespace yarchrn
