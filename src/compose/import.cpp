// The -F path: the text of the news block comes from a text file.
#include "compose/import.h"

#include "platform/control_bytes.h"
#include "platform/cp437.h"
#include "platform/display_codes.h"
#include "platform/fatal.h"
#include "platform/names.h"
#include "platform/terminal.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

namespace {

constexpr long kChannel = 1;

void ShowStatusScreen(Console& console) {
  ClearToColour(console, 0);
  Frame(console, Box{.top = 1, .left = 1, .bottom = 3, .right = 80}, Colours{9, 1}, kScreenFrame);
  PrintAt(console, Blanks(78), {.row = 2, .column = 2}, Colours{1, 1});
  PrintAt(console, "Creating File", {.row = 2, .align = Align::Centred}, Colours{14, 1});
}

// A line as the block shows it, cut to the width of the frame in visible
// columns.
Text NewsLineOf(const Text& read, bool readCut, TextEncoding encoding, long lineNumber, TextLoss& loss) {
  const Text line = NewsTextOf(read, encoding, {kNewsTextColour, kImportTextColumn}, lineNumber, loss);
  Text cut = LeftVisible(line, kImportTextWidth, kImportTextColumn);
  // Blanks beyond the frame are no loss.
  if (readCut || line.find_first_not_of(' ', cut.size()) != Text::npos) loss.cutLines.push_back(lineNumber);
  return cut;
}

}  // namespace

Text NewsTextOf(const Text& read, TextEncoding encoding, const TextPlace& place, long lineNumber, TextLoss& loss) {
  long replaced = 0;
  Text line = ToCp437(read, encoding, &replaced);
  loss.replaced.Add(replaced, lineNumber);
  ControlLoss controls;
  line = ExpandTabs(WithoutControlBytes(line, place.colour, controls), place.start);
  loss.controls.Add(controls.controls, lineNumber);
  loss.sequences.Add(controls.sequences, lineNumber);
  if (HoldsUnsizedMacro(line)) loss.unsizedLines.push_back(lineNumber);
  return line;
}

void ImportAsciiFile(Platform& platform, RunState& run) {
  ShowStatusScreen(platform.console);
  const Text& name = run.settings.AsciiFile;
  if (!FileExists(name)) {
    ShowUsage(platform.console, name.empty() ? "no name directly after -F (write it without a blank: -Fnews.txt)"
                                             : MissingFileReason("text file", name));
  }

  Files& files = platform.files;
  const FatalStep step("while reading the text file " + ShownPath(name));
  ShowBeforeStep();
  files.OpenInput(name, kChannel);
  const TextEncoding encoding = files.ReadEncoding(kChannel);
  TextLoss& loss = run.ImportLoss;
  // A line is read before the end is tested, so a file without any line
  // stops the run with "Input past end of file" instead of giving an empty block.
  int count = 0;
  do {
    ++count;
    const Text read = files.ReadLine(kChannel);
    run.NewsLines[count] = NewsLineOf(read, files.LineCut(kChannel), encoding, count, loss);
  } while (!files.EndOfFile(kChannel) && count < kMaxNewsLines);
  // What does not fit is counted, so that the sysop hears of it.
  while (!files.EndOfFile(kChannel)) {
    files.SkipLine(kChannel);
    ++loss.leftOut;
  }
  files.CloseFile(kChannel);
  run.ImportCount = count;
}

}  // namespace yarchrn
