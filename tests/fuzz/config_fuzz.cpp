// ReadConfigFile over arbitrary bytes: it reads the five fields or stops
// with "Input past end of file", and leaves the channel closed either way
// once the run's files are closed.
//
// Input: one byte whose low bit says whether -N gave a news file, then the
// configuration file.
#include "control/config.h"
#include "fuzz_target.h"
#include "platform/run/fatal.h"
#include "scratch_file.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

YARCHRN_FUZZ_TARGET(config) {
  if (size < 1) return 0;
  const bool newsFromOption = (data[0] & 1) != 0;
  const std::string name = yarchrn::fuzz::ScratchFile(".cfg", data + 1, size - 1);

  yarchrn::Console console;
  yarchrn::ScriptedKeyboard keyboard;
  yarchrn::FixedClock clock("01-02-2024", "03:04:05");
  yarchrn::Files files;
  yarchrn::Platform platform{console, keyboard, clock, files};
  yarchrn::RunState run;
  run.settings.ConfigFile = name;
  if (newsFromOption) run.settings.NewsFile = "GIVEN.NWS";
  try {
    yarchrn::ReadConfigFile(platform, run);
  } catch (const yarchrn::FatalError& error) {
    YARCHRN_FUZZ_CHECK(error.Message() == "Input past end of file");
    files.CloseAll();
    return 0;
  }
  const yarchrn::Text& board = run.settings.BoardName;
  YARCHRN_FUZZ_CHECK(board.empty() || (board.front() != ' ' && board.back() != ' '));
  YARCHRN_FUZZ_CHECK(board.find('\0') == yarchrn::Text::npos && board.find('\x1a') == yarchrn::Text::npos);
  if (newsFromOption) YARCHRN_FUZZ_CHECK(run.settings.NewsFile == "GIVEN.NWS");
  YARCHRN_FUZZ_CHECK(run.settings.NewsFile.find('\0') == yarchrn::Text::npos);
  // The channel is free again: the import opens it next.
  files.OpenInput(name, 1);
  files.CloseFile(1);
  return 0;
}
