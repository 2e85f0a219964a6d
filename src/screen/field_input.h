// FieldInput: the one-line entry fields of the editor form and its menu.
#pragma once
#include "platform/platform.h"

namespace yarchrn {

// What Esc does in a field: the title refuses it (a caller's terminal would
// start a control sequence there); the menu takes it as its answer, which
// ends the field at once with the Esc character as the text.
enum class EscInField { Refused, Answers };

// A one-line entry field; returns the entered text, trimmed of blanks (the
// caller stores it in FieldResult).
// Refused keys (see RefusedCharacter, and Tab and every extended key, which
// would store character 0) beep and take no position; Ctrl+L redraws.
Text FieldInput(Platform& platform, int foreground, int background, int row, int column, int maxLength,
                const Text& initial, EscInField esc = EscInField::Refused);

}  // namespace yarchrn
