#include "screen/keys.h"

#include <vector>

#include "platform/text.h"

namespace yarchrn {

int16_t GetKey(Keyboard& keyboard) {
  // WaitKey blocks in poll() rather than spinning on PollKey: the same keys
  // arrive in the same order, and an idle editor costs no CPU.
  Text key;
  while (key.empty()) key = keyboard.WaitKey();
  return TextToWord(key + CharOf(0));
}

namespace {

const Text kEnter = "\r";
const Text kBackspace = "\b";

// The next key; a character the news cannot hold beeps and gives no key.
Text RefusingWait(Console& console, Keyboard& keyboard) {
  Text key = keyboard.WaitKey();
  if (key != kRefusedCharacter) return key;
  console.PrintText(CharOf(7));
  return Text();
}

}  // namespace

Text FieldInput(Platform& platform, int foreground, int background, int row, int column, int maxLength,
                const Text& initial) {
  Console& console = platform.console;
  Keyboard& keyboard = platform.keyboard;
  // fieldChars[n]: the key text accepted at position n (from 1).
  std::vector<Text> fieldChars(static_cast<size_t>(maxLength) + 2);
  auto store = [&](int n, const Text& key) {
    if (static_cast<size_t>(n) >= fieldChars.size()) fieldChars.resize(n + 1);
    fieldChars[n] = key;
  };
  auto finish = [&](int n) {
    Text joined;
    for (int i = 1; i <= n - 1; ++i) joined += fieldChars[i];
    return TrimBlanks(joined);
  };

  console.MoveCursor(row, column);
  int n = 0;
  console.SetColours(foreground, background);
  int c = column;
  const int a0 = column + 1;

  if (!TrimBlanks(initial).empty()) {
    console.PrintText(TrimBlanks(initial));
    n = static_cast<int>(TextLength(initial));
    for (int i = 1; i <= n; ++i) store(i, initial.substr(i - 1, 1));
    c = c + n - 1;
  }

  for (;;) {
    // Next position.
    c = c + 1;
    n = n + 1;
    console.MoveCursor(std::nullopt, c);
    bool erased = false;

    Text key;
    while (key.empty()) key = RefusingWait(console, keyboard);
    store(n, key);

    if (key == kEnter) return finish(n);  // at n = 1: nothing entered, empty
    if (key == kBackspace && n >= 2) {
      console.MoveCursor(std::nullopt, c - 1);
      console.PrintText(" ");
      n = n - 2;
      c = c - 2;
      erased = true;
    } else if (key == kBackspace) {
      // Nothing entered yet: blank the first position and stay there.
      console.MoveCursor(std::nullopt, a0);
      console.PrintText(" ");
      console.MoveCursor(std::nullopt, a0);
      n = 0;
      c = c - 1;
      continue;
    }
    if (!erased) console.PrintText(key);
    if (maxLength > n) continue;

    // The field is full: only Enter and Backspace act.
    for (;;) {
      console.MoveCursor(std::nullopt, c);
      Text next;
      while (next.empty()) next = RefusingWait(console, keyboard);
      if (next == kEnter) return finish(n + 1);
      if (next == kBackspace) {
        n = n - 1;
        console.MoveCursor(std::nullopt, c);
        console.PrintText(" ");
        c = c - 1;
        break;
      }
    }
  }
}

}  // namespace yarchrn
