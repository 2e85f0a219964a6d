// Screen painting: ClearToColour, PrintAt and Frame. Each leaves the console
// in the state its callers rely on (colours, cursor, visibility).
#pragma once
#include "platform/terminal/console.h"

namespace yarchrn {

// A foreground (0 to 15) on a background (0 to 7), in the PC's colour numbers.
struct Colours {
  int foreground;
  int background;
};

enum class Align { AtColumn, Centred };

// Where PrintAt starts a text: at the column, or centred on the row (the
// column is then not used).
struct Place {
  int row;
  int column = 0;
  Align align = Align::AtColumn;
};

enum class Blink { Off, On };

// A frame's edges by row and column, the edges included.
struct Box {
  int top;
  int left;
  int bottom;
  int right;
};

// The characters of a frame's lines.
enum class FrameLines { Single = 1, Double = 2, DoubleHorizontal = 3, DoubleVertical = 4 };

// The colours of a frame's two parts: the lit part (top-left corner, top and
// left edges, bottom-left corner) and the shaded part (the rest). One of them
// may be black; Flat draws both in the frame's colour.
enum class FrameShade { Flat = 0, ShadedBlack = 1, LitBlack = 2 };

struct FrameStyle {
  FrameLines lines;
  FrameShade shade;
};

// The style of every frame the screens draw: a single line, its top and left
// edges black.
inline constexpr FrameStyle kScreenFrame{FrameLines::Single, FrameShade::LitBlack};

void ClearToColour(Console& console, int background);
void PrintAt(Console& console, const Text& text, Place place, Colours colours, Blink blink = Blink::Off);
void Frame(Console& console, Box box, Colours colours, FrameStyle style);

}  // namespace yarchrn
