// ClearToColour, PrintAt and Frame, each leaving the console as its callers
// expect it.
#include "screen/paint.h"

#include "platform/codes/text.h"

namespace yarchrn {

void ClearToColour(Console& console, int background) {
  console.ClearScreen();
  console.SetColours(7, background);
  // 4000 blanks fill the scrolling area twice over; the rows that scroll in
  // take the new background, so all of rows 1 to 24 end up in it.
  console.PrintText(Blanks(4000));
  console.SetColours(7, 0);
}

void PrintAt(Console& console, const Text& text, Place place, Colours colours, Blink blink) {
  int foreground = colours.foreground;
  if (blink == Blink::On) foreground += 16;
  int column = place.column;
  if (place.align == Align::Centred) column = static_cast<int>(RoundHalfEven(41.0 - TextLength(text) / 2.0));
  console.MoveCursor(place.row, column, Cursor::Hidden);
  console.SetColours(foreground, colours.background);
  console.PrintText(text);
  console.SetColours(7, 0);
}

namespace {

struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

// By FrameLines, from Single.
constexpr FrameChars kFrameLines[] = {
    {218, 191, 192, 217, 196, 179},
    {201, 187, 200, 188, 205, 186},
    {213, 184, 212, 190, 205, 179},
    {214, 183, 211, 189, 196, 186},
};

}  // namespace

void Frame(Console& console, Box box, Colours colours, FrameStyle style) {
  const auto [top, left, bottom, right] = box;
  const int background = colours.background;
  int lit = colours.foreground;
  int shaded = colours.foreground;
  if (style.shade == FrameShade::ShadedBlack) shaded = 0;
  if (style.shade == FrameShade::LitBlack) lit = 0;
  const FrameChars& c = kFrameLines[static_cast<int>(style.lines) - 1];
  auto put = [&](int colour, int row, int column, uint8_t ch, bool lineEnd) {
    console.SetColours(colour, background);
    console.MoveCursor(row, column);
    if (lineEnd) {
      console.PrintLine(CharOf(ch));
    } else {
      console.PrintText(CharOf(ch));
    }
  };
  put(lit, top, left, c.topLeft, true);
  put(shaded, top, right, c.topRight, true);
  put(lit, bottom, left, c.bottomLeft, false);
  put(shaded, bottom, right, c.bottomRight, false);
  for (int r = top + 1; r <= bottom - 1; ++r) {
    put(lit, r, left, c.vertical, false);
    put(shaded, r, right, c.vertical, false);
  }
  const Text run = RepeatChar(right - left - 1, c.horizontal);
  console.SetColours(lit, background);
  console.MoveCursor(top, left + 1);
  console.PrintLine(run);
  console.SetColours(shaded, background);
  console.MoveCursor(bottom, left + 1);
  console.PrintText(run);
}

}  // namespace yarchrn
