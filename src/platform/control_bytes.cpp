// Escape sequences as ECMA-48 forms them, read the way a terminal reads
// them, so that whatever a terminal would take as one sequence is taken out
// as one.
#include "platform/control_bytes.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "platform/display_codes.h"

namespace yarchrn {

namespace {

constexpr char kEscape = 27, kBell = 7, kTab = 9;
constexpr int kLargestParameter = 9999;

bool Within(char c, int low, int high) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

struct Rgb {
  int red, green, blue;
};

// The 16 PC colours as a VGA shows them.
constexpr std::array<Rgb, 16> kPcColours = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85}, {255, 85, 255}, {255, 255, 85},
    {255, 255, 255},
}};

// The nearest of the first `count` PC colours.
int NearestPcColour(Rgb rgb, int count) {
  int best = 0;
  long bestDistance = -1;
  for (int pc = 0; pc < count; ++pc) {
    const Rgb& c = kPcColours[static_cast<size_t>(pc)];
    const long distance = long{rgb.red - c.red} * (rgb.red - c.red) + long{rgb.green - c.green} * (rgb.green - c.green) +
                          long{rgb.blue - c.blue} * (rgb.blue - c.blue);
    if (bestDistance < 0 || distance < bestDistance) {
      best = pc;
      bestDistance = distance;
    }
  }
  return best;
}

// A colour of the 256-colour palette: the 16 ANSI colours, the 6 x 6 x 6
// cube and the 24 greys.
Rgb PaletteColour(int index) {
  if (index < 16) {
    const Rgb& c = kPcColours[static_cast<size_t>(Attribute::FromAnsi(index & 7) + (index & 8))];
    return c;
  }
  if (index < 232) {
    constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {kLevels[static_cast<size_t>(cube / 36)], kLevels[static_cast<size_t>(cube / 6 % 6)],
            kLevels[static_cast<size_t>(cube % 6)]};
  }
  const int grey = 8 + 10 * (index - 232);
  return {grey, grey, grey};
}

// The colours SGR sets, on top of the line's colour.
class SgrColour {
 public:
  explicit SgrColour(Attribute line) : line_(line) { Reset(); }

  void Apply(const std::vector<int>& parameters) {
    for (size_t at = 0; at < parameters.size(); ++at) {
      const int value = parameters[at];
      if (value == 0) {
        Reset();
      } else if (value == 1) {
        bold_ = true;
      } else if (value == 22) {
        bold_ = false;
      } else if (value == 5 || value == 6) {
        blink_ = true;
      } else if (value == 25) {
        blink_ = false;
      } else if (value == 7) {
        reverse_ = true;
      } else if (value == 27) {
        reverse_ = false;
      } else if (value >= 30 && value <= 37) {
        foreground_ = Attribute::FromAnsi(value - 30);
      } else if (value >= 90 && value <= 97) {
        foreground_ = Attribute::FromAnsi(value - 90) + 8;
      } else if (value == 39) {
        foreground_ = line_.Foreground();
      } else if (value >= 40 && value <= 47) {
        background_ = Attribute::FromAnsi(value - 40);
      } else if (value >= 100 && value <= 107) {
        background_ = Attribute::FromAnsi(value - 100);
      } else if (value == 49) {
        background_ = line_.Background();
      } else if (value == 38 || value == 48) {
        const std::optional<Rgb> rgb = ExtendedColour(parameters, at);
        if (rgb) (value == 38 ? foreground_ : background_) = NearestPcColour(*rgb, value == 38 ? 16 : 8);
      }
    }
  }

  Attribute Shown() const {
    int foreground = bold_ ? foreground_ | 8 : foreground_;
    int background = background_;
    if (reverse_) {
      std::swap(foreground, background);
      background &= 7;
    }
    const Attribute shown(foreground, background, blink_);
    // Boards read these two as save and restore, not as colours.
    if (shown.Byte() == 0x00) return Attribute(0x08);
    if (shown.Byte() == 0xFF) return Attribute(0x7F);
    return shown;
  }

 private:
  void Reset() {
    foreground_ = line_.Foreground();
    background_ = line_.Background();
    blink_ = line_.Blinks();
    bold_ = reverse_ = false;
  }

  // "38;5;n" or "38;2;r;g;b" from position at; at is left on its last
  // parameter.
  static std::optional<Rgb> ExtendedColour(const std::vector<int>& parameters, size_t& at) {
    const size_t rest = parameters.size() - at - 1;
    if (rest >= 2 && parameters[at + 1] == 5) {
      const int index = parameters[at + 2];
      at += 2;
      if (index > 255) return std::nullopt;
      return PaletteColour(index);
    }
    if (rest >= 4 && parameters[at + 1] == 2) {
      const Rgb rgb{std::min(parameters[at + 2], 255), std::min(parameters[at + 3], 255),
                    std::min(parameters[at + 4], 255)};
      at += 4;
      return rgb;
    }
    at = parameters.size();  // a form nobody can read: the rest means nothing
    return std::nullopt;
  }

  Attribute line_;
  int foreground_ = 0;  // 0 to 15
  int background_ = 0;  // 0 to 7
  bool blink_ = false;
  bool bold_ = false;
  bool reverse_ = false;
};

// The parameters of an SGR sequence, "" being 0; none when the bytes are
// not all digits and separators (a private form such as "?1").
std::optional<std::vector<int>> SgrParameters(std::string_view bytes) {
  std::vector<int> parameters(1, 0);
  for (char c : bytes) {
    if (c == ';' || c == ':') {
      parameters.push_back(0);
    } else if (Within(c, '0', '9')) {
      parameters.back() = std::min(parameters.back() * 10 + (c - '0'), kLargestParameter);
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// The end of a string sequence (OSC, DCS, SOS, PM, APC) that starts at
// `at`: after its BEL or ESC \, before an ESC that starts something else,
// or the end of the line.
size_t StringEnd(std::string_view line, size_t at) {
  for (size_t next = at + 2; next < line.size(); ++next) {
    if (line[next] == kBell) return next + 1;
    if (line[next] == kEscape) return next + 1 < line.size() && line[next + 1] == '\\' ? next + 2 : next;
  }
  return line.size();
}

}  // namespace

Text ColourCode(Attribute colour) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  return Text("@X") + kDigits[colour.Byte() >> 4] + kDigits[colour.Byte() & 15];
}

Text WithoutControlBytes(std::string_view line, Attribute lineColour, ControlLoss& loss) {
  Text out;
  out.reserve(line.size());
  SgrColour sgr(lineColour);
  Attribute inForce = lineColour;
  for (size_t at = 0; at < line.size();) {
    const char c = line[at];
    if (c == '@') {
      // The text's own colour codes count for what is in force.
      const DisplayCodeMatch code = MatchDisplayCode(line.substr(at));
      const size_t length = code.state == DisplayCodeMatch::State::Whole ? code.length : 1;
      if (length > 1 && code.item.kind == DisplayItem::Kind::Colour) inForce = Attribute(code.item.value);
      out.append(line.substr(at, length));
      at += length;
      continue;
    }
    if (c != kEscape) {
      const bool acting = c != kTab && IsActingCode(static_cast<uint8_t>(c));
      if (acting) ++loss.controls;
      out += acting ? '?' : c;
      ++at;
      continue;
    }
    const char kind = at + 1 < line.size() ? line[at + 1] : '\0';
    size_t end = at + 2;
    if (kind == '[') {
      while (end < line.size() && Within(line[end], 0x30, 0x3F)) ++end;
      const size_t parametersEnd = end;
      while (end < line.size() && Within(line[end], 0x20, 0x2F)) ++end;
      if (end < line.size() && Within(line[end], 0x40, 0x7E)) {
        const bool isSgr = line[end] == 'm' && end == parametersEnd;
        ++end;
        const std::optional<std::vector<int>> parameters =
            isSgr ? SgrParameters(line.substr(at + 2, parametersEnd - at - 2)) : std::nullopt;
        if (parameters) {
          sgr.Apply(*parameters);
          if (sgr.Shown() != inForce) {
            inForce = sgr.Shown();
            out += ColourCode(inForce);
          }
          at = end;
          continue;
        }
      }
    } else if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
      end = StringEnd(line, at);
    } else if (Within(kind, 0x20, 0x2F)) {
      while (end < line.size() && Within(line[end], 0x20, 0x2F)) ++end;
      if (end < line.size() && Within(line[end], 0x30, 0x7E)) ++end;
    } else if (!Within(kind, 0x30, 0x7E)) {
      // An Esc that begins no sequence.
      ++loss.controls;
      out += '?';
      ++at;
      continue;
    }
    ++loss.sequences;
    at = std::min(end, line.size());
  }
  return out;
}

}  // namespace yarchrn
