// An entry's id is a tag: URI (RFC 4151) of the publisher's host (or the
// board's name), the block's date, its time and a hash of its bytes: the
// same block gives the same id on every run, and another block another.
// Its time is the header's, in the local time zone with its offset; a
// 12-hour header's time is taken as written, since it says no am or pm.
#include "news/news_feed.h"

#include "platform/codes/cp437.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "news/news_reader.h"
#include "news/shown_text.h"
#include "platform/codes/escape.h"
#include "platform/files/posix_io.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"
#include "view/sample_caller.h"

namespace yarchrn {

namespace {

constexpr char kAtom[] = "http://www.w3.org/2005/Atom";
// Ids made from the board's name carry this date: a tag: id needs one, and
// it must never change.
constexpr char kNameIdDate[] = "2000";

uint64_t Fnv1a(std::string_view bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool IsAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The board's name as a name a tag: id may hold: letters and digits, runs
// of anything else one "-".
std::string NameOfBoard(const std::string& utf8) {
  std::string name;
  for (char c : utf8) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (IsAlphanumeric(c)) {
      name += c;
    } else if (!name.empty() && name.back() != '-') {
      name += '-';
    }
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "board" : name;
}

// The most of a summary: a reader's line or two, not the block again.
constexpr size_t kSummaryBytes = 400;

// The block's rows as an HTML fragment (into *fragment) and their text.
struct Shown {
  std::string fragment;
  std::string text;
};

Shown ShownBlock(const std::string& bytes, const SampleCaller& caller) {
  std::ostringstream html;
  Shown shown;
  HtmlSurface surface(html, HtmlSurface::Fragment{.text = &shown.text});
  NewsViewer viewer(surface, ViewSettings{.caller = &caller, .pageLength = 0});
  viewer.Feed(bytes);
  viewer.Finish();
  surface.Finish();
  shown.fragment = html.str();
  return shown;
}

// Whether the UTF-8 text at `at` is a line-drawing or block character
// (U+2500 to U+259F): the frame around the block, not its words.
bool IsFrame(const std::string& text, size_t at) {
  if (at + 2 >= text.size() || text[at] != '\xe2') return false;
  const unsigned char second = static_cast<unsigned char>(text[at + 1]);
  return second >= 0x94 && second <= 0x96;
}

// The rows' words: each row without its frame, its runs of blanks one, the
// rows left empty dropped; as many whole lines as fit in the summary's size
// ("..." after a cut).
std::string Summary(const std::string& text) {
  std::string lines, line;
  const auto endLine = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
    line.clear();
  };
  for (size_t at = 0; at < text.size();) {
    if (IsFrame(text, at)) {
      at += 3;
      if (!line.empty() && line.back() != ' ') line += ' ';
    } else if (text[at] == '\n') {
      endLine();
      ++at;
    } else if (text[at] == ' ' && (line.empty() || line.back() == ' ')) {
      ++at;
    } else {
      line += text[at++];
    }
  }
  endLine();
  if (lines.size() <= kSummaryBytes) return lines;
  size_t cut = lines.rfind('\n', kSummaryBytes);
  if (cut == std::string::npos || cut == 0) {
    cut = kSummaryBytes;
    while (cut > 0 && (static_cast<unsigned char>(lines[cut]) & 0xc0) == 0x80) --cut;
  }
  return lines.substr(0, cut) + "...";
}

// The block's bytes in code page 437, as a UTF-8 file's reader found it.
std::string BlockBytes(int fd, const NewsEntry& entry, bool utf8) {
  std::string bytes(entry.length, '\0');
  const ssize_t n = ReadBytesAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(entry.offset));
  bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
  long replaced = 0;
  return utf8 ? Utf8ToCp437(bytes, &replaced) : bytes;
}

}  // namespace

bool IsWebUrl(const std::string& url) {
  std::string scheme = url.substr(0, url.find("://"));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') return false;
  }
  return HostOf(url).has_value();
}

std::optional<std::string> HostOf(const std::string& url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return std::nullopt;
  const size_t start = scheme + 3;
  std::string host = url.substr(start, url.find_first_of("/:?#", start) - start);
  if (host.find('@') != std::string::npos) host = host.substr(host.find('@') + 1);
  for (char& c : host) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (!IsAlphanumeric(c) && c != '-' && c != '.') return std::nullopt;
  }
  if (host.empty() || host.front() == '.' || host.back() == '.') return std::nullopt;
  return host;
}

// Written as the blocks are read, so memory holds one block's page: the
// feed's own updated comes after its entries, which the format allows (the
// order of a feed's elements carries no meaning).
void WriteNewsFeed(NewsReader& reader, int fd, const NewsOptions& options, std::ostream& out) {
  const std::optional<std::string>& url = options.url;
  SampleCaller caller = SampleCaller::Guest();
  for (const auto& [macro, value] : options.values) caller.Set(macro, TypedText(value));
  const std::string pageLink =
      options.pageUrl ? "<link rel=\"alternate\" type=\"text/html\" href=\"" + XmlEscaped(*options.pageUrl) + "\"/>\n" : "";
  std::optional<NewsEntry> entry = reader.NextBlock();
  const std::string board = entry ? CallerText(entry->block->boardName, true) : std::string();
  const std::string name = board.find_first_not_of(' ') == std::string::npos ? "Board" : board;
  const std::string authority = url ? *HostOf(*url) : NameOfBoard(board);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"" << kAtom << "\">\n<id>"
      << (url ? XmlEscaped(*url) : "tag:" + authority + "," + kNameIdDate + ":news") << "</id>\n<title>"
      << XmlEscaped(name + " Gazette") << "</title>\n<author><name>" << XmlEscaped(name) << "</name></author>\n";
  if (url) out << "<link rel=\"self\" href=\"" << XmlEscaped(*url) << "\"/>\n";
  out << pageLink;
  out << "<generator>yarchrn-news</generator>\n";
  std::string updated = "1970-01-01T00:00:00+00:00";
  for (uint64_t written = 0; entry && written < options.entries; entry = reader.NextBlock(), ++written) {
    const BlockHeading& block = *entry->block;
    const std::string bytes = BlockBytes(fd, *entry, reader.Utf8());
    const std::string when = Rfc3339(block);
    if (entry->number == 1 || when > updated) updated = when;
    std::string title = CallerText(block.title, true);
    if (title.find_first_not_of(' ') == std::string::npos) title = "News of " + block.date;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
    out << "<entry>\n<id>tag:" << authority << "," << when.substr(0, 10) << ":news-" << when.substr(11, 2)
        << when.substr(14, 2) << "-" << hash << "</id>\n<title>" << XmlEscaped(title) << "</title>\n<updated>" << when
        << "</updated>\n" << pageLink;
    const Shown shown = ShownBlock(bytes, caller);
    out << "<summary type=\"text\">" << XmlEscaped(Summary(shown.text)) << "</summary>\n<content type=\"html\">"
        << XmlEscaped(shown.fragment) << "</content>\n</entry>\n";
  }
  out << "<updated>" << updated << "</updated>\n</feed>\n";
}

}  // namespace yarchrn
