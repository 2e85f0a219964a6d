// The SAUCE record that ANSI art viewers and boards read from the end of an
// ANSI file (--sauce): after the export, a Ctrl-Z that ends the text and
// 128 bytes that say what it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/files/text_source.h"
#include "view/display_export.h"

namespace yarchrn {

inline constexpr size_t kSauceSize = 128;

// Where the record's fields stand in it, and their sizes.
namespace sauce {
inline constexpr size_t kId = 0, kVersion = 5, kTitle = 7, kAuthor = 42, kGroup = 62, kDate = 82, kFileSize = 90,
                        kDataType = 94, kFileType = 95, kTInfo1 = 96, kTInfo2 = 98, kTInfo3 = 100, kTInfo4 = 102,
                        kComments = 104, kTFlags = 105, kTInfoS = 106;
inline constexpr size_t kTitleSize = 35, kAuthorSize = 20, kGroupSize = 20, kTInfoSSize = 22;
}  // namespace sauce

// The title for the file's record, in UTF-8: as the web page is titled
// (view/page_title.h, the board's name from the header of a news file's
// newest block), else the file's name without its directory; blank for
// standard input ("-"). Looks ahead at the file's start (the source gives
// those bytes again), so it comes before the export reads.
std::string SauceTitle(TextSource& source, const std::string& fileName);

// Ctrl-Z and the record of an 80-column character file of the export's
// bytes and rows, dated today by the clock: the title in code page 437
// ("?" for a character it lacks), blank author and group, iCE colour off
// (blink is blink) and the font "IBM VGA".
std::string SauceTrailer(const std::string& title, const ExportCount& count, Clock& clock);

}  // namespace yarchrn
