// The caller's screen on the console model: rows 1 to 24 hold the text and
// scroll, row 25 is the viewer's own prompt row, which the text never
// reaches.
#pragma once
#include "platform/console.h"
#include "platform/keyboard.h"
#include "view/view_surface.h"

namespace yarchrn {

inline constexpr char kMorePrompt[] = "(Enter) more, (Q)uit";
inline constexpr char kEndPrompt[] = "(End of file) press any key";

class ConsoleSurface : public ViewSurface {
 public:
  ConsoleSurface(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  void SetAttribute(uint8_t attribute) override;
  void Put(int column, uint8_t glyph) override;
  void LineFeed() override;
  void Clear() override;
  void Beep() override;
  // Shows the more-prompt, waits for a key and erases the prompt. Q, Esc and
  // Ctrl-C end the viewer, and so does input that has ended.
  bool Pause() override;
  // The end of the file: the end prompt and one key.
  void AwaitEnd();

 private:
  // The prompt on row 25, one key, the prompt erased; the key, or none when
  // the input has ended.
  Text Prompt(const Text& prompt);

  Console& console_;
  Keyboard& keyboard_;
  int row_ = 1;
};

}  // namespace yarchrn
