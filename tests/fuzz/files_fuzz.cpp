// ReadLine, ReadNumber and EndOfFile over arbitrary bytes, checked against a
// plain model of the line and number rules that reads the whole file as one
// array. The channels read in blocks; the model does not, so a byte that
// falls on a block boundary must make no difference.
//
// Input: one byte that seeds the order of reads, two bytes that give a run
// of padding in front (none when the first is below 224, else just under
// the channels' 256 KB block, so that the content straddles the boundary),
// one padding byte, then the file's content.
#include <climits>
#include <vector>
#include <optional>
#include <string>

#include "fuzz_target.h"
#include "platform/run/fatal.h"
#include "platform/files/files.h"
#include "platform/codes/text.h"
#include "scratch_file.h"

namespace {

using yarchrn::Text;

constexpr char kCtrlZ = 26;

// The model's own loops over the padding need no coverage feedback.
#if defined(__has_attribute) && __has_attribute(no_sanitize_coverage)
#define UNTRACED __attribute__((no_sanitize_coverage))
#else
#define UNTRACED
#endif

// The rules, over the whole file at once.
struct Model {
  const std::string& bytes;
  size_t at = 0;
  bool lineCut = false;  // the last line read was longer than it keeps

  bool AtEnd() const { return at == bytes.size() || bytes[at] == kCtrlZ; }

  // Where the next byte that a line, or a number field, must look at lies;
  // a long run of ordinary bytes is then taken at once, which keeps the
  // fuzzer fast on the padded files.
  std::vector<size_t> nextInLine, nextInField;

  UNTRACED explicit Model(const std::string& file) : bytes(file), nextInLine(file.size() + 1), nextInField(file.size() + 1) {
    nextInLine[file.size()] = nextInField[file.size()] = file.size();
    for (size_t i = file.size(); i-- > 0;) {
      const char byte = file[i];
      const bool special = byte == 0 || byte == kCtrlZ || byte == '\r' || byte == '\n';
      nextInLine[i] = special ? i : nextInLine[i + 1];
      nextInField[i] = special || byte == ',' || byte == ' ' ? i : nextInField[i + 1];
    }
  }

  void TakeOrdinary(const std::vector<size_t>& next, Text& out) {
    out.append(bytes, at, next[at] - at);
    at = next[at];
  }

  // A line end of two bytes: CR LF or LF CR.
  void TakePartner(char lineEnd) {
    if (at < bytes.size() && bytes[at] == (lineEnd == '\r' ? '\n' : '\r')) ++at;
  }

  // Empty optional: "Input past end of file".
  std::optional<Text> ReadLine() {
    if (AtEnd()) return std::nullopt;
    Text line;
    while (!AtEnd()) {
      TakeOrdinary(nextInLine, line);
      if (AtEnd()) break;
      const char byte = bytes[at++];
      if (byte == 0) continue;
      if (byte == '\n' || byte == '\r') {
        TakePartner(byte);
        break;
      }
      line += byte;
    }
    // A line keeps its first kLongestLine bytes.
    lineCut = line.size() > yarchrn::kLongestLine;
    if (lineCut) line.resize(yarchrn::kLongestLine);
    return line;
  }

  std::optional<int32_t> ReadNumber() {
    while (at < bytes.size() && bytes[at] == ' ') ++at;
    if (AtEnd()) return std::nullopt;
    Text field;
    char ender = 0;
    while (!AtEnd()) {
      TakeOrdinary(nextInField, field);
      if (AtEnd()) break;
      const char byte = bytes[at++];
      if (byte == ',' || byte == ' ' || byte == '\r' || byte == '\n') {
        ender = byte;
        break;
      }
      if (byte != 0) field += byte;
    }
    if (ender == ' ') {
      while (at < bytes.size() && bytes[at] == ' ') ++at;
      if (at < bytes.size() && bytes[at] == ',') {
        ++at;
      } else if (at < bytes.size() && (bytes[at] == '\r' || bytes[at] == '\n')) {
        ender = bytes[at++];
      }
    }
    if (ender == '\r' || ender == '\n') TakePartner(ender);
    if (field.size() > yarchrn::kLongestLine) field.resize(yarchrn::kLongestLine);
    const long value = yarchrn::RoundHalfEven(yarchrn::NumberOf(field));
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value);
  }
};

}  // namespace

YARCHRN_FUZZ_TARGET(files) {
  if (size < 4) return 0;
  const unsigned seed = data[0];
  const size_t padding = data[1] < 224 ? 0 : 256 * 1024 - ((size_t{data[1]} << 8 | data[2]) % 1024);
  std::string bytes(padding, static_cast<char>(data[3]));
  bytes.append(reinterpret_cast<const char*>(data + 4), size - 4);
  const std::string name = yarchrn::fuzz::ScratchFile(".txt", bytes.data(), bytes.size());

  yarchrn::Files files;
  files.OpenInput(name, 1);
  Model model(bytes);
  unsigned state = seed * 2654435761u + 1;
  // Every read that succeeds takes at least one byte, so this many reads
  // reach the end of any file; more would be a read that takes nothing.
  for (size_t reads = 0; reads <= bytes.size() + 1; ++reads) {
    state = state * 1103515245u + 12345u;
    const unsigned op = (state >> 16) % 5;  // lines most often: they are what the program reads
    YARCHRN_FUZZ_CHECK(files.EndOfFile(1) == model.AtEnd());
    const bool lineRead = op < 3;
    const std::optional<Text> expectedLine = lineRead ? model.ReadLine() : std::nullopt;
    const std::optional<int32_t> expectedNumber = lineRead ? std::nullopt : model.ReadNumber();
    const bool expectEnd = lineRead ? !expectedLine : !expectedNumber;
    try {
      if (lineRead) {
        const Text line = files.ReadLine(1);
        YARCHRN_FUZZ_CHECK(!expectEnd);
        YARCHRN_FUZZ_CHECK(line == *expectedLine);
        YARCHRN_FUZZ_CHECK(files.LineCut(1) == model.lineCut);
      } else {
        const int32_t number = files.ReadNumber(1);
        YARCHRN_FUZZ_CHECK(!expectEnd);
        YARCHRN_FUZZ_CHECK(number == *expectedNumber);
      }
    } catch (const yarchrn::FatalError& error) {
      YARCHRN_FUZZ_CHECK(error.Message() == "Input past end of file");
      YARCHRN_FUZZ_CHECK(expectEnd);
      files.CloseFile(1);
      return 0;
    }
  }
  YARCHRN_FUZZ_CHECK(!"a read took no byte and never reached the end");
  return 0;
}
