// The export's loop: each piece of the file read as tokens of its format and
// written again in the other's.
#include "view/display_export.h"

#include <cerrno>
#include <cstring>

#include "platform/files/posix_io.h"
#include "view/board_readers.h"

namespace yarchrn {

DisplayExporter::DisplayExporter(const ExportSettings& settings, const ExportNote& note)
    : reader_(MakeDisplayReader(settings.from, settings.caller, settings.keepMacros, settings.utf8)),
      writer_(MakeDisplayWriter(settings.to, note, settings.from != settings.to)),
      canvas_(DrawsOnCanvas(settings.from, settings.to) ? std::make_unique<AnsiCanvas>(*writer_) : nullptr) {}

void DisplayExporter::Feed(std::string_view piece, std::string& out) {
  reader_->Feed(piece, tokens_);
  WriteTokens(out);
}

void DisplayExporter::Finish(std::string& out) {
  reader_->Finish(tokens_);
  WriteTokens(out);
  if (canvas_) canvas_->Finish(out);
}

void DisplayExporter::WriteTokens(std::string& out) {
  out.clear();
  for (const DisplayToken& token : tokens_) {
    if (canvas_) {
      canvas_->Draw(token, out);
    } else {
      writer_->Write(token, out);
    }
  }
  tokens_.clear();
}

Problem ExportDisplay(TextSource& source, const ExportSettings& settings, int fd, const ExportNote& note, Problem* unread,
                      ExportCount* count) {
  DisplayExporter exporter(settings, note);
  std::string piece;
  std::string out;
  for (bool more = true; more;) {
    if (*unread = source.Read(piece); !unread->Ok()) return *unread;
    more = !piece.empty();
    if (more) {
      exporter.Feed(piece, out);
    } else {
      exporter.Finish(out);
    }
    if (!WriteAll(fd, out.data(), out.size())) return {std::strerror(errno)};
    if (count) count->bytes += out.size();
  }
  if (count) count->rows = exporter.Rows();
  return {};
}

}  // namespace yarchrn
