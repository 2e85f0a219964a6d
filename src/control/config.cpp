// Reading the configuration file: the board's name and the news file's name.
#include "control/config.h"

#include "compose/import.h"
#include "output/block.h"
#include "platform/files/config_file.h"
#include "platform/codes/display_codes.h"
#include "platform/files/names.h"

namespace yarchrn {

constexpr long kChannel = 1;

void ReadConfigFile(Platform& platform, RunState& run) {
  Settings& settings = run.settings;
  BoardConfig config = ReadBoardConfig(platform.files, kChannel, settings.ConfigFile, settings.NewsFile.empty());
  if (config.newsFile) {
    settings.NewsFile = *config.newsFile;
    settings.NewsChoosers = std::move(config.newsChoosers);
    settings.NewsChoosers.ownWay = "name the news file on root's command line (-N)";
  }
  // The name's place in the header depends on its own width: "@POS" in it
  // counts as written. What does not fit is cut when the block is written.
  TextLoss& loss = run.ConfigLoss;
  settings.BoardName =
      TrimBlanks(NewsTextOf(TrimBlanks(config.boardName), config.encoding, {kBoardNameColour, std::nullopt}, 1, loss));
  if (VisibleWidth(settings.BoardName, std::nullopt) > kBoardNameWidth) loss.cutLines.push_back(1);
}

}  // namespace yarchrn
