// The news file's name read from a board's configuration file.
#include "news/news_config.h"

#include "news/news_error.h"
#include "platform/escape.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/names.h"

namespace yarchrn {

std::string NewsFileOfConfig(const std::string& configFile) {
  constexpr long kChannel = 1;
  Files files;
  try {
    files.OpenInput(configFile, kChannel);
    files.SkipLine(kChannel);  // the board's name
    files.SkipLine(kChannel);
    files.ReadNumber(kChannel);
    files.ReadNumber(kChannel);
    const std::string newsFile = files.ReadLine(kChannel);
    files.CloseFile(kChannel);
    if (newsFile.empty()) {
      throw NewsError{kNotChanged, "the configuration file " + Escaped(ShownPath(configFile)) +
                                       " names no news file (its fifth line is empty)"};
    }
    return newsFile;
  } catch (const FatalError& error) {
    throw NewsError{kNotChanged, "cannot read the news file's name from the configuration file " +
                                     Escaped(ShownPath(configFile)) + ": " + error.Message()};
  }
}

}  // namespace yarchrn
