#include "compose/editor.h"

#include "platform/fatal.h"
#include "platform/program_title.h"
#include "platform/text.h"
#include "screen/field_input.h"
#include "screen/keys.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

namespace {

// Columns 3 to 76 of a grid row make its saved line; 77 and 78 are shown and
// kept while editing only.
constexpr int kSavedLastColumn = 76;

struct FormText {
  Place place;
  Colours colours;
  Text text;
};

struct FormPanel {
  Box box;
  Colours frame;
  FormText texts[2];
};

// The form, drawn once in this order: each panel's frame, then its inside
// blanked row by row in the frame's background, then its texts.
const FormPanel kFormPanels[] = {
    {Box{.top = 1, .left = 1, .bottom = 4, .right = 80},
     Colours{9, 1},
     {{{.row = 2, .align = Align::Centred}, Colours{14, 1}, "\xAE " + Text(kProgramTitle) + " \xAF"},
      {{.row = 3, .align = Align::Centred}, Colours{10, 1}, kMakersNotice}}},
    {Box{.top = 8, .left = 1, .bottom = 20, .right = 80},
     Colours{12, 4},
     {{{.row = 9, .column = 3}, Colours{14, 4}, "Title"},
      {{.row = 9, .column = 9}, Colours{8, 4}, "\xB3"}}},
};

void DrawForm(Console& console) {
  for (const FormPanel& panel : kFormPanels) {
    const Box& box = panel.box;
    Frame(console, box, panel.frame, kScreenFrame);
    const Text inside = Blanks(box.right - box.left - 1);
    for (int row = box.top + 1; row <= box.bottom - 1; ++row) {
      PrintAt(console, inside, {.row = row, .column = box.left + 1}, Colours{0, panel.frame.background});
    }
    for (const FormText& text : panel.texts) PrintAt(console, text.text, text.place, text.colours);
  }
}

struct GridCursor {
  int row = kGridFirstRow;
  int column = kGridFirstColumn;
};

void Tab(GridCursor& at) {
  at.column += 3;
  if (at.row <= 17 && at.column >= 78) {
    at.row += 1;
    at.column = kGridFirstColumn;
  }
  if (at.row >= 18 && at.column <= 75) at.column += 3;
  // Rows 18 and 19 never wrap: from columns 76 to 78 the last cell is as far
  // as Tab goes.
  if (at.column > kGridLastColumn) at.column = kGridLastColumn;
}

// The next cell, wrapping to the next row; in the last cell of the grid the
// cursor stays, since there is no next cell.
void StepRight(GridCursor& at) {
  if (at.column < kGridLastColumn) {
    at.column += 1;
  } else if (at.row < kGridLastRow) {
    at.row += 1;
    at.column = kGridFirstColumn;
  }
}

// One key of the key loop that moves the cursor or edits the grid.
void EditKey(Console& console, RunState& run, GridCursor& at, int16_t key) {
  switch (key) {
    case kKeyUp:
      if (at.row > kGridFirstRow) at.row -= 1;
      break;
    case kKeyDown:
      if (at.row < kGridLastRow) at.row += 1;
      break;
    case kKeyLeft:
      if (at.column > kGridFirstColumn) {
        at.column -= 1;
      } else if (at.row > kGridFirstRow) {
        at.row -= 1;
        at.column = kGridLastColumn;
      }
      break;
    case kKeyRight:
      StepRight(at);
      break;
    case kKeyHome:
      at.column = kGridFirstColumn;
      break;
    case kKeyEnd:
      at.column = kGridLastColumn;
      break;
    case kKeyPageUp:
      at.row = kGridFirstRow;
      break;
    case kKeyPageDown:
      at.row = kGridLastRow;
      break;
    case kKeyEnter:
      if (at.row < kGridLastRow) {
        at.row += 1;
        at.column = kGridFirstColumn;
      }
      break;
    case kKeyTab:
      Tab(at);
      break;
    case kKeyShiftTab:
      if (at.column >= 6) at.column -= 3;
      break;
    case kKeyBackspace:
      if (at.column > kGridFirstColumn) {
        at.column -= 1;
        console.MoveCursor(at.row, at.column, Cursor::Shown);
        console.PrintText(" ");
        console.MoveCursor(at.row, at.column, Cursor::Shown);
        run.EditGrid[at.row][at.column] = ' ';
      }
      break;
    case kKeyInsert:
    case kKeyDelete:
      break;
    case kKeyRedraw:
      console.RequestRedraw();
      break;
    default: {
      // The low byte: the character of an ordinary key, 0 for an extended key
      // or a typed character the news cannot hold; those, like the control
      // characters the news would act on, only beep.
      const Text ch = LeftPart(WordToText(key), 1);
      if (RefusedCharacter(static_cast<uint8_t>(ch[0]))) {
        console.PrintText(CharOf(7));
        break;
      }
      PrintAt(console, ch, {.row = at.row, .column = at.column}, Colours{7, 0});
      run.EditGrid[at.row][at.column] = static_cast<uint8_t>(ch[0]);
      StepRight(at);
      break;
    }
  }
}

// The Esc menu; true when the answer is save. An abort ends the run here.
bool MenuSaves(Platform& platform, RunState& run) {
  Console& console = platform.console;
  PrintAt(console, "(A)bort, (S)ave, (C)ontinue", {.row = 23, .column = 10}, Colours{12, 0});
  // Esc, the key that opened the menu, closes it again.
  run.FieldResult =
      FieldInput(platform, Colours{15, 0}, {.row = 23, .column = 40, .maxLength = 1}, "", EscInField::Answers);
  const Text answer = UpperCase(run.FieldResult);
  if (SameText(answer, "S")) return true;
  if (SameText(answer, "A")) {
    ClearToColour(console, 0);
    EndRun(0);
  }
  PrintAt(console, Blanks(78), {.row = 23, .column = 2}, Colours{0, 0});
  return false;
}

void SaveGrid(RunState& run) {
  for (int line = 1; line <= 10; ++line) {
    const auto& cells = run.EditGrid[line + kGridFirstRow - 1];
    run.NewsLines[line].assign(cells.begin() + kGridFirstColumn, cells.begin() + kSavedLastColumn + 1);
  }
}

}  // namespace

void EditNews(Platform& platform, RunState& run) {
  Console& console = platform.console;
  DrawForm(console);
  run.FieldResult = FieldInput(platform, Colours{15, 0}, {.row = 9, .column = 12, .maxLength = 60}, "");
  run.NewsTitle = run.FieldResult;

  GridCursor at;
  for (;;) {
    console.MoveCursor(at.row, at.column, Cursor::Shown);
    const int16_t key = GetKey(platform.keyboard);
    if (key == kKeyEsc) {
      if (MenuSaves(platform, run)) break;
      continue;
    }
    EditKey(console, run, at, key);
  }
  SaveGrid(run);
}

}  // namespace yarchrn
