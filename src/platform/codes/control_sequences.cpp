// The states are those of a DEC terminal's parser, kept to what the tokens
// need: ground, escape, escape with intermediates, CSI (its entry, parameter,
// intermediate and ignore states in one, the order of its bytes checked as
// they come), a string, and a string's ESC waiting for "\".
#include "platform/codes/control_sequences.h"

#include "platform/codes/cp437.h"

namespace yarchrn {

namespace {

constexpr char32_t kBell = 7, kCancel = 24, kSubstitute = 26, kEscape = 27, kDelete = 127;
constexpr size_t kLongestPart = 64;
constexpr size_t kLongestData = 1024;

bool Within(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

bool OpensString(char32_t c) { return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_'; }

}  // namespace

std::string ControlToken::Bytes() const {
  std::string bytes(1, static_cast<char>(kEscape));
  if (kind == Kind::Csi) bytes += '[';
  bytes += parameters;
  bytes += intermediates;
  bytes += static_cast<char>(character);
  return bytes;
}

std::string SevenBitForm(char32_t c1Control) {
  return {static_cast<char>(kEscape), static_cast<char>(c1Control - 0x40)};
}

void ControlSequenceReader::Put(char32_t character) { pending_ = character; }

void ControlSequenceReader::End() { pending_ = kEnd; }

const ControlToken* ControlSequenceReader::Next() {
  while (pending_ != kNone) {
    if (Step()) return &token_;
  }
  return nullptr;
}

void ControlSequenceReader::Start(State state) {
  state_ = state;
  malformed_ = false;
  parameters_.clear();
  intermediates_.clear();
  data_.clear();
}

bool ControlSequenceReader::Emit(ControlToken::Kind kind, char32_t character) {
  token_ = ControlToken{};
  token_.kind = kind;
  token_.character = character;
  if (kind == ControlToken::Kind::Csi) token_.parameters = parameters_;
  if (kind == ControlToken::Kind::Escape || kind == ControlToken::Kind::Csi) token_.intermediates = intermediates_;
  if (kind == ControlToken::Kind::String) token_.data = data_;
  return true;
}

bool ControlSequenceReader::Break() {
  state_ = State::Ground;
  return Emit(ControlToken::Kind::Broken, 0);
}

bool ControlSequenceReader::Step() {
  const char32_t c = pending_;
  pending_ = kNone;  // taken, unless a case below leaves it for the next state
  auto keep = [this, c] { pending_ = c; };
  if (c == kEnd) {
    if (state_ == State::Ground) return false;
    keep();
    if (state_ == State::Escape) {
      state_ = State::Ground;
      return Emit(ControlToken::Kind::LoneEscape, kEscape);
    }
    return Break();
  }
  const bool isC1 = c1_ == C1::Controls && IsC1Control(c);
  switch (state_) {
    case State::Ground:
      if (isC1) {
        Start(State::Escape);
        pending_ = c - 0x40;
        return false;
      }
      if (c == kEscape) {
        Start(State::Escape);
        return false;
      }
      return Emit(c < 0x20 ? ControlToken::Kind::Control : ControlToken::Kind::Text, c);

    case State::Escape:
      if (c == kEscape) {
        Start(State::Escape);
        return Emit(ControlToken::Kind::LoneEscape, kEscape);
      }
      if (c == kCancel || c == kSubstitute) return Break();
      if (c < 0x20) return Emit(ControlToken::Kind::Control, c);
      if (c == kDelete) return false;
      if (Within(c, 0x20, 0x2F)) {
        intermediates_ += static_cast<char>(c);
        state_ = State::EscapeIntermediate;
        return false;
      }
      if (c == '[') {
        Start(State::Csi);
        return false;
      }
      if (OpensString(c)) {
        Start(State::String);
        introducer_ = static_cast<char>(c);
        return false;
      }
      if (Within(c, 0x30, 0x7E)) {
        state_ = State::Ground;
        return Emit(ControlToken::Kind::Escape, c);
      }
      keep();  // a letter from 0x80, or a C1 control: the ESC starts nothing
      state_ = State::Ground;
      return Emit(ControlToken::Kind::LoneEscape, kEscape);

    case State::EscapeIntermediate:
    case State::Csi: {
      const bool csi = state_ == State::Csi;
      if (c == kEscape) {
        Break();
        Start(State::Escape);
        return true;
      }
      if (c == kCancel || c == kSubstitute) return Break();
      if (c < 0x20) return Emit(ControlToken::Kind::Control, c);
      if (c == kDelete) return false;
      if (Within(c, 0x20, 0x2F)) {
        malformed_ = malformed_ || intermediates_.size() == kLongestPart;
        if (!malformed_) intermediates_ += static_cast<char>(c);
        return false;
      }
      if (csi && Within(c, 0x30, 0x3F)) {
        malformed_ = malformed_ || !intermediates_.empty() || parameters_.size() == kLongestPart;
        if (!malformed_) parameters_ += static_cast<char>(c);
        return false;
      }
      if (Within(c, csi ? 0x40 : 0x30, 0x7E)) {
        state_ = State::Ground;
        if (malformed_) return Break();
        return Emit(csi ? ControlToken::Kind::Csi : ControlToken::Kind::Escape, c);
      }
      keep();
      return Break();
    }

    case State::String:
      if (isC1) {
        state_ = State::StringEscape;
        pending_ = c - 0x40;
        return false;
      }
      if (c == kBell) {
        state_ = State::Ground;
        return Emit(ControlToken::Kind::String, static_cast<unsigned char>(introducer_));
      }
      if (c == kEscape) {
        state_ = State::StringEscape;
        return false;
      }
      if (c == kCancel || c == kSubstitute) return Break();
      if (c >= 0x20 && c != kDelete && data_.size() < kLongestData) {
        if (c < 0x80 || c1_ == C1::Letters) {
          data_ += static_cast<char>(c);
        } else {
          data_ += Utf8Of(c);  // decoded text: the character's UTF-8 bytes
        }
      }
      return false;

    case State::StringEscape:
      state_ = State::Ground;
      if (c != '\\') {
        // The ESC ends the string and starts a sequence of its own.
        keep();
        state_ = State::Escape;
      }
      Emit(ControlToken::Kind::String, static_cast<unsigned char>(introducer_));
      if (state_ == State::Escape) {
        // The string's text stays for the token; the escape starts clean.
        intermediates_.clear();
        parameters_.clear();
        malformed_ = false;
      }
      return true;
  }
  return false;
}

}  // namespace yarchrn
