// SGR (ESC [ ... m), the colours of ANSI text, both ways: the one reading of
// SGR as a PC attribute, for the import of a text and for the viewer's
// caller terminal alike, and the one writing of a PC attribute as SGR, for
// each kind of output that takes it.
#pragma once
#include <string>
#include <string_view>

#include "platform/codes/attribute.h"

namespace yarchrn {

// The colours SGR sets, on top of a base colour: SGR 0 and the default
// colours (39, 49) return to the base. Bold (1) brightens the foreground,
// blink (5, 6) blinks, reverse (7) swaps the colours (a bright foreground
// loses its brightness as a background); 256 colours and direct colours (38
// and 48) take the nearest PC colour; a bright background (100 to 107) takes
// the normal one; underline, italic, faint, strike-out, conceal and the rest
// have no PC colour and are left out.
class SgrColours {
 public:
  explicit SgrColours(Attribute base) : base_(base) { Set(base); }

  // Colours set by other means ("@X"): SGR goes on from them, with bold and
  // reverse off.
  void Set(Attribute colours);
  // The parameters of one SGR sequence as they stand ("" is 0, ";" and ":"
  // separate); false, and nothing applied, when they are not all digits and
  // separators (a private form such as "?1").
  bool Apply(std::string_view parameters);
  Attribute Shown() const;

 private:
  Attribute base_;
  int foreground_ = 7;  // 0 to 15
  int background_ = 0;  // 0 to 7
  bool blink_ = false;
  bool bold_ = false;
  bool reverse_ = false;
};

// Where SGR is written, and so how:
// - Terminal16, Terminal8: the live terminal, bright foregrounds as 90-97
//   (16 colours) or as bold with 30-37 (8), only the parts that change;
// - AnsiBbs: an ANSI-BBS caller's terminal, every part after a reset
//   (ESC [0;...m), bright as bold, as such terminals take it;
// - ColouredText: text for a pager (yarchrn-view NEWS | less -R), every part
//   after a reset, bright as 90-97.
enum class SgrTarget { Terminal16, Terminal8, AnsiBbs, ColouredText };

// What the SGR written to a live terminal has set; -1 where it is not known.
struct SgrInForce {
  int foreground = -1, background = -1, blink = -1, bold = -1;
};

// The SGR that sets `to` on the target; "" when nothing changes. For the
// live terminal only what differs from `inForce`, which is brought up to
// date; the other targets set every part.
std::string AttributeSgr(Attribute to, SgrTarget target, SgrInForce& inForce);
std::string AttributeSgr(Attribute to, SgrTarget target);

inline constexpr char kResetSgr[] = "\x1B[0m";

}  // namespace yarchrn
