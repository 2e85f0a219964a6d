// The record's fields, each in its place: character fields padded with
// blanks, numbers little-endian.
#include "view/sauce.h"

#include <algorithm>

#include "platform/codes/cp437.h"
#include "platform/codes/text.h"
#include "view/page_title.h"

namespace yarchrn {

namespace {

// Enough of the file's start for the header of its newest block.
constexpr size_t kTitleLookAhead = 16384;
constexpr uint8_t kCharacterData = 1;
constexpr uint8_t kAnsiFile = 1;
constexpr uint16_t kColumns = 80;
constexpr uint8_t kBlinkIsBlink = 0;  // TFlags: no iCE colour, no spacing or aspect asked for
constexpr char kFont[] = "IBM VGA";

void PutText(std::string& record, size_t at, size_t size, std::string_view text) {
  record.replace(at, std::min(size, text.size()), text.substr(0, std::min(size, text.size())));
}

void PutNumber(std::string& record, size_t at, size_t size, uint64_t value) {
  for (size_t byte = 0; byte < size; ++byte) record[at + byte] = static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// The clock's mm-dd-yyyy as CCYYMMDD.
std::string DateOf(Clock& clock) {
  const std::string date = clock.CurrentDate();
  if (date.size() != 10) return std::string(8, ' ');
  return date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2);
}

}  // namespace

std::string SauceTitle(TextSource& source, const std::string& fileName) {
  std::string start;
  source.LookAhead(kTitleLookAhead, &start);
  const size_t slash = fileName.rfind('/');
  const std::string name = fileName == "-" ? "" : fileName.substr(slash == std::string::npos ? 0 : slash + 1);
  return PageTitle(start, name);
}

std::string SauceTrailer(const std::string& title, const ExportCount& count, Clock& clock) {
  using namespace sauce;
  std::string record(kSauceSize, '\0');
  PutText(record, kId, 5, "SAUCE");
  PutText(record, kVersion, 2, "00");
  long replaced = 0;
  record.replace(kTitle, kTitleSize + kAuthorSize + kGroupSize, kTitleSize + kAuthorSize + kGroupSize, ' ');
  PutText(record, kTitle, kTitleSize, Utf8ToCp437(title, &replaced));
  PutText(record, kDate, 8, DateOf(clock));
  PutNumber(record, kFileSize, 4, std::min<uint64_t>(count.bytes, UINT32_MAX));
  record[kDataType] = static_cast<char>(kCharacterData);
  record[kFileType] = static_cast<char>(kAnsiFile);
  PutNumber(record, kTInfo1, 2, kColumns);
  PutNumber(record, kTInfo2, 2, static_cast<uint64_t>(std::clamp<long>(count.rows, 0, UINT16_MAX)));
  record[kTFlags] = static_cast<char>(kBlinkIsBlink);
  PutText(record, kTInfoS, kTInfoSSize, kFont);
  return kCtrlZ + record;
}

}  // namespace yarchrn
