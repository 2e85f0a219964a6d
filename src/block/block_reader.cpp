// The reader walks the rows in the order the writers put them down. Fixed
// pieces must stand exactly; the fields between them (date, time, name,
// title, lines) are free, within the rules every writer kept: a field never
// holds a line end or a Ctrl-Z, a row ends at the frame's right bar only
// where the next row or the frame's bottom begins, and the text-file layout
// pauses exactly where its pause rule says. Fills are taken as any run of
// blanks, so rows that earlier versions filled to other widths (74-column
// editor lines, fills counted in bytes) are found too.
#include "block/block_reader.h"

#include "platform/codes/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#include "block/block_rows.h"
#include "platform/codes/display_codes.h"

namespace yarchrn {

namespace {

constexpr char kCarriageReturn = 13, kLineFeed = 10;

enum class Step { Ok, Short, No };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EndsField(char c) { return c == kCarriageReturn || c == kLineFeed || c == kCtrlZ; }

int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Whether the n bytes at a and at b are the same. The literals are short
// and most compares that fail do so in their first bytes: eight bytes at a
// time, in place, then the rest one by one.
bool Same(const char* a, const char* b, size_t n) {
  for (; n >= 8; a += 8, b += 8, n -= 8) {
    uint64_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    if (x != y) return false;
  }
  for (; n > 0; ++a, ++b, --n) {
    if (*a != *b) return false;
  }
  return true;
}

// The columns a row's field fills, and where on the screen it starts.
struct RowWidth {
  long columns;
  StartColumn start;
};

class Rows {
 public:
  explicit Rows(std::string_view bytes) : bytes_(bytes) {}

  size_t At() const { return at_; }

  // Whether literal stands here, without taking it.
  Step Sees(std::string_view literal) const {
    const size_t available = std::min(literal.size(), bytes_.size() - at_);
    if (!Same(bytes_.data() + at_, literal.data(), available)) return Step::No;
    return available < literal.size() ? Step::Short : Step::Ok;
  }

  // The first of the literals that stands here: Short when none does but
  // one still could.
  Step SeesAny(std::initializer_list<std::string_view> literals) const {
    Step best = Step::No;
    for (const std::string_view literal : literals) {
      const Step step = Sees(literal);
      if (step == Step::Ok) return step;
      if (step == Step::Short) best = step;
    }
    return best;
  }

  Step Take(std::string_view literal) {
    const Step step = Sees(literal);
    if (step == Step::Ok) at_ += literal.size();
    return step;
  }

  // Bytes already seen to stand here.
  void Pass(size_t seen) { at_ += seen; }

  void TakeBlanks() {
    while (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
  }

  // One or more digits and points.
  Step TakeVersion() {
    const size_t from = at_;
    while (at_ < bytes_.size() && (IsDigit(bytes_[at_]) || bytes_[at_] == '.')) ++at_;
    if (at_ == bytes_.size()) return Step::Short;
    return at_ > from ? Step::Ok : Step::No;
  }

  // As many characters as the pattern has: '9' a digit, '_' a blank or a
  // digit, anything else itself.
  Step TakePattern(std::string_view pattern, std::string_view* taken) {
    for (size_t i = 0; i < pattern.size(); ++i) {
      if (at_ + i >= bytes_.size()) return Step::Short;
      const char c = bytes_[at_ + i];
      const bool fits = pattern[i] == '9' ? IsDigit(c) : pattern[i] == '_' ? (c == ' ' || IsDigit(c)) : c == pattern[i];
      if (!fits) return Step::No;
    }
    *taken = bytes_.substr(at_, pattern.size());
    at_ += pattern.size();
    return Step::Ok;
  }

  // A free field up to the first `end` after which `rest` goes on well;
  // rest starts just after end and may take what it reads. The field never
  // holds a line end or a Ctrl-Z. A row's field (its line and fill) is never
  // wider than the row leaves it, and fills it exactly unless a version
  // counted the fill in bytes: an end where the field fills the row is
  // taken first, so a line that holds the frame's own bytes is not cut
  // there. Only a title (typed with extended keys) may be wider.
  template <typename Rest>
  Step TakeFieldUntil(std::string_view end, const Rest& rest, std::string_view* field,
                      std::optional<RowWidth> row = std::nullopt, bool mayBeWider = false) {
    if (row) {
      const Step filling = Scan(end, rest, field, {.widest = row->columns, .exact = true, .start = row->start});
      if (filling != Step::No) return filling;
      const Step narrower = Scan(end, rest, field, {.widest = row->columns, .exact = false, .start = row->start});
      if (narrower != Step::No || !mayBeWider) return narrower;
    }
    return Scan(end, rest, field, {});
  }

 private:
  struct Width {
    long widest = -1;  // none
    bool exact = false;
    StartColumn start = std::nullopt;
  };

  template <typename Rest>
  Step Scan(std::string_view end, const Rest& rest, std::string_view* field, Width rule) {
    // The field's columns were its display codes to take none: never more
    // than it takes, so a field past the widest is given up at once. Whole
    // codes before `counted` are counted; the bytes from there to `from`
    // belong to a code that goes on past it and take no column.
    long fewest = 0;
    size_t counted = at_;
    size_t matchedAt = std::string_view::npos;
    DisplayCodeMatch matched;
    bool coloursOnly = true;  // every whole code counted is a colour: the field's width is `fewest`
    for (size_t from = at_, next = from + 1; from < bytes_.size(); from = next, next = from + 1) {
      if (counted == from) {
        // Runs of bytes that are neither codes nor the end, nor end the
        // field: each takes a column, and none is a place the field ends;
        // and the colour codes between them that hold no such place either,
        // which take none.
        for (;;) {
          const size_t run = PlainEnd(from, end.front());
          if (run > from) {
            fewest += static_cast<long>(run - from);
            if (run == bytes_.size()) return rule.widest >= 0 && fewest - 1 > rule.widest ? Step::No : Step::Short;
            from = counted = run;
          }
          if (PassedColour(from, end) == 0) break;
          if (rule.widest >= 0 && fewest > rule.widest) return Step::No;
          // A run of colour codes, four bytes at a time: the code just
          // passed again is passed at once, another one looked at first.
          uint32_t passed = CodeWord(from);
          for (from += kColourCodeLength; bytes_.size() - from >= kColourCodeLength; from += kColourCodeLength) {
            const uint32_t word = CodeWord(from);
            if (word == passed) continue;
            if (PassedColour(from, end) == 0) break;
            passed = word;
          }
          counted = from;
          if (from == bytes_.size()) return Step::Short;
        }
        next = from + 1;
      }
      if (EndsField(bytes_[from])) return Step::No;
      while (counted < from) {
        // A code that goes on past `from` is matched once, not at each of its bytes.
        if (matchedAt != counted) {
          matched = bytes_[counted] == '@' ? MatchDisplayCode(bytes_.substr(counted)) : DisplayCodeMatch{};
          matchedAt = counted;
        }
        const DisplayCodeMatch& code = matched;
        // A code that the end of the bytes cuts off may still take no column.
        if (code.state == DisplayCodeMatch::State::Partial) return Step::Short;
        const bool whole = code.state == DisplayCodeMatch::State::Whole;
        if (whole && counted + code.length > from) break;
        if (whole && code.item.kind != DisplayItem::Kind::Colour) coloursOnly = false;
        fewest += whole ? 0 : 1;
        counted += whole ? code.length : 1;
      }
      if (counted < from) {
        // Inside a code that goes on past `from`: the places up to its end
        // where nothing can happen are passed over.
        const size_t codeEnd = counted + matched.length;
        while (next < codeEnd && bytes_[next] != end.front() && !EndsField(bytes_[next])) ++next;
      }
      if (rule.widest >= 0 && fewest > rule.widest) return Step::No;
      if (bytes_[from] != end.front()) continue;
      // Most places the end's first byte stands are other codes: a byte
      // among the end's next three that differs rules the place out.
      const size_t near = std::min({end.size(), bytes_.size() - from, size_t{4}});
      size_t same = 1;
      while (same < near && bytes_[from + same] == end[same]) ++same;
      if (same < near) continue;
      Rows after = *this;
      after.at_ = from;
      const Step ended = after.Take(end);
      if (ended == Step::Short) return Step::Short;
      if (ended == Step::No) continue;
      const Step went = rest(after);
      if (went == Step::Short) return Step::Short;
      if (went == Step::No) continue;
      const std::string_view found = bytes_.substr(at_, from - at_);
      if (rule.widest >= 0) {
        const long width = coloursOnly && counted == from ? fewest : VisibleWidth(found, rule.start);
        if (rule.exact ? width != rule.widest : width > rule.widest) continue;
      }
      *field = found;
      *this = after;
      return Step::Ok;
    }
    return Step::Short;
  }

  // The four bytes of a colour code's length at `at`, as one word.
  uint32_t CodeWord(size_t at) const {
    uint32_t word;
    std::memcpy(&word, bytes_.data() + at, sizeof word);
    return word;
  }

  // The length of the colour code at `at` when the end cannot begin at it
  // nor at any of its other bytes; 0 for any other bytes.
  size_t PassedColour(size_t at, std::string_view end) const {
    if (bytes_.size() - at < kColourCodeLength) return 0;
    const char* code = bytes_.data() + at;
    // Most often the end itself stands here.
    size_t same = 0;
    while (same < end.size() && same < kColourCodeLength && code[same] == end[same]) ++same;
    if (same == std::min(end.size(), kColourCodeLength)) return 0;
    if (LeadingColour({code, kColourCodeLength}) < 0) return 0;
    for (size_t k = 1; k < kColourCodeLength; ++k) {
      if (code[k] == end.front()) return 0;
    }
    return kColourCodeLength;
  }

  // Where the first byte from `from` on stands that is a code's "@", a
  // field's end or the front of `end`: sixteen bytes at a time, then one.
  // The field's ends are all below a blank, so one test of the sixteen
  // finds them (and the other control bytes, which the bytes one by one
  // pass over).
  size_t PlainEnd(size_t from, char endFront) const {
    using Sixteen = uint8_t __attribute__((vector_size(16)));
    const auto stops = [&](size_t at) { return bytes_[at] == '@' || bytes_[at] == endFront || EndsField(bytes_[at]); };
    const auto front = static_cast<uint8_t>(endFront);
    for (;;) {
      for (; from + sizeof(Sixteen) <= bytes_.size(); from += sizeof(Sixteen)) {
        Sixteen bytes;
        std::memcpy(&bytes, bytes_.data() + from, sizeof bytes);
        const Sixteen found = (bytes == '@') | (bytes < ' ') | (bytes == front);
        uint64_t halves[2];
        std::memcpy(halves, &found, sizeof halves);
        if ((halves[0] | halves[1]) != 0) break;
      }
      for (const size_t end = std::min(from + sizeof(Sixteen), bytes_.size()); from < end; ++from) {
        if (stops(from)) return from;
      }
      if (from == bytes_.size()) return from;
    }
  }

  std::string_view bytes_;
  size_t at_ = 0;
};

std::string_view WithoutFill(std::string_view field) {
  // A fill is mostly long: eight blanks at a time, then one.
  constexpr uint64_t kBlanks = 0x2020202020202020;
  size_t end = field.size();
  for (uint64_t word = 0; end >= 8; end -= 8) {
    std::memcpy(&word, field.data() + end - 8, sizeof word);
    if (word != kBlanks) break;
  }
  while (end > 0 && field[end - 1] == ' ') --end;
  return field.substr(0, end);
}

// The date must be one a clock could show, so that its age can be told.
bool IsDate(std::string_view date) {
  const int month = Number(date.substr(0, 2)), day = Number(date.substr(3, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The closing banner: the program's name and any version, then the fill.
Step TakeBanner(Rows& rows) {
  if (const Step step = rows.Take(kBannerLead); step != Step::Ok) return step;
  if (const Step step = rows.TakeVersion(); step != Step::Ok) return step;
  if (const Step step = rows.Take("@X0F"); step != Step::Ok) return step;
  rows.TakeBlanks();
  return Step::Ok;
}

// H1 to H4: "@CLS@", the frame, the row with the date, the name and the
// time, the frame's bottom.
Step TakeHeader(Rows& rows, NewsBlock* block) {
  static const Text kClearLine = kClearRow + "\r\n";
  for (const Text* piece : {&kClearLine, &kHeaderTop, &kHeaderOpening}) {
    if (const Step step = rows.Take(*piece); step != Step::Ok) return step;
  }
  std::string_view date;
  if (const Step step = rows.TakePattern("99-99-9999", &date); step != Step::Ok) return step;
  if (!IsDate(date)) return Step::No;
  rows.TakeBlanks();
  if (const Step step = rows.Take(kNameLead); step != Step::Ok) return step;
  std::string_view time;
  const auto rest = [&time](Rows& after) {
    after.TakeBlanks();
    if (const Step step = after.Take(kTimeLead); step != Step::Ok) return step;
    if (const Step step = after.TakePattern("_9:99", &time); step != Step::Ok) return step;
    if (const Step step = after.Take(kHeaderClose); step != Step::Ok) return step;
    return after.Take(kHeaderBottom);
  };
  std::string_view name;
  if (const Step step = rows.TakeFieldUntil(kNameTail, rest, &name); step != Step::Ok) return step;
  block->date = Text(date);
  block->time = Text(time);
  block->boardName = Text(name);
  return Step::Ok;
}

// E2 to E9: the title, the empty row, one to ten text rows, the bottom, the
// banner, the line end and the pause.
// The block's text lines as they are found: kept, or only counted.
struct FoundLines {
  BlockLines keep;
  NewsBlock* block;
  size_t count = 0;
  void Add(std::string_view line) {
    if (keep == BlockLines::All || count == 0) block->lines.emplace_back(WithoutFill(line));
    ++count;
  }
};

Step TakeEditorRows(Rows& rows, FoundLines& lines, NewsBlock* block) {
  if (const Step step = rows.Take(kTitleLead); step != Step::Ok) return step;
  std::string_view title;
  const auto emptyRowNext = [](Rows& after) { return after.Sees(kEmptyFrameRow); };
  // A title typed with extended keys may be wider than its row.
  if (const Step step = rows.TakeFieldUntil(kRowEnd, emptyRowNext, &title, RowWidth{kTitleWidth, std::nullopt}, true); step != Step::Ok) {
    return step;
  }
  rows.Take(kEmptyFrameRow);
  static const Text closing = kFrameBottom + kEditorFrameEnd;
  const auto rowOrBottomNext = [](Rows& after) { return after.SeesAny({kEditorRowLead, closing}); };
  // Line 1 always stands in the frame; each row's end was found where the
  // next row or the bottom begins.
  for (Step lead = rows.Take(kEditorRowLead); lead != Step::No; lead = rows.Take(kEditorRowLead)) {
    if (lead == Step::Short) return lead;
    if (lines.count >= kEditorLines) return Step::No;
    std::string_view line;
    if (const Step step = rows.TakeFieldUntil(kRowEnd, rowOrBottomNext, &line, RowWidth{kEditorRowWidth, kEditorTextColumn}); step != Step::Ok) {
      return step;
    }
    lines.Add(line);
  }
  if (lines.count == 0) return Step::No;
  if (const Step step = rows.Take(closing); step != Step::Ok) return step;
  if (const Step step = TakeBanner(rows); step != Step::Ok) return step;
  block->title = Text(WithoutFill(title));
  static const Text kPauseLine = "\r\n" + kPause;
  return rows.Take(kPauseLine);
}

Step TakePauseBefore(Rows& rows, int row) { return PausesBefore(row) ? rows.Take(kPause) : Step::Ok; }

// I2 to I6: one to 500 text rows, the bottom and the banner (each of them
// counted for the pauses), the trailer.
Step TakeTextFileRows(Rows& rows, FoundLines& lines) {
  static const Text closing = kFrameBottom + kImportFrameEnd;
  // Whether the row before was seen to go on with the next row's lead (and
  // the pause before it where one is due): those bytes are then taken as
  // they were seen, not looked at again.
  size_t leadSeen = 0;
  for (int row = 1;; ++row) {
    if (leadSeen > 0) {
      if (row > kMaxNewsLines) return Step::No;
      rows.Pass(leadSeen);
    } else {
      if (const Step step = TakePauseBefore(rows, row); step != Step::Ok) return step;
      if (row > 1) {
        const Step bottom = rows.Take(closing);
        if (bottom == Step::Ok) break;
        if (bottom == Step::Short) return bottom;
      }
      if (row > kMaxNewsLines) return Step::No;
      if (const Step step = rows.Take(kImportRowLead); step != Step::Ok) return step;
    }
    // What may follow the row, with the pause before it where one is due.
    static const Text kRow = kImportRowLead, kBottom = kFrameBottom + kImportFrameEnd;
    static const Text kPausedRow = kPause + kRow, kPausedBottom = kPause + kBottom;
    const bool paused = PausesBefore(row + 1);
    const Text& nextRow = paused ? kPausedRow : kRow;
    const Text& nextBottom = paused ? kPausedBottom : kBottom;
    const auto rowOrBottomNext = [&nextRow, &nextBottom, &leadSeen](Rows& after) {
      const Step row = after.Sees(nextRow);
      leadSeen = row == Step::Ok ? nextRow.size() : 0;
      if (row == Step::Ok) return row;
      const Step bottom = after.Sees(nextBottom);
      if (bottom == Step::Ok) return bottom;
      return row == Step::Short || bottom == Step::Short ? Step::Short : Step::No;
    };
    std::string_view line;
    if (const Step step = rows.TakeFieldUntil(kRowEnd, rowOrBottomNext, &line, RowWidth{kImportRowWidth, kImportTextColumn}); step != Step::Ok) {
      return step;
    }
    lines.Add(line);
  }
  if (const Step step = TakePauseBefore(rows, static_cast<int>(lines.count) + 2); step != Step::Ok) return step;
  if (const Step step = TakeBanner(rows); step != Step::Ok) return step;
  static const Text kTrailer = kImportTrailerRow + "\r\n" + kImportTrailer;
  return rows.Take(kTrailer);
}

// The match from how far the rows went.
BlockMatch Decided(Step step, const Rows& rows, NewsBlock block, size_t lines = 0) {
  BlockMatch match;
  match.state = step == Step::Ok ? BlockMatch::State::Whole : step == Step::Short ? BlockMatch::State::Partial
                                                                                  : BlockMatch::State::None;
  if (step == Step::Ok) {
    match.length = rows.At();
    match.block = std::move(block);
    match.lines = lines;
  }
  return match;
}

}  // namespace

BlockMatch MatchHeader(std::string_view bytes) {
  Rows rows(bytes);
  NewsBlock block;
  const Step step = TakeHeader(rows, &block);
  return Decided(step, rows, std::move(block));
}

BlockMatch MatchBlock(std::string_view bytes, BlockLines keep) {
  Rows rows(bytes);
  NewsBlock block;
  FoundLines lines{keep, &block};
  if (const Step step = TakeHeader(rows, &block); step != Step::Ok) return Decided(step, rows, std::move(block));
  if (const Step step = rows.Take(kFrameTop); step != Step::Ok) return Decided(step, rows, std::move(block));
  const Step editor = rows.Sees(kTitleLead);
  const Step textFile = rows.Sees(kImportRowLead);
  Step step = editor == Step::Short || textFile == Step::Short ? Step::Short : Step::No;
  if (editor == Step::Ok) {
    step = TakeEditorRows(rows, lines, &block);
  } else if (textFile == Step::Ok) {
    block.layout = BlockLayout::TextFile;
    step = TakeTextFileRows(rows, lines);
  }
  return Decided(step, rows, std::move(block), lines.count);
}

}  // namespace yarchrn
