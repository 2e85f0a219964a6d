// The loss note's lines: how many characters became "?" and on which lines,
// the lines cut and the lines left out; and a wait at log-on past a minute.
#include "control/loss_note.h"

#include <unistd.h>

#include "output/block.h"
#include "platform/codes/display_codes.h"
#include "platform/codes/escape.h"
#include "platform/files/posix_io.h"
#include "platform/files/text_stream.h"

namespace yarchrn {

namespace {

// "line 4", "lines 3, 9-14, 20": runs of lines shown as ranges, so that a
// text cut on every line still gives one short line.
std::string LineList(const std::vector<long>& lines) {
  std::string list = lines.size() == 1 ? "line " : "lines ";
  for (size_t i = 0; i < lines.size();) {
    size_t last = i;
    while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1) ++last;
    if (i > 0) list += ", ";
    list += std::to_string(lines[i]);
    if (last > i) list += "-" + std::to_string(lines[last]);
    i = last + 1;
  }
  return list;
}

std::string Counted(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// What follows the lines that hold an information macro without a width.
std::string UnsizedNote(bool one) {
  return std::string(one ? " holds" : " hold") +
         " an information macro without a width (such as @USER@), which the frame counts as written;"
         " a width (@USER:20@) keeps the frame";
}

void AddNote(std::string& note, const std::string& source, const TextLoss& loss, long lastLine, long cutWidth) {
  const auto add = [&](const std::string& what) { note += ReportLine("yarchrn", source + ": " + what); };
  const auto counted = [&](const LostCharacters& lost, const char* one, const char* many, const char* what) {
    if (lost.count > 0) add(Counted(lost.count, one, many) + what + " (" + LineList(lost.lines) + ")");
  };
  counted(loss.replaced, "character", "characters", " that code page 437 cannot show became \"?\"");
  counted(loss.controls, "control character", "control characters", " that callers' terminals act on became \"?\"");
  counted(loss.sequences, "escape sequence", "escape sequences", " other than colours removed");
  if (!loss.cutLines.empty()) {
    add(LineList(loss.cutLines) + " cut at " + std::to_string(cutWidth) + " columns");
  }
  if (!loss.unsizedLines.empty()) add(LineList(loss.unsizedLines) + UnsizedNote(loss.unsizedLines.size() == 1));
  if (loss.restLeftOut) {
    add("the rest of the text after line " + std::to_string(lastLine) + " left out (a stream is read up to " +
        std::to_string(kMaxNewsLines) + " lines or " + std::to_string(kStreamBytes) + " bytes)");
  }
  if (loss.leftOut > 0) {
    add(Counted(loss.leftOut, "line", "lines") + " after line " + std::to_string(lastLine) + " left out");
  }
}

// Whether the writer's cut at width drops more than blanks: a typed row
// holds the editor's blanks to its end, which a width form pushes past it.
bool CutsText(const Text& text, long width, StartColumn start) {
  const size_t last = text.find_last_not_of(' ');
  return last != Text::npos && VisibleWidth(std::string_view(text).substr(0, last + 1), start) > width;
}

// Typed text is cut where the block writer cuts it: a width form or "@POS"
// can take it past its row.
void AddTypedNote(std::string& note, const RunState& run) {
  const Text& title = run.NewsTitle;
  if (CutsText(title, kTitleWidth, std::nullopt)) {
    note += ReportLine("yarchrn", "the title cut at " + std::to_string(kTitleWidth) + " columns");
  }
  if (HoldsUnsizedMacro(title)) note += ReportLine("yarchrn", "the title" + UnsizedNote(true));
  TextLoss loss;
  for (long j = 1; j <= kEditorLines; ++j) {
    const Text& line = run.NewsLines[j];
    if (CutsText(line, kEditorTextWidth, kEditorTextColumn)) loss.cutLines.push_back(j);
    if (HoldsUnsizedMacro(line)) loss.unsizedLines.push_back(j);
  }
  AddNote(note, "typed news", loss, 0, kEditorTextWidth);
}

// The block's "@DELAY:nn@" codes keep a caller waiting at log-on; past a
// minute in all, the row that takes the wait past it is named.
constexpr long kLongWait = 600;  // tenths of a second

// "3 min 20 s", "1 min 0.5 s", "2 min".
std::string Wait(long tenths) {
  std::string wait = std::to_string(tenths / 600) + " min";
  const long rest = tenths % 600;
  if (rest == 0) return wait;
  wait += " " + std::to_string(rest / 10);
  if (rest % 10 != 0) wait += "." + std::to_string(rest % 10);
  return wait + " s";
}

void AddDelayNote(std::string& note, const RunState& run) {
  std::vector<std::pair<std::string, const Text*>> rows;
  if (run.ImportCount > 0) {
    for (long j = 1; j <= run.ImportCount; ++j) {
      rows.emplace_back(run.settings.AsciiFile + " line " + std::to_string(j), &run.NewsLines[j]);
    }
  } else {
    rows.emplace_back("the title", &run.NewsTitle);
    for (long j = 1; j <= kEditorLines; ++j) rows.emplace_back("typed news line " + std::to_string(j), &run.NewsLines[j]);
  }
  long tenths = 0;
  const std::string* over = nullptr;
  for (const auto& [row, text] : rows) {
    tenths += DelayTenths(*text);
    if (!over && tenths > kLongWait) over = &row;
  }
  if (over) note += ReportLine("yarchrn", *over + ": the @DELAY codes add up to " + Wait(tenths) + " at log-on");
}

}  // namespace

std::string TextLossNote(const RunState& run) {
  std::string note;
  AddNote(note, run.settings.ConfigFile, run.ConfigLoss, 0, kBoardNameWidth);
  if (run.ImportCount > 0) {
    AddNote(note, run.settings.AsciiFile, run.ImportLoss, run.ImportCount, kImportTextWidth);
  } else {
    AddTypedNote(note, run);
  }
  AddDelayNote(note, run);
  return note;
}

bool WriteTextLossNote(const RunState& run) {
  const std::string note = TextLossNote(run);
  return note.empty() || WriteAll(STDERR_FILENO, note.data(), note.size());
}

}  // namespace yarchrn
