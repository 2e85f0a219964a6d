// The table of the board's macros, checked when it is compiled (no name
// empty or longer than a name may be), and the look-up by name through an
// index of the names made once.
#include "platform/codes/pcboard_macros.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace yarchrn {

namespace {

// An action that shows nothing.
constexpr PcboardMacro Act(std::string_view name, MacroAction action) {
  return {name, MacroKind::Action, MacroWidth::None, action};
}

// An information macro: the board puts a value in its place.
constexpr PcboardMacro Info(std::string_view name) { return {name, MacroKind::Information, MacroWidth::Field}; }

constexpr auto kMacros = std::to_array<PcboardMacro>({
    // Actions.
    Act("CLS", MacroAction::Clear),
    Act("MORE", MacroAction::More),
    Act("PAUSE", MacroAction::Pause),
    Act("WAIT", MacroAction::Wait),
    Act("CLREOL", MacroAction::ClearToEnd),
    {"POS", MacroKind::Action, MacroWidth::ToColumn, MacroAction::Position, true},
    Act("BEEP", MacroAction::Beep),
    {"DELAY", MacroKind::Action, MacroWidth::None, MacroAction::Delay, true},
    Act("POFF", MacroAction::PagingOff),
    Act("PON", MacroAction::PagingOn),
    Act("AUTOMORE", MacroAction::AutoMore),
    Act("QOFF", MacroAction::QuitOff),
    Act("QON", MacroAction::QuitOn),
    Act("XOFF", MacroAction::FlowControlOff),
    Act("XON", MacroAction::FlowControlOn),
    Act("HANGUP", MacroAction::HangUp),
    // The caller.
    Info("USER"),
    Info("FIRST"),
    Info("FIRSTU"),
    Info("ALIAS"),
    Info("REAL"),
    Info("CITY"),
    Info("HOMEPHONE"),
    Info("DATAPHONE"),
    Info("SECURITY"),
    Info("EXPDATE"),
    Info("EXPDAYS"),
    Info("PWXDATE"),
    Info("PWXDAYS"),
    Info("LASTDATEON"),
    Info("LASTTIMEON"),
    Info("LOGDATE"),
    Info("LOGTIME"),
    Info("NUMTIMESON"),
    Info("TIMELEFT"),
    Info("MINLEFT"),
    Info("TIMELIMIT"),
    Info("TIMEUSED"),
    Info("TOTALTIME"),
    Info("BPS"),
    Info("CARRIER"),
    Info("YESCHAR"),
    Info("NOCHAR"),
    // The board.
    Info("BOARDNAME"),
    Info("SYSDATE"),
    Info("SYSTIME"),
    Info("NODE"),
    Info("NUMCALLS"),
    Info("EVENT"),
    Info("OFFHOURS"),
    Info("SYSOPIN"),
    Info("SYSOPOUT"),
    Info("WHO"),
    Info("CONFNAME"),
    Info("CONFNUM"),
    Info("INCONF"),
    Info("NUMCONF"),
    Info("NUMBLT"),
    Info("OPTEXT"),
    Info("LASTCALLERNODE"),
    Info("LASTCALLERSYSTEM"),
    // "@ENV=NAME@": the board's environment variable of that name.
    Info(kEnvironmentPrefix),
    // Files.
    Info("BYTELIMIT"),
    Info("BYTERATIO"),
    Info("BYTESLEFT"),
    Info("BYTECREDIT"),
    Info("DAYBYTES"),
    Info("DLBYTES"),
    Info("DLFILES"),
    Info("FILERATIO"),
    Info("FILECREDIT"),
    Info("KBLEFT"),
    Info("KBLIMIT"),
    Info("MAXBYTES"),
    Info("MAXFILES"),
    Info("RATIOBYTES"),
    Info("RATIOFILES"),
    Info("FBYTES"),
    Info("FFILES"),
    Info("FNUM"),
    Info("FREESPACE"),
    Info("NUMDIR"),
    Info("DIRNAME"),
    Info("DIRNUM"),
    Info("PRODESC"),
    Info("PROLTR"),
    Info("UPBYTES"),
    Info("UPFILES"),
    // The transfer just made: received (uploads) and sent (downloads).
    Info("RBYTES"),
    Info("RFILES"),
    Info("RCPS"),
    Info("SBYTES"),
    Info("SFILES"),
    Info("SCPS"),
    Info("BICPS"),
    // Accounting credits.
    Info("CREDSTART"),
    Info("CREDNOW"),
    Info("CREDUSED"),
    Info("CREDLEFT"),
    // Messages.
    Info("CURMSGNUM"),
    Info("HIGHMSGNUM"),
    Info("LOWMSGNUM"),
    Info("LMR"),
    Info("MSGLEFT"),
    Info("MSGREAD"),
});

static_assert(std::all_of(kMacros.begin(), kMacros.end(), [](const PcboardMacro& m) {
  return !m.name.empty() && m.name.size() <= kLongestMacroName;
}));

}  // namespace

std::span<const PcboardMacro> PcboardMacros() { return kMacros; }

namespace {

// The table's rows by a hash of their names, made once: a look-up compares
// a name or two, not each row's.
class MacroIndex {
 public:
  MacroIndex() {
    slots_.fill(kEmpty);
    for (size_t row = 0; row < kMacros.size(); ++row) {
      size_t slot = Hash(kMacros[row].name);
      while (slots_[slot] != kEmpty) slot = (slot + 1) % kSlots;
      slots_[slot] = static_cast<uint8_t>(row);
    }
  }
  const PcboardMacro* Find(std::string_view name) const {
    for (size_t slot = Hash(name); slots_[slot] != kEmpty; slot = (slot + 1) % kSlots) {
      if (kMacros[slots_[slot]].name == name) return &kMacros[slots_[slot]];
    }
    return nullptr;
  }

 private:
  static constexpr size_t kSlots = 256;
  static constexpr uint8_t kEmpty = 0xFF;
  static_assert(kMacros.size() < kEmpty && kMacros.size() * 2 < kSlots);
  // FNV-1a.
  static size_t Hash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash % kSlots;
  }
  std::array<uint8_t, kSlots> slots_;
};

}  // namespace

const PcboardMacro* FindMacro(std::string_view name) {
  static const MacroIndex index;
  if (name.size() > kEnvironmentPrefix.size() && name.substr(0, kEnvironmentPrefix.size()) == kEnvironmentPrefix) {
    name = kEnvironmentPrefix;
  }
  return index.Find(name);
}

}  // namespace yarchrn
