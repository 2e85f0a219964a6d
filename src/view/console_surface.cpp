#include "view/console_surface.h"

#include "platform/fatal.h"

namespace yarchrn {

namespace {
constexpr int kLastTextRow = 24;
constexpr int kPromptRow = 25;
constexpr int kPromptForeground = 14;  // yellow on black, apart from the text
}  // namespace

void ConsoleSurface::SetAttribute(uint8_t attribute) {
  const int blink = attribute & 0x80 ? 16 : 0;
  console_.SetColours((attribute & 0x0F) + blink, (attribute >> 4) & 0x07);
}

void ConsoleSurface::Put(int column, uint8_t glyph) {
  console_.MoveCursor(row_, column);
  console_.PrintText(Text(1, static_cast<char>(glyph)));
}

// The console's own new line scrolls rows 1 to 24 from row 24, filling the
// new row in the current colours as a colour terminal does.
void ConsoleSurface::LineFeed() {
  if (row_ < kLastTextRow) {
    ++row_;
    return;
  }
  console_.MoveCursor(kLastTextRow, 1);
  console_.NewLine();
}

void ConsoleSurface::Clear() {
  console_.ClearScreen();
  row_ = 1;
}

void ConsoleSurface::Beep() { console_.PrintText("\a"); }

bool ConsoleSurface::Pause() {
  const Text key = Prompt(kMorePrompt);
  return !(key.empty() || key == "Q" || key == "q" || key == "\x1B" || key == "\x03");
}

void ConsoleSurface::AwaitEnd() { Prompt(kEndPrompt); }

Text ConsoleSurface::Prompt(const Text& prompt) {
  const int foreground = console_.Foreground();
  const int background = console_.Background();
  console_.SetColours(kPromptForeground, 0);
  console_.MoveCursor(kPromptRow, 1);
  console_.PrintText(prompt);
  Text key;
  try {
    key = keyboard_.WaitKey();
  } catch (const FatalError&) {
    // No more keys will come: the viewer ends as if the caller quit.
  }
  console_.SetColours(7, 0);
  console_.MoveCursor(kPromptRow, 1);
  console_.PrintText(Blanks(TextLength(prompt)));
  console_.SetColours(foreground, background);
  return key;
}

}  // namespace yarchrn
