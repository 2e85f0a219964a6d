// DOS-style file names on a Linux file system. A name that exists exactly as
// typed means that file. Otherwise backslashes separate components, trailing
// blanks of a name are ignored, each component matches exactly or else
// case-insensitively, and "X:" maps to $YARCHRN_DRIVE_X. A new file gets
// the name as typed.
#pragma once
#include <optional>
#include <string>

#include "platform/codes/text.h"

namespace yarchrn {

// The Linux path a DOS name means: existing components found as described,
// the rest kept as given. Empty when a drive prefix has no mapping (such a
// name names nothing).
std::optional<std::string> ResolveName(const Text& dosName);

// Why a name with a drive prefix names nothing ("its drive C: is not
// mapped: set YARCHRN_DRIVE_C"); empty for any other name.
std::string DriveHint(const Text& dosName);

// The name as a report shows it: the resolved path, absolute, so that a
// sysop reading a cron mail sees which directory was meant. A name that
// resolves to nothing (an unmapped drive) is shown as given.
std::string ShownPath(const Text& dosName);

// True exactly when a regular file matches the name; "*" and "?" in the last
// component match any file, case-insensitively. Never a directory, never an
// empty name, never an error.
bool FileExists(const Text& dosName);

}  // namespace yarchrn
