// The run's shared variables. main owns one RunState and passes it down;
// the steps of the run write them one after another, never two at once
// (docs/design.md names the writers of each).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "block/geometry.h"
#include "platform/codes/attribute.h"
#include "platform/files/config_file.h"
#include "platform/codes/text.h"

namespace yarchrn {

struct Settings {
  Text ConfigFile;
  Text AsciiFile;
  bool ImportFromFile = false;
  Text NewsFile;
  // Who chose NewsFile besides root, when the configuration named it.
  NameChoosers NewsChoosers;
  // -D: the install replaces the news file by the new block alone; nothing
  // is deleted before the new news is in place.
  bool ReplaceOldNews = false;
  int16_t TimeFormat = 24;
  Text BoardName;
};

// Characters of one kind that a text lost, and the lines (from 1) they
// stood on, in order, each once.
struct LostCharacters {
  long count = 0;
  std::vector<long> lines;
  void Add(long n, long line) {
    if (n == 0) return;
    count += n;
    if (lines.empty() || lines.back() != line) lines.push_back(line);
  }
};

// What a text file lost on the way into the news, told to the sysop when the
// run ends. Lines count from 1.
struct TextLoss {
  LostCharacters replaced;          // code page 437 cannot show them: "?"
  LostCharacters controls;          // callers' terminals act on them: "?"
  LostCharacters sequences;         // escape sequences other than colours, removed
  long leftOut = 0;                 // lines after the last that fits
  bool restLeftOut = false;         // a stream read no further than its bound
  std::vector<long> cutLines;       // lines whose end was cut off
  std::vector<long> unsizedLines;   // lines with an information macro without a width
  bool Any() const {
    return replaced.count > 0 || controls.count > 0 || sequences.count > 0 || leftOut > 0 || restLeftOut ||
           !cutLines.empty() || !unsizedLines.empty();
  }
};
// A word of the command line that has no effect on the run, and why; the
// sysop is told of each when the run ends.
struct IgnoredWord {
  int number;  // 1 for the first word
  Text word;
  std::string why;
};

// The editor's grid on the screen: a row for each of the editor layout's
// lines, in the columns the block shows a typed line in.
constexpr int kGridFirstRow = 10, kGridLastRow = kGridFirstRow + kEditorLines - 1;
constexpr int kGridFirstColumn = static_cast<int>(kEditorTextColumn);
constexpr int kGridLastColumn = static_cast<int>(kEditorTextColumn + kEditorTextWidth - 1);

struct RunState {
  Settings settings;
  std::array<Text, 6> ArgWords;                   // slots 1 to 5
  std::vector<IgnoredWord> IgnoredWords;          // written by RunSequence
  std::array<Text, kMaxNewsLines + 1> NewsLines;  // entries 1 to 500
  Text NewsTitle;
  int ImportCount = 0;
  // Indexed by screen row and column: EditGrid[row][column], rows 10 to 19,
  // columns 3 to 78.
  std::array<std::array<uint8_t, kGridLastColumn + 1>, kGridLastRow + 1> EditGrid{};
  Text FieldResult;
  TextLoss ConfigLoss;  // the board name; written by ReadConfigFile
  TextLoss ImportLoss;  // written by ImportAsciiFile
  // Said on standard error once the run has ended well (other names of the
  // news file that keep the old news); written by StoreNewsBlock.
  std::vector<std::string> InstallNotes;
  // The news file holds the new news; written by StoreNewsBlock.
  bool NewsInstalled = false;
};

}  // namespace yarchrn
