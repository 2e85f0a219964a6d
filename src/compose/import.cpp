// The -F path: the text of the news block comes from a text file, or from
// a stream such as a script's output.
#include "compose/import.h"

#include "platform/codes/control_bytes.h"
#include "platform/codes/cp437.h"
#include "platform/codes/display_codes.h"
#include "platform/run/fatal.h"
#include "platform/files/names.h"
#include "platform/terminal/terminal.h"
#include "platform/files/text_stream.h"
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
  // A line kept to its longest may end inside a character, which is cut
  // off with the rest, not turned into "?".
  const size_t kept = readCut && encoding == TextEncoding::Utf8 ? WholeUtf8Length(read) : read.size();
  const Text line =
      NewsTextOf(read.substr(0, kept), encoding, {kNewsTextColour, kImportTextColumn}, lineNumber, loss);
  Text cut = LeftVisible(line, kImportTextWidth, kImportTextColumn);
  // Blanks beyond the frame are no loss.
  if (readCut || line.find_first_not_of(' ', cut.size()) != Text::npos) loss.cutLines.push_back(lineNumber);
  return cut;
}

// Opens the text on the channel, a stream read whole or the file named, and
// gives the step its reading is.
std::string OpenText(Platform& platform, const Text& name, TextLoss& loss) {
  Files& files = platform.files;
  const std::optional<TextStream> stream = OpenTextStream(name);
  if (stream && !stream->problem.Ok()) Fatal(stream->problem.message, "ImportAsciiFile");
  if (stream && !stream->refusal.empty()) ShowUsage(platform.console, stream->refusal);
  if (!stream) {
    if (!FileExists(name)) {
      ShowUsage(platform.console, name.empty() ? "no name directly after -F (write it without a blank: -Fnews.txt)"
                                               : MissingFileReason("text file", name));
    }
    const std::string step = "while reading the text file " + ShownPath(name);
    const FatalStep opening(step);
    ShowBeforeStep();
    files.OpenInput(name, kChannel);
    return step;
  }
  const std::string step = "while reading the text from " + name;
  const FatalStep reading(step);
  ShowBeforeStep();
  StreamText text = ReadTextStream(*stream, kMaxNewsLines);
  if (!text.problem.Ok()) Fatal(text.problem.message, "ImportAsciiFile");
  if (text.bytes.find_first_not_of('\0') == Text::npos) {
    Fatal("Input past end of file", "ImportAsciiFile",
          {.file = "", .step = step + ": it holds no line (" + std::to_string(text.bytesRead) + " bytes read, none of them text)"});
  }
  loss.restLeftOut = text.rest;
  files.OpenText(std::move(text.bytes), kChannel);
  return step;
}

}  // namespace

Text NewsTextOf(const Text& read, TextEncoding encoding, const TextPlace& place, long lineNumber, TextLoss& loss) {
  ControlLoss controls;
  const Text line = ExpandTabs(WithoutControlBytes(read, encoding, place.colour, controls), place.start);
  loss.replaced.Add(controls.replaced, lineNumber);
  loss.controls.Add(controls.controls, lineNumber);
  loss.sequences.Add(controls.sequences, lineNumber);
  if (HoldsUnsizedMacro(line)) loss.unsizedLines.push_back(lineNumber);
  return line;
}

void ImportAsciiFile(Platform& platform, RunState& run) {
  ShowStatusScreen(platform.console);
  const Text& name = run.settings.AsciiFile;
  TextLoss& loss = run.ImportLoss;
  const FatalStep step(OpenText(platform, name, loss));
  Files& files = platform.files;
  const TextEncoding encoding = files.ReadEncoding(kChannel);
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
