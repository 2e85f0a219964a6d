// FieldInput: the one-line entry fields of the editor form and its menu.
#pragma once
#include "platform/platform.h"
#include "screen/paint.h"

namespace yarchrn {

// What Esc does in a field: the title refuses it (a caller's terminal would
// start a control sequence there); the menu takes it as its answer, which
// ends the field at once with the Esc character as the text. The menu takes
// typed keys only: pasted ones are refused.
enum class EscInField { Refused, Answers };

// Where a field sits: typing starts one column right of the given column,
// on the given row, and takes at most maxLength positions.
struct Field {
  int row;
  int column;
  int maxLength;
};

// A one-line entry field in the given colours; returns the entered text, trimmed of blanks (the
// caller stores it in FieldResult).
// Refused keys (see IsRefusedByte, and Tab and every extended key, which
// would store character 0) beep and take no position; Ctrl+L redraws. The
// cursor is shown where the next character goes, and stays shown. typing,
// when given, holds what the field holds so far while a key is awaited, so
// that a run that ends then (a hang-up) can still keep it.
Text FieldInput(Platform& platform, Colours colours, Field field, const Text& initial,
                EscInField esc = EscInField::Refused, Text* typing = nullptr);

}  // namespace yarchrn
