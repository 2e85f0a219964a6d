// The kinds of display file that boards read: PCBoard's "@X" codes (the
// news that yarchrn writes) and the codes of the other boards sysops run
// today, each with its name on the command line and the file name
// extensions that mark it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace yarchrn {

enum class DisplayFormat {
  PcBoard,   // "@X" colours, "@CLS@", "@MORE@" and the "@" macros
  Ansi,      // code page 437 with ANSI escape sequences
  Utf8,      // the same with UTF-8 glyphs
  Pipe,      // Renegade, Mystic and ENiGMA: "|00"-"|15" foreground, "|16"-"|23" background
  CtrlA,     // Synchronet: byte 1 and a letter or digit
  Wildcat,   // "@BF@", background and foreground in hexadecimal
  Telegard,  // a backquote and the same two digits
  Plain,     // code page 437 text without codes
};

// "ansi", "utf8", "pipe", "ctrl-a", "wildcat", "telegard", "plain", "pcboard".
std::optional<DisplayFormat> FormatNamed(std::string_view name);
const char* FormatName(DisplayFormat format);
// The names in one line, for a message.
std::string FormatNames();

// The format a file name's extension stands for (in either letter case);
// PCBoard's for every other name.
DisplayFormat FormatOfFile(std::string_view name);
// Whether the extension leaves the format to the file's bytes: ".asc",
// which Synchronet's Ctrl-A screens and the pipe-code boards both use
// (view/content_format.h); FormatOfFile gives the format when the bytes
// hold no code of either.
bool FormatOfFileIsByContent(std::string_view name);

}  // namespace yarchrn
