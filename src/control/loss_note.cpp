// The loss note's lines: how many characters became "?" and on which lines,
// the lines cut and the lines left out.
#include "control/loss_note.h"

#include <unistd.h>

#include "platform/posix_io.h"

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

void AddNote(std::string& note, const Text& file, const TextLoss& loss, long lastLine) {
  const std::string start = "yarchrn: " + file + ": ";
  if (loss.replaced > 0) {
    note += start + Counted(loss.replaced, "character", "characters") +
            " that code page 437 cannot show became \"?\" (" + LineList(loss.replacedLines) + ")\n";
  }
  if (!loss.cutLines.empty()) note += start + LineList(loss.cutLines) + " cut at 70 columns\n";
  if (loss.leftOut > 0) {
    note += start + Counted(loss.leftOut, "line", "lines") + " after line " + std::to_string(lastLine) +
            " left out\n";
  }
}

}  // namespace

std::string TextLossNote(const RunState& run) {
  std::string note;
  AddNote(note, run.settings.ConfigFile, run.ConfigLoss, 0);
  AddNote(note, run.settings.AsciiFile, run.ImportLoss, run.ImportCount);
  return note;
}

bool WriteTextLossNote(const RunState& run) {
  const std::string note = TextLossNote(run);
  return note.empty() || WriteAll(STDERR_FILENO, note.data(), note.size());
}

}  // namespace yarchrn
