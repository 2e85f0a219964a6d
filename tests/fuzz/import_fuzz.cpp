// ImportAsciiFile over arbitrary bytes, then the import block written from
// what it read: at least one line and at most 500, none over 70 visible columns,
// the rest of NewsLines empty; or "Input past end of file" for a file with
// no line. The block writer then takes whatever the lines hold.
//
// Input: one byte of options (bit 0: 12-hour clock), then the text file.
#include "compose/import.h"
#include "fuzz_target.h"
#include "output/block.h"
#include "platform/codes/display_codes.h"
#include "platform/run/fatal.h"
#include "scratch_file.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

YARCHRN_FUZZ_TARGET(import) {
  if (size < 1) return 0;
  const std::string name = yarchrn::fuzz::ScratchFile(".txt", data + 1, size - 1);

  yarchrn::Console console;
  yarchrn::ScriptedKeyboard keyboard;
  yarchrn::FixedClock clock("01-02-2024", "23:59:59");
  yarchrn::Files files;
  yarchrn::Platform platform{console, keyboard, clock, files};
  yarchrn::RunState run;
  run.settings.AsciiFile = name;
  run.settings.ImportFromFile = true;
  run.settings.BoardName = "Fuzz Board";
  run.settings.TimeFormat = (data[0] & 1) ? 12 : 24;
  try {
    yarchrn::ImportAsciiFile(platform, run);
  } catch (const yarchrn::FatalError& error) {
    YARCHRN_FUZZ_CHECK(error.Message() == "Input past end of file");
    files.CloseAll();
    return 0;
  }
  YARCHRN_FUZZ_CHECK(run.ImportCount >= 1 && run.ImportCount <= yarchrn::kMaxNewsLines);
  for (int i = 1; i <= yarchrn::kMaxNewsLines; ++i) {
    const yarchrn::Text& line = run.NewsLines[static_cast<size_t>(i)];
    YARCHRN_FUZZ_CHECK(yarchrn::VisibleWidth(line, yarchrn::kImportTextColumn) <= yarchrn::kImportTextWidth);
    YARCHRN_FUZZ_CHECK(i <= run.ImportCount || line.empty());
    YARCHRN_FUZZ_CHECK(line.find('\0') == yarchrn::Text::npos && line.find('\x1a') == yarchrn::Text::npos);
  }

  const std::string block = yarchrn::fuzz::ScratchFile(".blk", "", 0);
  files.OpenFreshOutput(block, 1);
  yarchrn::WriteImportBlock(platform, run, 1);
  files.CloseFile(1);
  return 0;
}
