// FieldInput: typing, erasing and refusing keys in a one-line field.
#include "screen/field_input.h"

#include <vector>

#include "platform/text.h"
#include "screen/keys.h"

namespace yarchrn {

namespace {

const Text kEnter = CharOf(kKeyEnter);
const Text kBackspace = CharOf(kKeyBackspace);
const Text kEsc = CharOf(kKeyEsc);

// A key that a field never takes: it would store character 0 (an extended
// key), break the news, or move the caller's cursor (Tab).
bool RefusedInField(const Text& key, EscInField esc) {
  if (key.size() != 1) return true;
  const auto ch = static_cast<uint8_t>(key[0]);
  return RefusedCharacter(ch) || ch == kKeyTab || (ch == kKeyEsc && esc == EscInField::Refused);
}

}  // namespace

Text FieldInput(Platform& platform, Colours colours, Field field, const Text& initial, EscInField esc) {
  const auto [row, column, maxLength] = field;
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
  console.SetColours(colours.foreground, colours.background);
  int c = column;
  const int a0 = column + 1;

  if (!TrimBlanks(initial).empty()) {
    console.PrintText(TrimBlanks(initial));
    n = static_cast<int>(TextLength(initial));
    for (int i = 1; i <= n; ++i) store(i, initial.substr(i - 1, 1));
    c = c + n - 1;
  }

  auto redraw = [&](const Text& key) {
    if (key != CharOf(kKeyRedraw)) return false;
    console.RequestRedraw();
    return true;
  };

  for (;;) {
    // Next position.
    c = c + 1;
    n = n + 1;
    console.MoveCursor(std::nullopt, c);
    bool erased = false;

    Text key;
    for (;;) {
      key = keyboard.WaitKey();
      if (key.empty() || redraw(key)) continue;
      if (key == kEsc && esc == EscInField::Answers) return kEsc;
      if (key == kEnter || key == kBackspace || !RefusedInField(key, esc)) break;
      console.PrintText(CharOf(7));
    }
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
      while (next.empty() || redraw(next)) next = keyboard.WaitKey();
      if (next == kEsc && esc == EscInField::Answers) return kEsc;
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
