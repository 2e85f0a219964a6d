// The usage screen, which ends a run whose command line or files will not
// do, and its text for --help; the reasons it gives on standard error; the
// maker's notice it shares with the editor form.
#pragma once
#include <string>

#include "platform/terminal/console.h"

namespace yarchrn {

// The one-line maker's notice of the usage screen and the editor form.
inline constexpr char kMakersNotice[] = "Copyright (C) 2026 The yarchrn authors";

// Draws the usage screen and ends the run (exit status 1: a failure). The
// reason goes with the run's end to the line below the screen on standard
// error ("no -C option").
[[noreturn]] void ShowUsage(Console& console, const std::string& reason);

// The reason for a file that FileExists did not find, with the path that
// was looked for: `configuration file "bbs.cfg" not found (looked for
// /srv/bbs/work/bbs.cfg)`.
std::string MissingFileReason(const std::string& what, const Text& name);

// The usage screen's lines without the "ran unsuccessful" line, as text
// lines laid out as on the screen: what --help prints.
std::string UsageHelpText();

}  // namespace yarchrn
