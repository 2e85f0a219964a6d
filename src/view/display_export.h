// A display file written again in another board's codes: read in pieces
// through the reader of its own format and written piece by piece, so
// memory stays flat however large the file. An ANSI file for a board that
// takes no ANSI goes through the canvas (view/ansi_canvas.h) on its way.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/run/problem.h"
#include "platform/files/text_source.h"
#include "view/ansi_canvas.h"
#include "view/display_writer.h"
#include "view/sample_caller.h"

namespace yarchrn {

struct ExportSettings {
  DisplayFormat from = DisplayFormat::PcBoard;
  DisplayFormat to = DisplayFormat::PcBoard;
  // The values of the information macros; none leaves every macro as
  // written ("--raw").
  const SampleCaller* caller = nullptr;
  // Information macros in the target's own macro form instead of filled.
  bool keepMacros = false;
  // The file, in a format of code page 437, is written in UTF-8.
  bool utf8 = false;
};

class DisplayExporter {
 public:
  DisplayExporter(const ExportSettings& settings, const ExportNote& note);

  // The output for the next piece of the file, in place of what `out` held.
  void Feed(std::string_view piece, std::string& out);
  // The output for the end of the file.
  void Finish(std::string& out);
  // The rows of an 80-column screen that the output so far takes.
  long Rows() const { return writer_->Rows(); }

 private:
  void WriteTokens(std::string& out);

  std::unique_ptr<DisplayReader> reader_;
  std::unique_ptr<DisplayWriter> writer_;
  std::unique_ptr<AnsiCanvas> canvas_;  // none where the tokens go to the writer as they are
  std::vector<DisplayToken> tokens_;
};

// What an export wrote: its bytes, and the rows of an 80-column screen
// they take.
struct ExportCount {
  uint64_t bytes = 0;
  long rows = 0;
};

// Writes the whole file to fd; the system's message when a write fails.
// When the source cannot be read, its problem, in *unread as well. What it
// wrote is counted in *count where one is given.
[[nodiscard]] Problem ExportDisplay(TextSource& source, const ExportSettings& settings, int fd, const ExportNote& note,
                                    Problem* unread, ExportCount* count = nullptr);

}  // namespace yarchrn
