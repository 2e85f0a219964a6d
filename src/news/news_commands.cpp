// list, keep, drop and show: each reads the entries it needs and, where it
// changes the news file, replaces it through the news store.
#include "news/news_commands.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "platform/files/fd_output.h"
#include "news/news_feed.h"
#include "news/news_error.h"
#include "news/news_reader.h"
#include "news/news_store.h"
#include "news/shown_text.h"
#include "platform/files/config_file.h"
#include "platform/codes/escape.h"
#include "platform/run/fatal.h"
#include "platform/files/file_copy.h"
#include "platform/files/names.h"
#include "platform/terminal/terminal_encoding.h"

namespace yarchrn {

namespace {

// The news file the command works on: named on the command line, or by the
// configuration, read as yarchrn reads it.
ChosenNews NewsName(const NewsOptions& options) {
  if (!options.newsFile.empty()) {
    if (options.newsFile.find_first_of("*?") != std::string::npos) {
      throw NewsError{kUsage, "the news file " + options.newsFile + " holds a wildcard; name one file"};
    }
    return {options.newsFile, {}};
  }
  constexpr long kChannel = 1;
  Files files;
  BoardConfig config;
  try {
    config = ReadBoardConfig(files, kChannel, options.configFile, true);
  } catch (const FatalError& error) {
    throw NewsError{kNotChanged, "cannot read the news file's name from the configuration file " +
                                     ShownPath(options.configFile) + ": " + error.Message()};
  }
  const std::string name = *config.newsFile;
  if (name.empty()) {
    throw NewsError{kNotChanged, "the configuration file " + ShownPath(options.configFile) +
                                     " names no news file (its news-file line is empty)"};
  }
  if (name.find_first_of("*?") != std::string::npos) {
    throw NewsError{kNotChanged, "the news file " + name + " (from " + options.configFile +
                                     ") holds a wildcard; name one file"};
  }
  config.newsChoosers.ownWay = "name the news file on root's command line (the NEWS operand)";
  return {name, std::move(config.newsChoosers)};
}

// Days since 1970-01-01 of a civil date.
long DaysOf(long year, long month, long day) {
  year -= month <= 2;
  const long era = (year >= 0 ? year : year - 399) / 400;
  const long yearOfEra = year - era * 400;
  const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

// mm-dd-yyyy as the header holds it.
long DaysOfHeaderDate(const Text& date) {
  return DaysOf(std::stol(date.substr(6, 4)), std::stol(date.substr(0, 2)), std::stol(date.substr(3, 2)));
}

long Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DaysOf(local.tm_year + 1900L, local.tm_mon + 1L, local.tm_mday);
}

std::string IsoDate(const Text& date) { return date.substr(6, 4) + "-" + date.substr(0, 2) + "-" + date.substr(3, 2); }

const char* LayoutName(BlockLayout layout) { return layout == BlockLayout::Editor ? "editor" : "text file"; }

const char* KindName(EntryKind kind) { return kind == EntryKind::Unrecognised ? "unrecognised text" : "older text"; }

std::string Plural(uint64_t count, const std::string& one) {
  if (count == 1) return "1 " + one;
  return std::to_string(count) + " " + (one.back() == 'y' ? one.substr(0, one.size() - 1) + "ies" : one + "s");
}

// text in a column of width characters, blanks after it (left) or before
// it; a wider text widens the column.
void AddColumn(std::string& line, std::string_view text, size_t width, bool left) {
  const size_t fill = text.size() < width ? width - text.size() : 0;
  if (!left) line.append(fill, ' ');
  line += text;
  if (left) line.append(fill, ' ');
}

template <typename Number>
void AddNumber(std::string& line, Number number, size_t width) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  AddColumn(line, std::string_view(digits, static_cast<size_t>(end - digits)), width, false);
}

// The columns: the number, the date and time, the layout and the lines (or
// the kind of text), the bytes, the title.
void ListLine(std::ostream& out, const NewsEntry& entry, bool utf8) {
  std::string line;
  line.reserve(128);
  AddNumber(line, entry.number, 3);
  line += "  ";
  if (entry.block) {
    const BlockHeading& block = *entry.block;
    line += block.date;
    line += ' ';
    line += block.time;
    line += "  ";
    AddColumn(line, LayoutName(block.layout), 9, true);
    AddNumber(line, block.lines, 5);
    line += block.lines == 1 ? " line " : " lines";
  } else {
    AddColumn(line, KindName(entry.kind), 38, true);
  }
  AddNumber(line, entry.length, 11);
  line += entry.length == 1 ? " byte " : " bytes";
  if (entry.block) {
    const std::string title = CallerText(entry.block->title, utf8);
    const size_t shown = title.find_last_not_of(' ') + 1;
    if (shown > 0) {
      line += "  ";
      line.append(title, 0, shown);
    }
  }
  line += '\n';
  out << line;
}

std::string JsonObject(const NewsEntry& entry) {
  std::ostringstream json;
  json << "{\"number\": " << entry.number;
  if (entry.block) {
    const BlockHeading& block = *entry.block;
    json << ", \"date\": " << JsonString(block.date) << ", \"isoDate\": " << JsonString(IsoDate(block.date))
         << ", \"time\": " << JsonString(block.time.substr(block.time.find_first_not_of(' ')))
         << ", \"isoDateTime\": " << JsonString(Rfc3339(block)) << ", \"layout\": " << JsonString(LayoutName(block.layout))
         << ", \"board\": " << JsonString(CallerText(block.boardName, true))
         << ", \"title\": " << JsonString(CallerText(block.title, true)) << ", \"lines\": " << block.lines;
  } else {
    json << ", \"layout\": " << JsonString(KindName(entry.kind));
  }
  json << ", \"offset\": " << entry.offset << ", \"bytes\": " << entry.length << "}";
  return json.str();
}

void List(const NewsOptions& options, const ChosenNews& name, std::ostream& out) {
  const std::unique_ptr<OpenFile> news = OpenNews(name);
  NewsReader reader(news->fd, static_cast<uint64_t>(news->info.st_size), news->shown);
  const bool utf8 = TerminalIsUtf8();
  bool first = true;
  const auto put = [&](const NewsEntry& entry) {
    if (options.json) {
      out << (first ? "[\n  " : ",\n  ") << JsonObject(entry);
    } else {
      ListLine(out, entry, utf8);
    }
    first = false;
  };
  while (const std::optional<NewsEntry> entry = reader.NextEntry()) put(*entry);
  if (const std::optional<NewsEntry> older = reader.OlderText()) put(*older);
  if (options.json) out << (first ? "[]\n" : "\n]\n");
}

// Where keep cuts the news: nothing when all of it stays. An unrecognised
// entry is one entry for N and --bytes and as old as the block after it
// for --days; --at-least counts blocks only.
std::optional<uint64_t> KeepCut(const NewsOptions& options, NewsReader& reader, uint64_t* blocks) {
  const uint64_t n = options.number;
  uint64_t kept = 0;
  const long today = options.keepBy == KeepBy::Days ? Today() : 0;
  // The closing Ctrl-Z counts against --bytes.
  const uint64_t budget = n - std::min<uint64_t>(n, reader.EndsWithCtrlZ() ? 1 : 0);
  const auto tooOld = [&](const NewsEntry& block) {
    return today - DaysOfHeaderDate(block.block->date) >= static_cast<long>(n);
  };
  // Whether the limit lets the entry stay.
  const auto stays = [&](const NewsEntry& entry, const NewsEntry* dated) {
    switch (options.keepBy) {
      case KeepBy::Count:
        return kept < n;
      case KeepBy::Days:
        return dated != nullptr && !tooOld(*dated);
      case KeepBy::Bytes:
        return kept + entry.length <= budget;
    }
    return true;
  };
  bool oldBlockKept = false;  // for --days: one that --at-least kept
  std::optional<NewsEntry> next = reader.NextEntry();
  while (next) {
    const NewsEntry entry = std::move(*next);
    next = reader.NextEntry();
    const bool block = entry.kind == EntryKind::Block;
    // An unrecognised entry is always followed by a whole block.
    const NewsEntry* dated = block ? &entry : next ? &*next : nullptr;
    if (!stays(entry, dated) && (!block || *blocks >= options.atLeast)) return entry.offset;
    kept += options.keepBy == KeepBy::Bytes ? entry.length : 1;
    *blocks += block;
    oldBlockKept = oldBlockKept || (block && options.keepBy == KeepBy::Days && tooOld(entry));
  }
  const std::optional<NewsEntry> older = reader.OlderText();
  if (!older || *blocks == 0) return std::nullopt;
  // By --days the older text goes only after an old block.
  if (options.keepBy == KeepBy::Days ? oldBlockKept : !stays(*older, nullptr)) return older->offset;
  return std::nullopt;
}

void Keep(const NewsOptions& options, const ChosenNews& name) {
  const NewsLock lock(name, options.archive);
  const std::unique_ptr<OpenFile> news = lock.OpenNews();
  NewsReader reader(news->fd, static_cast<uint64_t>(news->info.st_size), news->shown);
  uint64_t blocks = 0;
  const std::optional<uint64_t> cut = KeepCut(options, reader, &blocks);
  if (!cut) {
    if (blocks == 0) NewsNote(news->shown + " holds no block that yarchrn wrote; it was kept whole");
    return;
  }
  // The cut is at a block or at unrecognised text, which a block follows.
  if (blocks == 0) {
    NewsNote("keep removed every block from " + news->shown + " (--at-least N keeps the newest N whatever the limit)");
  }
  RemoveFromNews(lock, *news, Removal{*cut, reader.ContentEnd() - *cut, reader.Text()}, reader.EndsWithCtrlZ());
}

// Entry K, read up to it.
NewsEntry FindEntry(const NewsOptions& options, const OpenFile& news, NewsReader& reader) {
  int entries = 0;
  while (const std::optional<NewsEntry> block = reader.NextEntry()) {
    if (static_cast<uint64_t>(block->number) == options.number) return *block;
    entries = block->number;
  }
  if (entries == 0) {
    throw NewsError{kNotChanged, news.shown + " holds no block that yarchrn wrote, so no entry " +
                                     std::to_string(options.number) + " (yarchrn-news list shows it as older text)"};
  }
  const std::optional<NewsEntry> older = reader.OlderText();
  if (older && static_cast<uint64_t>(older->number) == options.number) return *older;
  if (older) entries = older->number;
  throw NewsError{kNotChanged, news.shown + " has " + Plural(static_cast<uint64_t>(entries), "entry") + ", no entry " +
                                   std::to_string(options.number) + " (yarchrn-news list shows them)"};
}

void Drop(const NewsOptions& options, const ChosenNews& name) {
  const NewsLock lock(name, options.archive);
  const std::unique_ptr<OpenFile> news = lock.OpenNews();
  NewsReader reader(news->fd, static_cast<uint64_t>(news->info.st_size), news->shown);
  const NewsEntry entry = FindEntry(options, *news, reader);
  RemoveFromNews(lock, *news, Removal{entry.offset, entry.length, reader.Text()}, reader.EndsWithCtrlZ());
}

void Show(const NewsOptions& options, const ChosenNews& name, std::ostream& out) {
  const std::unique_ptr<OpenFile> news = OpenNews(name);
  NewsReader reader(news->fd, static_cast<uint64_t>(news->info.st_size), news->shown);
  const NewsEntry entry = FindEntry(options, *news, reader);
  out.flush();
  if (const Problem problem =
          CopyRange(news->fd, static_cast<off_t>(entry.offset), static_cast<off_t>(entry.length), STDOUT_FILENO);
      !problem.Ok()) {
    throw NewsError{kNotChanged, "cannot write entry " + std::to_string(entry.number) +
                                     " to standard output: " + problem.message};
  }
}

void Feed(const NewsOptions& options, const ChosenNews& name, std::ostream& out) {
  const std::unique_ptr<OpenFile> news = OpenNews(name);
  NewsReader reader(news->fd, static_cast<uint64_t>(news->info.st_size), news->shown);
  if (!options.output) return WriteNewsFeed(reader, news->fd, options, out);
  WriteWholeFile(*options.output, *news, [&](int fd) {
    FdOutput buffer(fd);
    std::ostream file(&buffer);
    WriteNewsFeed(reader, news->fd, options, file);
    file.flush();
    return buffer.Failure();
  });
}

}  // namespace

void RunNewsCommand(const NewsOptions& options, std::ostream& out) {
  const ChosenNews name = NewsName(options);
  switch (options.command) {
    case NewsCommand::List:
      return List(options, name, out);
    case NewsCommand::Keep:
      return Keep(options, name);
    case NewsCommand::Drop:
      return Drop(options, name);
    case NewsCommand::Show:
      return Show(options, name, out);
    case NewsCommand::Feed:
      return Feed(options, name, out);
    case NewsCommand::Help:
    case NewsCommand::Version:
      return;
  }
}

}  // namespace yarchrn
