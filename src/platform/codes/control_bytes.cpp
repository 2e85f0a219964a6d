// The line is read token by token: text is gathered into runs, and a run is
// written (its "@X" codes followed for the colours in force) before whatever
// comes next, so that the codes written keep their places in the text.
#include "platform/codes/control_bytes.h"

#include "platform/codes/control_sequences.h"
#include "platform/codes/display_codes.h"
#include "platform/codes/sgr.h"

namespace yarchrn {

namespace {

constexpr char kTab = 9;

// Boards read these two as save and restore, not as colours.
Attribute AsCode(Attribute colours) {
  if (colours.Byte() == 0x00) return Attribute(0x08);
  if (colours.Byte() == 0xFF) return Attribute(0x7F);
  return colours;
}

class LineFilter {
 public:
  LineFilter(Attribute lineColour, ControlLoss& loss) : sgr_(lineColour), inForce_(lineColour), loss_(loss) {}

  void Take(const ControlToken& token) {
    switch (token.kind) {
      case ControlToken::Kind::Text:
        run_ += static_cast<char>(token.character);
        return;
      case ControlToken::Kind::Control:
      case ControlToken::Kind::LoneEscape:
        run_ += static_cast<char>(token.character);  // "?" where it acts, in Flush
        return;
      case ControlToken::Kind::Csi:
        Flush();  // its "@X" codes first: SGR goes on from them
        if (token.character == 'm' && token.intermediates.empty() && sgr_.Apply(token.parameters)) {
          const Attribute shown = AsCode(sgr_.Shown());
          if (shown != inForce_) {
            inForce_ = shown;
            out_ += ColourCode(shown);
          }
          return;
        }
        ++loss_.sequences;
        return;
      default:
        ++loss_.sequences;
        return;
    }
  }

  Text Done() {
    Flush();
    return std::move(out_);
  }

 private:
  // The run as it stands, its acting bytes as "?"; its colour codes count
  // for what is in force.
  void Flush() {
    const std::string_view run = run_;
    for (size_t at = 0; at < run.size();) {
      const char c = run[at];
      if (c == '@') {
        const DisplayCodeMatch code = MatchDisplayCode(run.substr(at));
        const size_t length = code.state == DisplayCodeMatch::State::Whole ? code.length : 1;
        if (length > 1 && code.item.kind == DisplayItem::Kind::Colour) {
          inForce_ = Attribute(code.item.value);
          sgr_.Set(inForce_);
        }
        out_.append(run.substr(at, length));
        at += length;
        continue;
      }
      const bool acting = c != kTab && IsActingCode(static_cast<uint8_t>(c));
      if (acting) ++loss_.controls;
      out_ += acting ? '?' : c;
      ++at;
    }
    run_.clear();
  }

  SgrColours sgr_;
  Attribute inForce_;
  ControlLoss& loss_;
  Text run_;
  Text out_;
};

}  // namespace

Text WithoutControlBytes(std::string_view line, TextEncoding encoding, Attribute lineColour, ControlLoss& loss) {
  LineFilter filter(lineColour, loss);
  auto take = [&filter](ControlSequenceReader& reader) {
    while (const ControlToken* token = reader.Next()) filter.Take(*token);
  };
  if (encoding != TextEncoding::Utf8) {
    ControlSequenceReader reader(C1::Letters);
    for (const char c : ToCp437(line, encoding, &loss.replaced)) {
      reader.Put(static_cast<unsigned char>(c));
      take(reader);
    }
    reader.End();
    take(reader);
    return filter.Done();
  }
  // UTF-8: each character read as a code point, so that a C1 control is a
  // control; the text's characters then in code page 437, "?" for each
  // that it lacks and for each byte that is not UTF-8.
  ControlSequenceReader reader(C1::Controls);
  for (size_t at = 0; at < line.size();) {
    char32_t codePoint = 0;
    const int length = Utf8Sequence(line, at, &codePoint);
    at += length > 0 ? static_cast<size_t>(length) : 1;
    if (length <= 0) {
      ++loss.replaced;
      codePoint = '?';
    }
    reader.Put(codePoint);
    while (const ControlToken* token = reader.Next()) {
      if (token->kind == ControlToken::Kind::Text && token->character >= 0x80) {
        ControlToken text = *token;
        text.character = Cp437Of(token->character, &loss.replaced);
        filter.Take(text);
      } else {
        filter.Take(*token);
      }
    }
  }
  reader.End();
  take(reader);
  return filter.Done();
}

}  // namespace yarchrn
