// Reading the configuration file: the board's name and the news file's name.
#include "control/config.h"

#include "compose/import.h"
#include "output/block.h"
#include "platform/display_codes.h"
#include "platform/fatal.h"
#include "platform/names.h"

namespace yarchrn {

constexpr long kChannel = 1;

void ReadConfigFile(Platform& platform, RunState& run) {
  Files& files = platform.files;
  Settings& settings = run.settings;
  const FatalStep step("while reading the configuration file " + ShownPath(settings.ConfigFile));
  files.OpenInput(settings.ConfigFile, kChannel);
  // The board name is text for callers' screens; the news file's name is a
  // Linux file name, whose bytes are used as they stand.
  const TextEncoding encoding = files.ReadEncoding(kChannel);
  const Text boardName = files.ReadLine(kChannel);
  files.ReadLine(kChannel);
  files.ReadNumber(kChannel);
  files.ReadNumber(kChannel);
  if (settings.NewsFile.empty()) settings.NewsFile = files.ReadLine(kChannel);
  files.CloseFile(kChannel);
  // The name's place in the header depends on its own width: "@POS" in it
  // counts as written. What does not fit is cut when the block is written.
  TextLoss& loss = run.ConfigLoss;
  settings.BoardName = TrimBlanks(NewsTextOf(TrimBlanks(boardName), encoding, {kBoardNameColour, std::nullopt}, 1, loss));
  if (VisibleWidth(settings.BoardName, std::nullopt) > kBoardNameWidth) loss.cutLines.push_back(1);
}

}  // namespace yarchrn
