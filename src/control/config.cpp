#include "control/config.h"

#include "output/block.h"
#include "platform/cp437.h"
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
  const bool utf8 = files.ReadAsUtf8(kChannel);
  settings.BoardName = files.ReadLine(kChannel);
  if (utf8) {
    TextLoss& loss = run.ConfigLoss;
    settings.BoardName = Utf8ToCp437(settings.BoardName, &loss.replaced);
    if (loss.replaced > 0) loss.replacedLines.push_back(1);
  }
  files.ReadLine(kChannel);
  files.ReadNumber(kChannel);
  files.ReadNumber(kChannel);
  if (settings.NewsFile.empty()) settings.NewsFile = files.ReadLine(kChannel);
  files.CloseFile(kChannel);
  settings.BoardName = TrimBlanks(settings.BoardName);
  // The header has the columns it has: what does not fit there is cut when
  // the block is written.
  TextLoss& loss = run.ConfigLoss;
  if (HoldsUnsizedMacro(settings.BoardName)) loss.unsizedLines.push_back(1);
  if (VisibleWidth(settings.BoardName, std::nullopt) > kBoardNameWidth) loss.cutLines.push_back(1);
}

}  // namespace yarchrn
