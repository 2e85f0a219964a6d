// FieldInput: a one-line entry field, key by key.
#include "screen/field_input.h"

#include "platform/codes/text.h"
#include "screen/keys.h"

namespace yarchrn {

namespace {

// A key that a field never takes: it would store character 0 (an extended
// key), break the news, or move the caller's cursor (Tab).
bool RefusedInField(Key key, EscInField esc) {
  return key.IsExtended() || IsRefusedByte(key.Char()) || key == kKeyTab ||
         (key == kKeyEsc && esc == EscInField::Refused);
}

Text CharacterText(Key key) { return Text(1, static_cast<char>(key.Char())); }

}  // namespace

Text FieldInput(Platform& platform, Colours colours, Field field, const Text& initial, EscInField esc, Text* typing) {
  const auto [row, column, maxLength] = field;
  Console& console = platform.console;
  Keyboard& keyboard = platform.keyboard;
  // The characters accepted so far: the next key goes to position
  // entered.size() + 1, shown in cursorColumn.
  Text entered;
  int cursorColumn = column;
  // Where a field emptied by Backspace shows its blank.
  const int firstColumn = column + 1;

  // The cursor shows where the next typed character goes.
  console.MoveCursor(row, column, Cursor::Shown);
  console.SetColours(colours.foreground, colours.background);
  if (!TrimBlanks(initial).empty()) {
    console.PrintText(TrimBlanks(initial));
    entered = initial;
    cursorColumn += static_cast<int>(TextLength(initial)) - 1;
  }

  // The next key; Ctrl+L redraws and is no key of the field's. The menu's
  // answer is typed: a paste there is refused, with one beep for the run of
  // pasted keys.
  auto nextKey = [&] {
    Key key = GetKey(keyboard);
    bool pasteRefused = false;
    while (key == kKeyRedraw || (key.IsPasted() && esc == EscInField::Answers)) {
      if (key == kKeyRedraw) {
        console.RequestRedraw();
      } else if (!pasteRefused) {
        console.PrintText(CharOf(7));
        pasteRefused = true;
      }
      key = GetKey(keyboard);
    }
    return key;
  };

  for (;;) {
    cursorColumn += 1;
    console.MoveCursor(std::nullopt, cursorColumn);

    if (typing != nullptr) *typing = entered;
    Key key = nextKey();
    for (;;) {
      if (key == kKeyEsc && esc == EscInField::Answers) return CharacterText(key);
      if (key == kKeyEnter || key == kKeyBackspace || !RefusedInField(key, esc)) break;
      console.PrintText(CharOf(7));
      key = nextKey();
    }

    if (key == kKeyEnter) return TrimBlanks(entered);
    if (key == kKeyBackspace && !entered.empty()) {
      console.MoveCursor(std::nullopt, cursorColumn - 1);
      console.PrintText(" ");
      entered.pop_back();
      cursorColumn -= 2;
      continue;
    }
    if (key == kKeyBackspace) {
      // Nothing entered yet: blank the first position and stay there.
      console.MoveCursor(std::nullopt, firstColumn);
      console.PrintText(" ");
      console.MoveCursor(std::nullopt, firstColumn);
      cursorColumn -= 1;
      continue;
    }
    console.PrintText(CharacterText(key));
    entered += CharacterText(key);
    if (static_cast<int>(entered.size()) < maxLength) continue;

    // The field is full: only Enter and Backspace act.
    for (;;) {
      console.MoveCursor(std::nullopt, cursorColumn);
      const Key next = nextKey();
      if (next == kKeyEsc && esc == EscInField::Answers) return CharacterText(next);
      if (next == kKeyEnter) return TrimBlanks(entered);
      if (next == kKeyBackspace) {
        entered.pop_back();
        console.MoveCursor(std::nullopt, cursorColumn);
        console.PrintText(" ");
        cursorColumn -= 1;
        break;
      }
    }
  }
}

}  // namespace yarchrn
