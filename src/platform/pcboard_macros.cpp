#include "platform/pcboard_macros.h"

#include <algorithm>
#include <array>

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
    Info("CITY"),
    Info("HOMEPHONE"),
    Info("DATAPHONE"),
    Info("BUSPHONE"),
    Info("SECURITY"),
    Info("EXPDATE"),
    Info("LASTDATEON"),
    Info("LASTTIMEON"),
    Info("NUMTIMESON"),
    Info("TIMELEFT"),
    Info("MINLEFT"),
    Info("TIMELIMIT"),
    Info("TIMEUSED"),
    Info("BPS"),
    Info("CARRIER"),
    // The board.
    Info("BOARDNAME"),
    Info("DATE"),
    Info("TIME"),
    Info("SYSDATE"),
    Info("SYSTIME"),
    Info("NODE"),
    Info("NUMCALLS"),
    Info("EVENT"),
    Info("CONFNAME"),
    Info("CONFNUM"),
    Info("INCONF"),
    Info("LASTCALLERNODE"),
    Info("LASTCALLERSYSTEM"),
    // Files.
    Info("BYTELIMIT"),
    Info("BYTERATIO"),
    Info("BYTESLEFT"),
    Info("DAYBYTES"),
    Info("DLBYTES"),
    Info("DLFILES"),
    Info("FILERATIO"),
    Info("KBLEFT"),
    Info("KBLIMIT"),
    Info("NUMDIR"),
    Info("PRODESC"),
    Info("PROLTR"),
    Info("UPBYTES"),
    Info("UPFILES"),
    // Messages.
    Info("CURMSGNUM"),
    Info("HIGHMSGNUM"),
    Info("LOWMSGNUM"),
    Info("MSGLEFT"),
    Info("MSGREAD"),
});

static_assert(std::all_of(kMacros.begin(), kMacros.end(), [](const PcboardMacro& m) {
  return !m.name.empty() && m.name.size() <= kLongestMacroName;
}));

}  // namespace

std::span<const PcboardMacro> PcboardMacros() { return kMacros; }

const PcboardMacro* FindMacro(std::string_view name) {
  const auto found = std::find_if(kMacros.begin(), kMacros.end(), [name](const PcboardMacro& m) { return m.name == name; });
  return found == kMacros.end() ? nullptr : &*found;
}

}  // namespace yarchrn
