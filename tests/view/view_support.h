// Shared by the viewer's tests: a keyboard that remembers the screen at each
// wait, and a display file shown on the console model.
#pragma once
#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal/console.h"
#include "platform/run/fatal.h"
#include "platform/terminal/keyboard.h"
#include "view/console_surface.h"
#include "view/news_viewer.h"

namespace yarchrn::testing {

// A scripted key as these tests write it: the one character typed, or ""
// for a timed wait whose time runs out first.
struct ScriptedKey {
  ScriptedKey(const std::string& typed)  // NOLINT: the tests' notation
      : key(typed.empty() ? std::nullopt : std::optional<Key>(Key::Character(static_cast<uint8_t>(typed[0])))) {}
  ScriptedKey(const char* typed) : ScriptedKey(std::string(typed)) {}  // NOLINT
  std::optional<Key> key;
};

// Scripted keys; each wait first takes a snapshot of the screen, as the
// caller sees it while the viewer waits. A timed wait polls: there a
// scripted "" is the time running out.
class WatchingKeyboard : public Keyboard {
 public:
  WatchingKeyboard(const Console& console, std::deque<ScriptedKey> keys) : console_(console), keys_(std::move(keys)) {}
  std::optional<Key> PollKey() override {
    screens.push_back(console_.Snapshot());
    if (keys_.empty()) Fatal("Input past end of file", "WaitKey");
    const std::optional<Key> key = keys_.front().key;
    keys_.pop_front();
    return key;
  }
  // At a wait without a time, a scripted "" is a key that only goes on.
  Key WaitKey() override { return PollKey().value_or(kKeyEnter); }
  void Flush() override {}

  std::vector<std::string> screens;

 private:
  const Console& console_;
  std::deque<ScriptedKey> keys_;
};

// Row text without its trailing blanks.
inline std::string Trimmed(const Console& console, int row) {
  std::string text = console.RowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Timed waits that take no time: a key for a timed pause comes from the
// keyboard's poll, where no key stands for the time running out; each
// wait's length is noted.
class NotingWaits : public Waits {
 public:
  std::optional<Key> KeyWithin(Keyboard& keyboard, int milliseconds) override {
    keyWaits.push_back(milliseconds);
    return keyboard.PollKey();
  }
  void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }

  std::vector<int> keyWaits;
  std::vector<int> sleeps;
};

struct Shown {
  explicit Shown(std::deque<ScriptedKey> keys = {}, ViewSettings viewSettings = {})
      : keyboard(console, std::move(keys)), settings(viewSettings) {}
  Console console;
  WatchingKeyboard keyboard;
  NotingWaits waits;
  ViewSettings settings;
  bool toTheEnd = false;
};

// Feeds the bytes in pieces of the given size (0: all at once); the console
// then shows the screen as the terminal's last draw would, and with
// `awaitEnd` the end prompt has had its key.
inline void Show(Shown& shown, const std::string& bytes, size_t piece = 0, bool awaitEnd = false) {
  ConsoleSurface surface(shown.console, shown.keyboard, &shown.waits);
  NewsViewer viewer(surface, shown.settings);
  const size_t step = piece == 0 ? std::max<size_t>(bytes.size(), 1) : piece;
  shown.toTheEnd = true;
  for (size_t at = 0; at < bytes.size() && shown.toTheEnd; at += step) {
    shown.toTheEnd = viewer.Feed(std::string_view(bytes).substr(at, step));
  }
  if (shown.toTheEnd) viewer.Finish();
  surface.ShowScreen(viewer.Screen());
  if (shown.toTheEnd && awaitEnd) surface.AwaitEnd(viewer.Screen());
}

}  // namespace yarchrn::testing
