#include "control/config.h"

#include "platform/fatal.h"
#include "platform/names.h"

namespace yarchrn {

constexpr long kChannel = 1;

void ReadConfigFile(Platform& platform, RunState& run) {
  Files& files = platform.files;
  Settings& settings = run.settings;
  const FatalStep step("while reading the configuration file " + ShownPath(settings.ConfigFile));
  files.OpenInput(settings.ConfigFile, kChannel);
  settings.BoardName = files.ReadLine(kChannel);
  files.ReadLine(kChannel);
  files.ReadNumber(kChannel);
  files.ReadNumber(kChannel);
  if (settings.NewsFile.empty()) settings.NewsFile = files.ReadLine(kChannel);
  files.CloseFile(kChannel);
  settings.BoardName = TrimBlanks(settings.BoardName);
}

void DeleteOldNews(Platform&, RunState& run) {
  for (int i = 1; i <= 5; ++i) {
    if (!SameText(UpperCase(LeftPart(run.ArgWords[i], 2)), "-D")) continue;
    run.settings.ReplaceOldNews = true;
    return;
  }
}

}  // namespace yarchrn
