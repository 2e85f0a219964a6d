// SGR read into a PC attribute and written from one.
#include "platform/codes/sgr.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace yarchrn {

namespace {

constexpr int kLargestParameter = 9999;

// The nearest of the first `count` PC colours.
int NearestPcColour(Rgb rgb, int count) {
  int best = 0;
  long bestDistance = -1;
  for (int pc = 0; pc < count; ++pc) {
    const Rgb& c = kVgaPalette[static_cast<size_t>(pc)];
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
  if (index < 16) return kVgaPalette[static_cast<size_t>(Attribute::FromAnsi(index & 7) + (index & 8))];
  if (index < 232) {
    constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
    const int cube = index - 16;
    return {kLevels[static_cast<size_t>(cube / 36)], kLevels[static_cast<size_t>(cube / 6 % 6)],
            kLevels[static_cast<size_t>(cube % 6)]};
  }
  const int grey = 8 + 10 * (index - 232);
  return {grey, grey, grey};
}

std::optional<std::vector<int>> Parameters(std::string_view bytes) {
  std::vector<int> parameters(1, 0);
  for (char c : bytes) {
    if (c == ';' || c == ':') {
      parameters.push_back(0);
    } else if (c >= '0' && c <= '9') {
      parameters.back() = std::min(parameters.back() * 10 + (c - '0'), kLargestParameter);
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// "38;5;n" or "38;2;r;g;b" from position at; at is left on its last
// parameter.
std::optional<Rgb> ExtendedColour(const std::vector<int>& parameters, size_t& at) {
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

}  // namespace

void SgrColours::Set(Attribute colours) {
  foreground_ = colours.Foreground();
  background_ = colours.Background();
  blink_ = colours.Blinks();
  bold_ = reverse_ = false;
}

bool SgrColours::Apply(std::string_view bytes) {
  const std::optional<std::vector<int>> read = Parameters(bytes);
  if (!read) return false;
  const std::vector<int>& parameters = *read;
  for (size_t at = 0; at < parameters.size(); ++at) {
    const int value = parameters[at];
    if (value == 0) {
      Set(base_);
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
      foreground_ = base_.Foreground();
    } else if (value >= 40 && value <= 47) {
      background_ = Attribute::FromAnsi(value - 40);
    } else if (value >= 100 && value <= 107) {
      background_ = Attribute::FromAnsi(value - 100);
    } else if (value == 49) {
      background_ = base_.Background();
    } else if (value == 38 || value == 48) {
      const std::optional<Rgb> rgb = ExtendedColour(parameters, at);
      if (rgb) (value == 38 ? foreground_ : background_) = NearestPcColour(*rgb, value == 38 ? 16 : 8);
    }
  }
  return true;
}

Attribute SgrColours::Shown() const {
  int foreground = bold_ ? foreground_ | 8 : foreground_;
  int background = background_;
  if (reverse_) {
    std::swap(foreground, background);
    background &= 7;
  }
  return Attribute(foreground, background, blink_);
}

std::string AttributeSgr(Attribute to, SgrTarget target, SgrInForce& inForce) {
  const bool live = target == SgrTarget::Terminal16 || target == SgrTarget::Terminal8;
  const bool sixteenColours = target == SgrTarget::Terminal16 || target == SgrTarget::ColouredText;
  // After a reset blink and bold are off and the colours the terminal's own.
  if (!live) inForce = {.foreground = -1, .background = -1, .blink = 0, .bold = 0};
  const int foreground = to.Foreground();
  const int background = to.Background();
  const int blink = to.Blinks();
  const int bold = !sixteenColours && to.Bright();
  std::string parameters = live ? "" : "0";
  auto add = [&parameters](int value) {
    if (!parameters.empty()) parameters += ';';
    parameters += std::to_string(value);
  };
  if (inForce.bold != bold) add(bold ? 1 : 22);
  // The full forms give blink before the colours, the live terminal after.
  if (!live && blink) add(5);
  if (inForce.foreground != foreground) add(to.ForegroundSgr(sixteenColours));
  if (inForce.background != background) add(to.BackgroundSgr());
  if (live && inForce.blink != blink) add(blink ? 5 : 25);
  if (live) inForce = {.foreground = foreground, .background = background, .blink = blink, .bold = bold};
  return parameters.empty() ? "" : "\x1B[" + parameters + "m";
}

std::string AttributeSgr(Attribute to, SgrTarget target) {
  SgrInForce unknown;
  return AttributeSgr(to, target, unknown);
}

}  // namespace yarchrn
