// The editor: the form drawn once, then the key loop over EditGrid, the
// title field and the Esc menu.
#include "compose/editor.h"

#include <algorithm>

#include "platform/codes/attribute.h"
#include "platform/run/fatal.h"
#include "platform/codes/program_title.h"
#include "platform/codes/text.h"
#include "screen/field_input.h"
#include "screen/keys.h"
#include "screen/paint.h"
#include "screen/usage.h"

namespace yarchrn {

namespace {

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

// The column after the row's last non-blank character, where typing goes
// on; column 3 on an empty row, and the last cell when it is taken.
int EndOfText(const RunState& run, int row) {
  const auto& cells = run.EditGrid[row];
  for (int column = kGridLastColumn; column >= kGridFirstColumn; --column) {
    if (cells[column] != ' ') return std::min(column + 1, kGridLastColumn);
  }
  return kGridFirstColumn;
}

// Removes the character under the cursor and pulls the rest of the row one
// column left; a blank enters at the last column. The grid holds characters
// only, so every cell keeps the colours it shows (typed, erased or still
// the form's red).
void DeleteUnder(Console& console, RunState& run, const GridCursor& at) {
  auto& cells = run.EditGrid[at.row];
  std::copy(cells.begin() + at.column + 1, cells.begin() + kGridLastColumn + 1, cells.begin() + at.column);
  cells[kGridLastColumn] = ' ';
  for (int column = at.column; column <= kGridLastColumn; ++column) {
    const Attribute shown(console.At(at.row, column).attr);
    PrintAt(console, Text(1, static_cast<char>(cells[column])), {.row = at.row, .column = column},
            Colours{shown.Foreground(), shown.Background()}, shown.Blinks() ? Blink::On : Blink::Off);
  }
}

// One key of the key loop that moves the cursor or edits the grid.
void EditKey(Console& console, RunState& run, GridCursor& at, Key key) {
  if (key == kKeyUp) {
    if (at.row > kGridFirstRow) at.row -= 1;
  } else if (key == kKeyDown) {
    if (at.row < kGridLastRow) at.row += 1;
  } else if (key == kKeyLeft) {
    if (at.column > kGridFirstColumn) {
      at.column -= 1;
    } else if (at.row > kGridFirstRow) {
      at.row -= 1;
      at.column = kGridLastColumn;
    }
  } else if (key == kKeyRight) {
    StepRight(at);
  } else if (key == kKeyHome) {
    at.column = kGridFirstColumn;
  } else if (key == kKeyEnd) {
    at.column = EndOfText(run, at.row);
  } else if (key == kKeyPageUp) {
    at.row = kGridFirstRow;
  } else if (key == kKeyPageDown) {
    at.row = kGridLastRow;
  } else if (key == kKeyEnter) {
    if (at.row < kGridLastRow) {
      at.row += 1;
      at.column = kGridFirstColumn;
    }
  } else if (key == kKeyTab) {
    Tab(at);
  } else if (key == kKeyShiftTab) {
    if (at.column >= 6) at.column -= 3;
  } else if (key == kKeyBackspace) {
    if (at.column > kGridFirstColumn) {
      at.column -= 1;
      console.MoveCursor(at.row, at.column, Cursor::Shown);
      console.PrintText(" ");
      console.MoveCursor(at.row, at.column, Cursor::Shown);
      run.EditGrid[at.row][at.column] = ' ';
    }
  } else if (key == kKeyDelete) {
    DeleteUnder(console, run, at);
  } else if (key == kKeyInsert) {
    // The grid is always overwritten.
  } else if (key == kKeyRedraw) {
    console.RequestRedraw();
  } else if (key.IsExtended() || IsRefusedByte(key.Char())) {
    // An extended key not named above, a typed character the news cannot
    // hold, or a control character the news would act on: only a beep.
    console.PrintText(CharOf(7));
  } else {
    PrintAt(console, Text(1, static_cast<char>(key.Char())), {.row = at.row, .column = at.column}, Colours{7, 0});
    run.EditGrid[at.row][at.column] = key.Char();
    StepRight(at);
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

// Every column the grid shows is saved: a line holds 76 characters, columns
// 3 to 78.
void SaveGrid(RunState& run) {
  for (int line = 1; line <= 10; ++line) {
    const auto& cells = run.EditGrid[line + kGridFirstRow - 1];
    run.NewsLines[line].assign(cells.begin() + kGridFirstColumn, cells.begin() + kGridLastColumn + 1);
  }
}

// While the form is open a paste is told from typing, however the form is
// left (the terminal's restore turns it off as well).
class PastesMarked {
 public:
  explicit PastesMarked(Console& console) : console_(console) { console_.MarkPastes(true); }
  ~PastesMarked() { console_.MarkPastes(false); }
  PastesMarked(const PastesMarked&) = delete;
  PastesMarked& operator=(const PastesMarked&) = delete;

 private:
  Console& console_;
};

}  // namespace

void EditNews(Platform& platform, RunState& run) {
  Console& console = platform.console;
  DrawForm(console);
  const PastesMarked pastes(console);
  // The title typed so far stands in NewsTitle while it is typed, so that a
  // run ended before Enter keeps it with the rest.
  run.FieldResult =
      FieldInput(platform, Colours{15, 0}, {.row = 9, .column = 12, .maxLength = 60}, "", EscInField::Refused, &run.NewsTitle);
  run.NewsTitle = run.FieldResult;

  GridCursor at;
  // A pasted line end on the last line: the rest of that paste has no line
  // to go to and is dropped, with one beep if there is any.
  enum class Overflow { None, AtLastLine, Dropping } overflow = Overflow::None;
  for (;;) {
    console.MoveCursor(at.row, at.column, Cursor::Shown);
    const Key key = GetKey(platform.keyboard);
    if (key.IsPasted() && overflow != Overflow::None) {
      if (overflow == Overflow::AtLastLine) console.PrintText(CharOf(7));
      overflow = Overflow::Dropping;
      continue;
    }
    overflow = Overflow::None;
    if (key == kKeyEsc && !key.IsPasted()) {
      if (MenuSaves(platform, run)) break;
      continue;
    }
    if (key.IsPasted() && key == kKeyEnter && at.row == kGridLastRow) overflow = Overflow::AtLastLine;
    EditKey(console, run, at, key);
  }
  SaveGrid(run);
}

}  // namespace yarchrn
