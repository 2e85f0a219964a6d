// The ANSI writer on a pipe: the bytes of cursor moves, colours and cells.
#include "platform/terminal/ansi_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace yarchrn {
namespace {

// A writer on a pipe: what one step sends, read back after its flush.
class Sent {
 public:
  explicit Sent(bool sixteenColours = true) {
    EXPECT_EQ(pipe2(pipe_, O_NONBLOCK), 0);
    writer.Open(pipe_[1], true, sixteenColours);
  }
  ~Sent() {
    close(pipe_[0]);
    close(pipe_[1]);
  }
  std::string By(const std::function<void(AnsiWriter&)>& step) {
    step(writer);
    writer.Flush();
    std::string bytes;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
  }
  AnsiWriter writer;

 private:
  int pipe_[2] = {-1, -1};
};

TEST(AnsiWriter, MovesTheShortestWayFromWhereTheCursorStands) {
  struct Case {
    const char* name;
    int row, column;
    std::string bytes;
  };
  // Each case starts from row 5, column 10.
  const std::vector<Case> cases = {
      {"same place", 5, 10, ""},     {"right", 5, 14, "\x1b[4C"}, {"one left", 5, 9, "\x1b[D"},
      {"line start", 5, 1, "\r"},    {"down", 8, 10, "\x1b[3B"},  {"one up", 4, 10, "\x1b[A"},
      {"elsewhere", 7, 2, "\x1b[7;2H"}, {"home", 1, 1, "\x1b[H"}, {"row start", 3, 1, "\x1b[3H"},
  };
  for (const Case& c : cases) {
    Sent sent;
    sent.By([](AnsiWriter& w) { w.MoveTo(5, 10); });
    EXPECT_EQ(sent.By([&](AnsiWriter& w) { w.MoveTo(c.row, c.column); }), c.bytes) << c.name;
  }
}

TEST(AnsiWriter, SendsOnlyTheColoursThatChange) {
  Sent sent;
  EXPECT_EQ(sent.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x1E)); }), "\x1b[22;93;44;25m");
  EXPECT_EQ(sent.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x1E)); }), "");
  EXPECT_EQ(sent.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x9E)); }), "\x1b[5m");
  EXPECT_EQ(sent.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x4E)); }), "\x1b[41;25m");

  Sent eight(false);
  EXPECT_EQ(eight.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x0E)); }), "\x1b[1;33;40;25m");
  EXPECT_EQ(eight.By([](AnsiWriter& w) { w.SetAttribute(Attribute(0x04)); }), "\x1b[22;31m");
}

TEST(AnsiWriter, AfterForgetPlaceAndColoursAreSentInFullButTheCursorModeStays) {
  Sent sent;
  sent.By([](AnsiWriter& w) {
    w.MoveTo(5, 10);
    w.SetAttribute(Attribute(0x07));
    w.ShowCursor(false);
  });
  EXPECT_EQ(sent.By([](AnsiWriter& w) {
    w.Forget();
    w.MoveTo(5, 10);
    w.SetAttribute(Attribute(0x07));
    w.ShowCursor(false);
  }),
            "\x1b[5;10H\x1b[22;37;40;25m");
  // SGR 0 turns blink and bold off but leaves the terminal's own colours,
  // none of the PC's.
  EXPECT_EQ(sent.By([](AnsiWriter& w) {
    w.Forget();
    w.ResetAttributes();
    w.SetAttribute(Attribute(0x07));
  }),
            "\x1b[0m\x1b[37;40m");
}

TEST(AnsiWriter, ACellInColumn80LeavesTheCursorUnknown) {
  Sent sent;
  EXPECT_EQ(sent.By([](AnsiWriter& w) {
    w.MoveTo(3, 79);
    w.Put('a');
    w.Put('b');
    w.MoveTo(3, 80);
  }),
            "\x1b[3;79Hab\x1b[3;80H");
}

}  // namespace
}  // namespace yarchrn
