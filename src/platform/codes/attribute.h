// The PC attribute byte, as the console model, "@X" codes and stored news
// hold it: foreground 0-15 in bits 0-3, background 0-7 in bits 4-6, blink in
// bit 7. Its colours in ANSI's order, as SGR parameters and as a VGA shows
// them are defined here and nowhere else.
#pragma once
#include <array>
#include <cstdint>

namespace yarchrn {

class Attribute {
 public:
  constexpr explicit Attribute(uint8_t byte) : byte_(byte) {}
  constexpr Attribute(int foreground, int background, bool blink)
      : byte_(static_cast<uint8_t>((foreground & 0x0F) | (background & 0x07) << 4 | (blink ? 0x80 : 0))) {}

  constexpr uint8_t Byte() const { return byte_; }
  constexpr int Foreground() const { return byte_ & 0x0F; }
  constexpr int Background() const { return (byte_ >> 4) & 0x07; }
  constexpr bool Blinks() const { return (byte_ & 0x80) != 0; }
  constexpr bool Bright() const { return Foreground() >= 8; }

  // ANSI numbers the colours with red and blue the other way round (PC 1
  // blue is ANSI 4); a bright foreground keeps its 8.
  constexpr int AnsiForeground() const { return (byte_ & 0x08) | AnsiOrder(Foreground()); }
  constexpr int AnsiBackground() const { return AnsiOrder(Background()); }

  // SGR 30-37 and 90-97; where only 8 foregrounds exist a bright one takes
  // the normal colour's number and is shown bold.
  constexpr int ForegroundSgr(bool sixteenColours) const {
    return (Bright() && sixteenColours ? 90 : 30) + (AnsiForeground() & 7);
  }
  constexpr int BackgroundSgr() const { return 40 + AnsiBackground(); }

  constexpr bool operator==(const Attribute&) const = default;

  // The PC colour of an ANSI colour number 0-7: the same swap undone.
  static constexpr int FromAnsi(int ansi) { return AnsiOrder(ansi & 7); }

 private:
  // Bits 0 (blue) and 2 (red) change places.
  static constexpr int AnsiOrder(int pc) { return (pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2); }

  uint8_t byte_;
};

struct Rgb {
  int red, green, blue;
};

// The 16 PC colours as a VGA shows them, in PC order: the one palette of the
// web page and of the nearest PC colour to an SGR's 256 or direct colours.
inline constexpr std::array<Rgb, 16> kVgaPalette = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85}, {255, 85, 255}, {255, 255, 85},
    {255, 255, 255},
}};

}  // namespace yarchrn
