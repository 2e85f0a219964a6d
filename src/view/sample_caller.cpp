// The sample caller's values, today's date and time among them, and a
// value typed in UTF-8 turned into code page 437.
#include "view/sample_caller.h"

#include <cctype>

#include "platform/codes/cp437.h"
#include "platform/codes/pcboard_macros.h"
#include "platform/codes/text.h"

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

// The conference as the board names it: the main board by its name alone,
// any other with its number after it.
Text InConference(const Text& name, const Text& number) { return number == "0" ? name : name + " (" + number + ")"; }

}  // namespace

SampleCaller::SampleCaller(Clock& clock) {
  const Text date = ShortDate(clock.CurrentDate());
  const Text time = clock.CurrentTime().substr(0, 5);
  values_ = {
      // The caller ("@FIRST@" and "@FIRSTU@" come from "@USER@").
      {"USER", "SAMPLE CALLER"}, {"ALIAS", "SAMPLE"}, {"REAL", "SAMPLE CALLER"}, {"CITY", "ANYTOWN, USA"},
      {"HOMEPHONE", "555-555-0100"}, {"DATAPHONE", "555-555-0199"}, {"SECURITY", "10"}, {"EXPDATE", "00-00-00"},
      {"EXPDAYS", "0"}, {"PWXDATE", "00-00-00"}, {"PWXDAYS", "0"}, {"LASTDATEON", date}, {"LASTTIMEON", time},
      {"LOGDATE", date}, {"LOGTIME", time}, {"NUMTIMESON", "1"}, {"TIMELEFT", "60"}, {"MINLEFT", "60"},
      {"TIMELIMIT", "60"}, {"TIMEUSED", "0"}, {"TOTALTIME", "0"}, {"BPS", "33600"}, {"CARRIER", "33600"},
      {"YESCHAR", "Y"}, {"NOCHAR", "N"},
      // The board ("@INCONF@" comes from the conference's name and number).
      {"BOARDNAME", "THE BOARD"}, {"SYSDATE", date}, {"SYSTIME", time}, {"NODE", "1"}, {"NUMCALLS", "1"},
      {"EVENT", "04:00"}, {"OFFHOURS", "00:00-00:00"}, {"SYSOPIN", "00:00"}, {"SYSOPOUT", "23:59"},
      {"WHO", "Node 1: SAMPLE CALLER"}, {"CONFNAME", "Main Board"}, {"CONFNUM", "0"}, {"NUMCONF", "0"},
      {"NUMBLT", "1"}, {"OPTEXT", "1"}, {"LASTCALLERNODE", "SAMPLE CALLER"}, {"LASTCALLERSYSTEM", "SAMPLE CALLER"},
      // Files.
      {"BYTELIMIT", "1048576"}, {"BYTERATIO", "0"}, {"BYTESLEFT", "1048576"}, {"BYTECREDIT", "0"},
      {"DAYBYTES", "0"}, {"DLBYTES", "0"}, {"DLFILES", "0"}, {"FILERATIO", "0"}, {"FILECREDIT", "0"},
      {"KBLEFT", "1024"}, {"KBLIMIT", "1024"}, {"MAXBYTES", "1048576"}, {"MAXFILES", "10"}, {"RATIOBYTES", "0"},
      {"RATIOFILES", "0"}, {"FBYTES", "0"}, {"FFILES", "0"}, {"FNUM", "1"}, {"FREESPACE", "1048576"},
      {"NUMDIR", "1"}, {"DIRNAME", "Main Files"}, {"DIRNUM", "1"}, {"PRODESC", "Zmodem"}, {"PROLTR", "Z"},
      {"UPBYTES", "0"}, {"UPFILES", "0"},
      // The transfer just made.
      {"RBYTES", "0"}, {"RFILES", "0"}, {"RCPS", "0"}, {"SBYTES", "0"}, {"SFILES", "0"}, {"SCPS", "0"},
      {"BICPS", "0"},
      // Accounting credits.
      {"CREDSTART", "0"}, {"CREDNOW", "0"}, {"CREDUSED", "0"}, {"CREDLEFT", "0"},
      // Messages.
      {"CURMSGNUM", "0"}, {"HIGHMSGNUM", "0"}, {"LOWMSGNUM", "0"}, {"LMR", "0"}, {"MSGLEFT", "0"},
      {"MSGREAD", "0"},
  };
  Derive();
}

SampleCaller SampleCaller::Guest() {
  static const SampleCaller guest = [] {
    // The sample's values do not depend on the clock's for their kind.
    class Midnight : public Clock {
     public:
      Text CurrentDate() override { return "01-01-2000"; }
      Text CurrentTime() override { return "00:00:00"; }
    } midnight;
    SampleCaller caller;
    for (const auto& [name, value] : SampleCaller(midnight).values_) {
      const bool number = !value.empty() && value.find_first_not_of("0123456789") == Text::npos;
      caller.values_[name] = number ? "0" : "";
    }
    for (const char* name : {"USER", "ALIAS", "REAL"}) caller.values_[name] = "Guest";
    caller.Derive();
    return caller;
  }();
  return guest;
}

void SampleCaller::Set(const std::string& name, const Text& value) {
  values_[name] = value;
  given_[name] = true;
  Derive();
}

void SampleCaller::Derive() {
  const auto derive = [this](const char* name, Text value) {
    if (given_.find(name) == given_.end()) values_[name] = std::move(value);
  };
  derive("FIRST", FirstName(values_.at("USER")));
  derive("FIRSTU", UpperCase(FirstName(values_.at("USER"))));
  derive("INCONF", InConference(values_.at("CONFNAME"), values_.at("CONFNUM")));
}

bool SampleCaller::Given(std::string_view name) const {
  const auto set = [this](std::string_view one) { return given_.find(one) != given_.end(); };
  if (name == "FIRST" || name == "FIRSTU") return set("USER");
  if (name == "INCONF" && !set(name)) return set("CONFNAME") || set("CONFNUM");
  return set(name);
}

// A value set, or one made of others; an environment variable of the board
// is unset, as it is on a board that has none of that name.
const Text* SampleCaller::Find(std::string_view name) const {
  static const Text unset;
  if (const auto found = values_.find(name); found != values_.end()) return &found->second;
  if (name.size() > kEnvironmentPrefix.size() && name.substr(0, kEnvironmentPrefix.size()) == kEnvironmentPrefix) {
    return &unset;
  }
  return nullptr;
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

namespace {

bool MacroName(const std::string& name) {
  if (name.empty() || name.size() > kLongestMacroName) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

Problem ParseMacroSetting(const std::string& option, std::pair<std::string, std::string>* setting) {
  const size_t equals = option.find('=');
  std::string macro = option.substr(0, equals);
  for (char& c : macro) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (equals == std::string::npos || !MacroName(macro)) {
    return Problem{"--set needs MACRO=VALUE with a macro name of letters and digits, not \"" + option + "\""};
  }
  // The action macros do something; they have no value to set.
  if (const PcboardMacro* found = FindMacro(macro); found && found->kind == MacroKind::Action) {
    return Problem{"--set: @" + macro + "@ is an action macro and has no value"};
  }
  *setting = {macro, option.substr(equals + 1)};
  return {};
}

}  // namespace yarchrn
