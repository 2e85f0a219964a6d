// The viewer's loop: each token acted on, the pauses of the codes and of a
// full page.
#include "view/news_viewer.h"

#include "view/board_readers.h"

namespace yarchrn {

namespace {
// "@PAUSE@", and every pause after "@AUTOMORE@", goes on by itself.
constexpr int kPauseSeconds = 10;
}  // namespace

NewsViewer::NewsViewer(ViewSurface& surface, const ViewSettings& settings)
    : surface_(surface),
      settings_(settings),
      reader_(MakeDisplayReader(settings.format, settings.caller, false, settings.utf8)),
      screen_(surface.Rows()),
      terminal_(screen_, [this] { surface_.Beep(); }),
      pages_(!surface.Rows() && settings.pageLength > 0) {}

bool NewsViewer::Feed(std::string_view bytes) {
  if (ended_) return false;
  reader_->Feed(bytes, tokens_);
  return Show();
}

void NewsViewer::Finish() {
  if (!ended_) {
    reader_->Finish(tokens_);
    Show();
  }
  if (!ended_) screen_.Flush();
}

bool NewsViewer::Show() {
  bool goOn = true;
  for (const DisplayToken& token : tokens_) {
    if (!(goOn = Act(token))) break;
  }
  tokens_.clear();
  if (!goOn) {
    ended_ = true;
    screen_.Flush();
  }
  return goOn;
}

bool NewsViewer::PauseWhenFull() {
  return !(pages_ && paging_ && screen_.LineFeeds() - pageStart_ >= settings_.pageLength) ||
         Pause({.prompt = PauseRequest::Prompt::More, .seconds = autoMore_ ? kPauseSeconds : 0});
}

bool NewsViewer::SendText(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    size_t glyphs = 0;
    if (terminal_.InText()) {
      while (at + glyphs < text.size() && static_cast<uint8_t>(text[at + glyphs]) >= 0x20) ++glyphs;
    }
    if (glyphs == 0) {
      if (!Send(static_cast<uint8_t>(text[at++]))) return false;
      continue;
    }
    // A glyph moves the page on only by a wrap, which a part makes alone.
    if (!PauseWhenFull()) return false;
    at += screen_.GlyphsInRow(text.substr(at, glyphs));
  }
  return true;
}

bool NewsViewer::Send(uint8_t byte) {
  if (!PauseWhenFull()) return false;
  const long long clears = screen_.Clears();
  terminal_.Byte(byte);
  if (screen_.Clears() != clears) StartPage();  // a form feed, or "ESC [2J"
  return true;
}

bool NewsViewer::Pause(PauseRequest request) {
  request.quit = quit_ && request.prompt == PauseRequest::Prompt::More;
  screen_.BreakPage();
  const bool goOn = surface_.Pause(screen_, request);
  StartPage();
  return goOn;
}

bool NewsViewer::Act(const DisplayToken& token) {
  switch (token.kind) {
    case DisplayToken::Kind::Byte:
      return Send(token.value);
    case DisplayToken::Kind::Text:
      return SendText(token.run);
    case DisplayToken::Kind::Colour:
      terminal_.SetAttribute(token.value);
      return true;
    case DisplayToken::Kind::SaveColour:
      savedColour_ = screen_.Attribute();
      return true;
    case DisplayToken::Kind::RestoreColour:
      terminal_.SetAttribute(savedColour_);
      return true;
    case DisplayToken::Kind::Value:
      return SendText(token.text);
    case DisplayToken::Kind::Macro:  // kept as a macro for an export; nothing to show
      return true;
    case DisplayToken::Kind::Action:
      break;
  }
  switch (token.action) {
    case MacroAction::Clear:
      screen_.Clear();
      StartPage();
      return true;
    case MacroAction::More:
      return Pause({.prompt = PauseRequest::Prompt::More, .seconds = autoMore_ ? kPauseSeconds : 0});
    case MacroAction::Pause:
      return Pause({.prompt = PauseRequest::Prompt::More, .seconds = kPauseSeconds});
    case MacroAction::Wait:
      return Pause({.prompt = PauseRequest::Prompt::Wait});
    case MacroAction::ClearToEnd:
      screen_.EraseInLine(0);
      return true;
    case MacroAction::Position:
      screen_.AdvanceTo(token.number);
      return true;
    case MacroAction::Beep:
      surface_.Beep();
      return true;
    case MacroAction::Delay:
      surface_.Delay(screen_, token.number);
      return true;
    case MacroAction::PagingOff:
      paging_ = false;
      return true;
    case MacroAction::PagingOn:
      paging_ = true;
      StartPage();
      return true;
    case MacroAction::AutoMore:
      autoMore_ = true;
      return true;
    case MacroAction::QuitOff:
      quit_ = false;
      return true;
    case MacroAction::QuitOn:
      quit_ = true;
      return true;
    case MacroAction::HangUp:
      return false;
    // Flow control is between the board and the caller's modem: nothing
    // shows.
    case MacroAction::FlowControlOff:
    case MacroAction::FlowControlOn:
    case MacroAction::None:
      break;
  }
  return true;
}

}  // namespace yarchrn
