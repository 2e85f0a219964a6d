// What every reader of another board's display files promises, over
// arbitrary bytes: a file read in pieces shows exactly as read at once; an
// export to every format writes the same bytes however the file comes in;
// and written as PCBoard's codes (the bytes a caller's terminal acts on
// aside, which every export writes as "?") it shows the same screen. An
// ANSI file keeps its escape sequences for that, since it is drawn on the
// caller's screen and written row by row, and shows the same to a caller
// (a blank on black the same whatever its foreground); in the other
// formats the sequences are left out of it, since PCBoard's codes have no
// cursor moves.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "platform/codes/cp437.h"
#include "support/fixed_clock.h"
#include "support/screen_rows.h"

namespace yarchrn::fuzz {

inline int CheckReader(DisplayFormat format, const uint8_t* data, size_t size) {
  using namespace yarchrn::testing;
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  FixedClock clock("03-14-2026", "09:30:15");
  SampleCaller caller(clock);
  const size_t piece = size % 7 + 1;

  const std::vector<ScreenRow> whole = ScreenOf(file, format, &caller);
  YARCHRN_FUZZ_CHECK(ScreenDifference(whole, ScreenOf(file, format, &caller, piece), DisplayFormat::PcBoard).empty());

  for (DisplayFormat to : {DisplayFormat::Ansi, DisplayFormat::Utf8, DisplayFormat::Pipe, DisplayFormat::CtrlA,
                           DisplayFormat::Wildcat, DisplayFormat::Telegard, DisplayFormat::Plain,
                           DisplayFormat::PcBoard}) {
    const ExportSettings settings{.from = format, .to = to, .caller = &caller};
    YARCHRN_FUZZ_CHECK(ExportInMemory(file, settings).bytes == ExportInMemory(file, settings, piece).bytes);
  }

  const bool drawn = DrawsOnCanvas(format, DisplayFormat::PcBoard);
  std::string plain;
  for (char byte : file) {
    const auto code = static_cast<uint8_t>(byte);
    const bool acting = code != '\t' && code != '\n' && code != '\r' && code != '\x1B' && IsActingCode(code);
    if ((byte != '\x1B' || drawn) && byte != '\x1A' && !acting) plain += byte;
  }
  // A UTF-8 character may decode to such a byte too (an arrow is byte 24):
  // there the screens agree only where the text is ASCII.
  const bool decodesToActing = format == DisplayFormat::Utf8 &&
                               std::any_of(plain.begin(), plain.end(), [](char byte) { return (byte & 0x80) != 0; });
  if (decodesToActing) return 0;
  const std::string pcboard = ExportInMemory(plain, {.from = format, .to = DisplayFormat::PcBoard, .caller = &caller}).bytes;
  YARCHRN_FUZZ_CHECK(ScreenDifference(ScreenOf(plain, format, &caller), ScreenOf(pcboard, DisplayFormat::PcBoard, &caller),
                                      DisplayFormat::PcBoard, drawn ? Compare::AsShown : Compare::Cells)
                         .empty());
  return 0;
}

}  // namespace yarchrn::fuzz
