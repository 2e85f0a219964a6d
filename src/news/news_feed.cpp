// An entry's id is a tag: URI (RFC 4151) of the publisher's host (or the
// board's name), the block's date, its time and a hash of its bytes: the
// same block gives the same id on every run, and another block another.
// Its time is the header's, in the local time zone with its offset; a
// 12-hour header's time is taken as written, since it says no am or pm.
#include "news/news_feed.h"

#include <cstdio>
#include <ctime>
#include <sstream>

#include "news/news_reader.h"
#include "news/shown_text.h"
#include "platform/codes/escape.h"
#include "platform/files/posix_io.h"
#include "view/html_surface.h"
#include "view/news_viewer.h"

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

// The block as the viewer's web page, macros as written.
std::string PageOf(const std::string& bytes, const std::string& title) {
  std::ostringstream page;
  HtmlSurface surface(page, title);
  NewsViewer viewer(surface, ViewSettings{.caller = nullptr, .pageLength = 0});
  viewer.Feed(bytes);
  viewer.Finish();
  surface.Finish();
  return page.str();
}

std::string BlockBytes(int fd, const NewsEntry& entry) {
  std::string bytes(entry.length, '\0');
  const ssize_t n = ReadBytesAt(fd, bytes.data(), bytes.size(), static_cast<off_t>(entry.offset));
  bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return bytes;
}

}  // namespace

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
void WriteNewsFeed(NewsReader& reader, int fd, const std::optional<std::string>& url, std::ostream& out) {
  std::optional<NewsEntry> entry = reader.NextBlock();
  const std::string board = entry ? CallerText(entry->block->boardName, true) : std::string();
  const std::string name = board.find_first_not_of(' ') == std::string::npos ? "Board" : board;
  const std::string authority = url ? *HostOf(*url) : NameOfBoard(board);
  out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"" << kAtom << "\">\n<id>"
      << (url ? XmlEscaped(*url) : "tag:" + authority + "," + kNameIdDate + ":news") << "</id>\n<title>"
      << XmlEscaped(name + " Gazette") << "</title>\n<author><name>" << XmlEscaped(name) << "</name></author>\n";
  if (url) out << "<link rel=\"self\" href=\"" << XmlEscaped(*url) << "\"/>\n";
  out << "<generator>yarchrn-news</generator>\n";
  std::string updated = "1970-01-01T00:00:00+00:00";
  for (; entry; entry = reader.NextBlock()) {
    const BlockHeading& block = *entry->block;
    const std::string bytes = BlockBytes(fd, *entry);
    const std::string when = Rfc3339(block);
    if (entry->number == 1 || when > updated) updated = when;
    std::string title = CallerText(block.title, true);
    if (title.find_first_not_of(' ') == std::string::npos) title = "News of " + block.date;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
    out << "<entry>\n<id>tag:" << authority << "," << when.substr(0, 10) << ":news-" << when.substr(11, 2)
        << when.substr(14, 2) << "-" << hash << "</id>\n<title>" << XmlEscaped(title) << "</title>\n<updated>" << when
        << "</updated>\n<content type=\"html\">" << XmlEscaped(PageOf(bytes, title)) << "</content>\n</entry>\n";
  }
  out << "<updated>" << updated << "</updated>\n</feed>\n";
}

}  // namespace yarchrn
