// The program's name and version, as the banner of every news block, the
// editor form and the usage screen carry it, and the --version lines; and
// how each program's --help and --version text goes out.
#pragma once
#include <string>
#include <string_view>

namespace yarchrn {

// Part of every news block's bytes: stored news and the boards that show it
// depend on it staying exactly this, whatever the package's version.
inline constexpr std::string_view kProgramTitle = "Yarrowick Chronicle v2.00";

// What `program --version` prints: "yarchrn 2.00 (Yarrowick Chronicle v2.00)".
std::string VersionLine(std::string_view program);

}  // namespace yarchrn
