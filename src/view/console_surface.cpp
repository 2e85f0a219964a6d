// The caller's screen drawn on the console model, with the viewer's prompts
// on row 25.
#include "view/console_surface.h"

#include "platform/codes/attribute.h"
#include "platform/run/monotonic.h"
#include "platform/run/fatal.h"

namespace yarchrn {

namespace {
constexpr int kPromptRow = 25;
constexpr int kPromptForeground = 14;  // yellow on black, apart from the text

bool QuitKey(const std::optional<Key>& key) {
  return key == Key::Character('Q') || key == Key::Character('q') || key == kKeyEsc || key == Key::Character(3);
}
}  // namespace

void ConsoleSurface::ShowScreen(const CallerScreen& screen) {
  const int foreground = console_.Foreground();
  const int background = console_.Background();
  for (int row = 1; row <= CallerScreen::kRows; ++row) {
    if (!screen.Touched(row)) continue;
    for (int column = 1; column <= CallerScreen::kColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      const Attribute colours(cell.attr);
      console_.SetColours(colours.Foreground() + (colours.Blinks() ? 16 : 0), colours.Background());
      console_.MoveCursor(row, column);
      console_.PrintText(Text(1, static_cast<char>(cell.ch)));
    }
  }
  console_.SetColours(foreground, background);
}

void ConsoleSurface::Beep() { console_.PrintText("\a"); }

bool ConsoleSurface::Pause(const CallerScreen& screen, const PauseRequest& request) {
  ShowScreen(screen);
  const bool wait = request.prompt == PauseRequest::Prompt::Wait;
  const Text prompt = wait ? kWaitPrompt : request.quit ? kMorePrompt : kMoreOnlyPrompt;
  bool ended = false;
  std::optional<Key> key;
  try {
    key = Prompt(prompt, request.seconds);
  } catch (const FatalError&) {
    // No more keys will come: the viewer ends as if the caller quit.
    ended = true;
  }
  if (ended) return false;
  return !request.quit || !QuitKey(key);
}

// Other keys are taken and the wait goes on; once the input has ended, the
// rest of the time passes without it.
void ConsoleSurface::Delay(const CallerScreen& screen, int tenths) {
  ShowScreen(screen);
  if (!waits_) return;
  const long long deadline = MonotonicMs() + tenths * 100LL;
  for (long long left = tenths * 100LL; left > 0; left = deadline - MonotonicMs()) {
    std::optional<Key> key;
    try {
      key = waits_->KeyWithin(keyboard_, static_cast<int>(left));
    } catch (const FatalError&) {
      waits_->Sleep(static_cast<int>(left));
      return;
    }
    if (!key || QuitKey(key)) return;
  }
}

void ConsoleSurface::AwaitEnd(const CallerScreen& screen) {
  ShowScreen(screen);
  try {
    Prompt(kEndPrompt);
  } catch (const FatalError&) {
  }
}

std::optional<Key> ConsoleSurface::Prompt(const Text& prompt, int seconds) {
  const int foreground = console_.Foreground();
  const int background = console_.Background();
  console_.SetColours(kPromptForeground, 0);
  console_.MoveCursor(kPromptRow, 1);
  console_.PrintText(prompt);
  const auto erase = [&] {
    console_.SetColours(7, 0);
    console_.MoveCursor(kPromptRow, 1);
    console_.PrintText(Blanks(TextLength(prompt)));
    console_.SetColours(foreground, background);
  };
  std::optional<Key> key;
  try {
    key = seconds > 0 && waits_ ? waits_->KeyWithin(keyboard_, seconds * 1000) : keyboard_.WaitKey();
  } catch (const FatalError&) {
    erase();
    throw;
  }
  erase();
  return key;
}

}  // namespace yarchrn
