// The one escaping of text for where it goes: a report on a terminal or in
// a cron mail (a file name, a link's target, a word of the command line, a
// line of a file that a message quotes), a JSON string, HTML and XML
// character data. One classification of characters serves them all (what
// is a control byte, what is not UTF-8, what acts on the reader); each
// target only says how it writes what must not go out as it is.
#pragma once
#include <string>
#include <string_view>

namespace yarchrn {

// What a terminal shows of a report: UTF-8, or ASCII alone (a terminal or
// a page that is not UTF-8).
enum class ReportCharset { Utf8, Ascii };

// The bytes as a terminal shows them and never acts on: every control
// byte (0 to 31 and 127), every byte that is not part of a UTF-8 character,
// and the bytes of the characters a terminal or a reader acts on (the C1
// controls U+0080 to U+009F, the bidirectional overrides and isolates)
// become "\x" and two lower-case hex digits ("\x1b" for Esc); for an ASCII
// terminal every byte from 0x80 as well. A backslash stays as it is, since
// DOS names are full of them; so escaping escaped text changes nothing, and
// a message may pass through it again on its way out.
std::string Escaped(std::string_view bytes, ReportCharset charset = ReportCharset::Utf8);

// One line of a program's report for standard error: "yarchrn-news: ", the
// message Escaped, the line end. Every message a program writes goes out
// through it.
std::string ReportLine(std::string_view program, std::string_view message);

// A JSON string of UTF-8 text, quotes included: the quote and the backslash
// escaped by a backslash, the characters Escaped would escape as "\u0007",
// and a byte that is not UTF-8 as U+FFFD.
std::string JsonString(std::string_view utf8);

// UTF-8 text as HTML character data (and attribute values): "&", "<", ">"
// and both quotes as references; as XML character data (an Atom feed), the
// same but the apostrophe. Tabs and line ends stay; every other character
// that Escaped would escape is written as Escaped writes it, since XML cannot
// hold a control byte even as a reference.
std::string HtmlEscaped(std::string_view utf8);
std::string XmlEscaped(std::string_view utf8);

}  // namespace yarchrn
