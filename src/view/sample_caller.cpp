// The sample caller's values, today's date and time among them, and a
// value typed in UTF-8 turned into code page 437.
#include "view/sample_caller.h"

#include <cctype>

#include "platform/cp437.h"

namespace yarchrn {

namespace {

// mm-dd-yyyy as mm-dd-yy, the board's own date form.
Text ShortDate(const Text& date) { return date.size() == 10 ? date.substr(0, 6) + date.substr(8) : date; }

Text FirstName(const Text& user) {
  Text first = user.substr(0, user.find(' '));
  for (size_t at = 0; at < first.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(first[at]);
    if (c < 128) first[at] = static_cast<char>(at == 0 ? std::toupper(c) : std::tolower(c));
  }
  return first;
}

}  // namespace

SampleCaller::SampleCaller(Clock& clock) {
  const Text date = ShortDate(clock.CurrentDate());
  const Text time = clock.CurrentTime().substr(0, 5);
  values_ = {
      // The caller.
      {"USER", "SAMPLE CALLER"}, {"CITY", "ANYTOWN, USA"}, {"HOMEPHONE", "555-555-0100"},
      {"DATAPHONE", "555-555-0199"}, {"BUSPHONE", "555-555-0199"}, {"SECURITY", "10"}, {"EXPDATE", "00-00-00"},
      {"LASTDATEON", date}, {"LASTTIMEON", time}, {"NUMTIMESON", "1"}, {"TIMELEFT", "60"}, {"MINLEFT", "60"},
      {"TIMELIMIT", "60"}, {"TIMEUSED", "0"}, {"BPS", "33600"}, {"CARRIER", "33600"},
      // The board.
      {"BOARDNAME", "THE BOARD"}, {"DATE", date}, {"TIME", time}, {"SYSDATE", date}, {"SYSTIME", time},
      {"NODE", "1"}, {"NUMCALLS", "1"}, {"EVENT", "04:00"}, {"CONFNAME", "Main Board"}, {"CONFNUM", "0"},
      {"INCONF", "Main Board Conference (0)"}, {"LASTCALLERNODE", "SAMPLE CALLER"},
      {"LASTCALLERSYSTEM", "SAMPLE CALLER"},
      // Files.
      {"BYTELIMIT", "1048576"}, {"BYTERATIO", "0"}, {"BYTESLEFT", "1048576"}, {"DAYBYTES", "0"},
      {"DLBYTES", "0"}, {"DLFILES", "0"}, {"FILERATIO", "0"}, {"KBLEFT", "1024"}, {"KBLIMIT", "1024"},
      {"NUMDIR", "1"}, {"PRODESC", "Zmodem"}, {"PROLTR", "Z"}, {"UPBYTES", "0"}, {"UPFILES", "0"},
      // Messages.
      {"CURMSGNUM", "0"}, {"HIGHMSGNUM", "0"}, {"LOWMSGNUM", "0"}, {"MSGLEFT", "0"}, {"MSGREAD", "0"},
  };
}

void SampleCaller::Set(const std::string& name, const Text& value) {
  if (name == "FIRST") firstSet_ = true;
  values_[name] = value;
}

std::optional<Text> SampleCaller::Find(std::string_view name) const {
  if (name == "FIRST" && !firstSet_) return FirstName(values_.at("USER"));
  const auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

Text TypedText(std::string_view typed) {
  Text text;
  for (size_t at = 0; at < typed.size();) {
    char32_t code = 0;
    const int length = Utf8Sequence(typed, at, &code);
    if (length <= 0) {
      text += typed[at++];
      continue;
    }
    at += static_cast<size_t>(length);
    if (code < 0x80) {
      text += static_cast<char>(code);
    } else if (const auto cp437 = UnicodeToCp437(code)) {
      text += static_cast<char>(*cp437);
    } else {
      text += '?';
    }
  }
  return text;
}

}  // namespace yarchrn
