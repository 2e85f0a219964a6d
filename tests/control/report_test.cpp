// The fatal report on the console model.
#include "control/report.h"

#include <gtest/gtest.h>

#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace yarchrn {
namespace {

// The report is written in the current colours, unless they would hide it.
TEST(ReportTest, ReadableWhateverColoursTheFailedStepLeft) {
  struct Case {
    long foreground, background;
    uint8_t attribute;  // of the report's text
  };
  const Case cases[] = {
      {0, 0, 0x07},    // black on black, as around the commands
      {17, 1, 0x07},   // blinking blue on blue
      {1, 9, 0x07},    // blue on a blinking blue background
      {15, 0, 0x0F},   // readable colours are kept
      {8, 0, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foreground * 100 + c.background);
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock("01-02-2026", "03:04:05");
    Files files;
    Platform platform{console, keyboard, clock, files};
    console.SetColours(c.foreground, c.background);
    console.MoveCursor(5, 1);
    EXPECT_EQ(ReportFatal(platform, FatalError("Disk full", "CloseFile"), false), 255);
    EXPECT_EQ(console.RowText(6).substr(0, 9), "Disk full");
    EXPECT_EQ(console.At(6, 1).attr, c.attribute);
  }
}

// A name in the report shows its control bytes as text: nothing beeps,
// clears the screen or moves the cursor, and UTF-8 letters show as typed.
TEST(ReportTest, ANameOnTheScreenShowsItsControlBytesEscaped) {
  Console console;
  ScriptedKeyboard keyboard;
  FixedClock clock("01-02-2026", "03:04:05");
  Files files;
  Platform platform{console, keyboard, clock, files};
  console.PrintText("above");
  const FatalError error("Path not found", "OpenInput", {"/w/\x07\x0c\x0b\n\x1b[6n Caf\xC3\xA9\xFF", ""});
  EXPECT_EQ(ReportFatal(platform, error, false), 255);
  EXPECT_EQ(console.RowText(1).substr(0, 5), "above");
  EXPECT_EQ(console.RowText(2).substr(0, 51),
            "Path not found: /w/\\x07\\x0c\\x0b\\x0a\\x1b[6n Caf\x82\\xff");
  EXPECT_EQ(console.BeepCount(), 0);
}

// A report longer than a row breaks at a blank, never inside a word; a
// word longer than a row breaks where the row ends.
TEST(ReportTest, ALongReportBreaksBetweenWords) {
  const struct {
    std::string path;
    std::vector<std::string> rows;
  } cases[] = {
      {"/srv/bbs/gen/NEWS",
       {"Path/File access error while checking that the news file /srv/bbs/gen/NEWS can", "be written"}},
      {"/" + std::string(90, 'x'),
       {"Path/File access error while checking that the news file",
        "/" + std::string(79, 'x'), std::string(11, 'x') + " can be written"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Console console;
    ScriptedKeyboard keyboard;
    FixedClock clock("01-02-2026", "03:04:05");
    Files files;
    Platform platform{console, keyboard, clock, files};
    const FatalError error("Path/File access error", "CheckStorePlaces",
                           {"", "while checking that the news file " + c.path + " can be written"});
    EXPECT_EQ(ReportFatal(platform, error, false), 255);
    for (size_t i = 0; i < c.rows.size(); ++i) {
      const std::string row = console.RowText(static_cast<int>(i) + 2);
      EXPECT_EQ(row.substr(0, row.find_last_not_of(' ') + 1), c.rows[i]) << i;
    }
  }
}

}  // namespace
}  // namespace yarchrn
