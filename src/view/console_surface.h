// The caller's screen on the console model: rows 1 to 24 hold the text and
// scroll, row 25 is the viewer's own prompt row, which the text never
// reaches.
#pragma once
#include <optional>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "view/view_surface.h"

namespace yarchrn {

inline constexpr char kMorePrompt[] = "(Enter) more, (Q)uit";
inline constexpr char kMoreOnlyPrompt[] = "(Enter) more";
inline constexpr char kWaitPrompt[] = "Press (Enter) to continue";
inline constexpr char kEndPrompt[] = "(End of file) press any key";

// Waiting with a time limit, which the keyboard alone cannot do.
class Waits {
 public:
  virtual ~Waits() = default;
  // A key, or none when the time ran out first.
  virtual std::optional<Key> KeyWithin(Keyboard& keyboard, int milliseconds) = 0;
  // The screen brought up to date, then nothing for that long.
  virtual void Sleep(int milliseconds) = 0;
};

class ConsoleSurface : public ViewSurface {
 public:
  ConsoleSurface(Console& console, Keyboard& keyboard, Waits* waits = nullptr)
      : console_(console), keyboard_(keyboard), waits_(waits) {}

  void Beep() override;
  // Shows the prompt, waits for a key (or the time) and erases the prompt.
  // Q, Esc and Ctrl-C end the viewer where quitting is allowed, and so does
  // input that has ended.
  bool Pause(const CallerScreen& screen, const PauseRequest& request) override;
  void Delay(const CallerScreen& screen, int tenths) override;
  // The end of the file: the end prompt and one key.
  void AwaitEnd(const CallerScreen& screen);
  // The caller's screen onto rows 1 to 24 of the console.
  void ShowScreen(const CallerScreen& screen);

 private:
  // The prompt on row 25, one key, the prompt erased; the key, or none when
  // the input has ended or the time ran out.
  std::optional<Key> Prompt(const Text& prompt, int seconds = 0);

  Console& console_;
  Keyboard& keyboard_;
  Waits* waits_;
};

}  // namespace yarchrn
