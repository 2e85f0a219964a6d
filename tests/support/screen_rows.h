// A display file's screen as the viewer's piped output shows it: the rows
// in order, pauses not waited for; and an export made in memory. Exports and
// imports are checked by comparing such screens, each in what its format
// can hold.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "view/display_export.h"
#include "view/news_viewer.h"

namespace yarchrn::testing {

class RowCollector : public ViewSurface, public RowSink {
 public:
  RowSink* Rows() override { return this; }
  void Row(const ScreenRow& row) override { rows.push_back(row); }
  std::vector<ScreenRow> rows;
};

// Fed in pieces of the given size (0: all at once).
inline std::vector<ScreenRow> ScreenOf(std::string_view bytes, DisplayFormat format, const SampleCaller* caller,
                                       size_t piece = 0) {
  RowCollector surface;
  NewsViewer viewer(surface, {.caller = caller, .pageLength = 0, .format = format});
  const size_t step = piece == 0 ? std::max<size_t>(bytes.size(), 1) : piece;
  for (size_t at = 0; at < bytes.size(); at += step) viewer.Feed(bytes.substr(at, step));
  viewer.Finish();
  return surface.rows;
}

// What of a cell a format can hold: plain text the glyph alone, the others
// all of it.
inline Cell Held(Cell cell, DisplayFormat format) {
  if (format == DisplayFormat::Plain) return Cell{cell.ch, 7};
  return cell;
}

// How two screens are compared: every cell's glyph and colours, or what a
// caller sees (a blank on black the same whatever its foreground or blink).
enum class Compare { Cells, AsShown };

// A blank on black, which shows nothing.
inline bool ShowsNothing(const Cell& cell) { return cell.ch == ' ' && (cell.attr & 0x70) == 0; }

// The first difference between two screens in what the format holds, as
// "row R column C: ..."; empty when there is none.
inline std::string ScreenDifference(const std::vector<ScreenRow>& want, const std::vector<ScreenRow>& got,
                                    DisplayFormat format, Compare compare = Compare::Cells) {
  if (want.size() != got.size()) {
    return std::to_string(want.size()) + " rows wanted, " + std::to_string(got.size()) + " shown";
  }
  for (size_t row = 0; row < want.size(); ++row) {
    for (size_t column = 0; column < want[row].size(); ++column) {
      const Cell a = Held(want[row][column], format);
      const Cell b = Held(got[row][column], format);
      if (a.ch == b.ch && a.attr == b.attr) continue;
      if (compare == Compare::AsShown && ShowsNothing(a) && ShowsNothing(b)) continue;
      std::string wantText;
      std::string gotText;
      for (const Cell& cell : want[row]) wantText += static_cast<char>(cell.ch);
      for (const Cell& cell : got[row]) gotText += static_cast<char>(cell.ch);
      return "row " + std::to_string(row + 1) + " column " + std::to_string(column + 1) + ": wanted " +
             std::to_string(a.ch) + "/" + std::to_string(a.attr) + ", shown " + std::to_string(b.ch) + "/" +
             std::to_string(b.attr) + "\n" + wantText + "\n" + gotText;
    }
  }
  return {};
}

struct Exported {
  std::string bytes;
  std::vector<std::string> notes;  // "line: what"
};

// Fed in pieces of the given size (0: all at once).
inline Exported ExportInMemory(std::string_view bytes, const ExportSettings& settings, size_t piece = 0) {
  Exported exported;
  DisplayExporter exporter(settings, [&exported](long line, const std::string& what) {
    exported.notes.push_back(std::to_string(line) + ": " + what);
  });
  std::string out;
  const size_t step = piece == 0 ? std::max<size_t>(bytes.size(), 1) : piece;
  for (size_t at = 0; at < bytes.size(); at += step) {
    exporter.Feed(bytes.substr(at, step), out);
    exported.bytes += out;
  }
  exporter.Finish(out);
  exported.bytes += out;
  return exported;
}

}  // namespace yarchrn::testing
