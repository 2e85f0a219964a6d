// The web page's title: the board's name when the file is a news file that
// yarchrn wrote (taken from the header of its newest block, which stands at
// the file's start), otherwise the file's name.
#pragma once
#include <string>
#include <string_view>

namespace yarchrn {

// `fileStart`: the file's first bytes (its first piece); the title in UTF-8.
std::string PageTitle(std::string_view fileStart, const std::string& fileName);

}  // namespace yarchrn
