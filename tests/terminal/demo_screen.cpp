// The demo screen.
#include "demo_screen.h"

#include <cstdio>

namespace yarchrn::demo {

void DrawDemo(Console& console) {
  console.SetColours(7, 0);
  console.ClearScreen();
  console.SetColours(15, 1);
  console.PrintText("Terminal demo");
  for (int fg = 0; fg < 16; ++fg) {
    console.MoveCursor(2 + fg, 1);
    for (int bg = 0; bg < 8; ++bg) {
      console.SetColours(fg, bg);
      console.PrintText(" Ab ");
    }
    for (int bg = 0; bg < 8; ++bg) {
      console.SetColours(fg + 16, bg);
      console.PrintText(" Bk ");
    }
  }
  console.MoveCursor(18, 1);
  console.SetColours(14, 4);
  console.PrintText("\xc9\xcd\xcb\xbb \xda\xc4\xc2\xbf \xb3\xba\xc5\xce \xb0\xb1\xb2\xdb\xdc\xdf \x82\xe1\xe3\x9c\xfb");
  console.SetColours(10, 0);
  console.PrintText(std::string("\x01\x02\x03\x04\x05\x06\x08\x0e\x0f\x10\x18\x19\x1a\x1b\x7f", 15));
  console.PrintText(std::string(1, '\0'));
  console.PrintText("|");
  console.MoveCursor(25, 61);
  console.SetColours(0, 7);
  console.PrintText("Row 25 to column 80.");
  console.PrintText("\x07");
  console.SetColours(7, 0);
  console.MoveCursor(21, 1, Cursor::Shown);
  console.PrintText("Type a key: ");
}

std::string EchoText(int n, Key key) {
  char hex[8];
  if (key.IsExtended()) {
    std::snprintf(hex, sizeof hex, " 00 %02X", key.Scan());
  } else {
    std::snprintf(hex, sizeof hex, " %02X", key.Char());
  }
  return "Key " + std::to_string(n) + ":" + hex;
}

void EchoKey(Console& console, int n, Key key) {
  if (key == Key::Character('x')) {
    console.SetColours(12, 2);
    console.MoveCursor(24, 1);
    console.PrintLine("scrolled");
  }
  console.MoveCursor(22, 1);
  console.SetColours(11, 1);
  std::string text = EchoText(n, key);
  console.PrintText(text + std::string(30 - text.size(), ' '));
  console.SetColours(7, 0);
  console.MoveCursor(21, 13);
}

}  // namespace yarchrn::demo
